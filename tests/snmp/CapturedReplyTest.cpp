// SPDX-License-Identifier: GPL-3.0-or-later
// Replies captured from net-snmp's snmpd (tests/data, made by capture.sh),
// parsed to the values that snmpget -v1 printed for them.

#include "Octets.h"
#include "snmp/SnmpClient.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Parses recorded datagrams and compares the outcome with a table of known values. Captures()
// holds one entry per fixture file, and two of the tests walk that table: one checks the header
// fields and bindings of the whole datagram, the other cuts the datagram at each possible size and
// checks that what was still read agrees with the full parse. A third test takes the float out of
// an Opaque value. Each parse gets a new TSnmpMessage, because parsing adds to the bindings a
// message already has.
struct Binding {
    std::string oid;
    int32_t type;
    // The form depends on the type: raw octets for 4 and 68, decimal text for 2, 65, 66 and 67,
    // dotted text for 6 and 64, and empty for the NULL type 5.
    std::string value;
};

struct Capture {
    const char* file;
    int32_t requestId;
    int32_t errorStatus;
    int32_t errorIndex;
    std::vector<Binding> bindings;
};

const std::string SysDescr = "Linux vm 6.18.44-fc-v4990 #1 SMP PREEMPT_DYNAMIC @0 x86_64";

const std::vector<Capture>& Captures() {
    // Built on the first call, which comes from a running test, so SysDescr is already initialised
    // when the entries copy it.
    static const std::vector<Capture> captures = {
        {"get-sysdescr.hex", 1517752291, 0, 0, {{"1.3.6.1.2.1.1.1.0", 4, SysDescr}}},
        {"get-sysobjectid.hex",
         1067256531,
         0,
         0,
         {{"1.3.6.1.2.1.1.2.0", 6, "1.3.6.1.4.1.8072.3.2.10"}}},
        {"get-sysuptime.hex", 998660264, 0, 0, {{"1.3.6.1.2.1.1.3.0", 67, "106"}}},
        {"get-ifnumber.hex", 998750601, 0, 0, {{"1.3.6.1.2.1.2.1.0", 2, "3"}}},
        {"get-snmpinpkts.hex", 986440397, 0, 0, {{"1.3.6.1.2.1.11.1.0", 65, "8"}}},
        {"get-ifspeed.hex", 1737028883, 0, 0, {{"1.3.6.1.2.1.2.2.1.5.1", 66, "10000000"}}},
        {"get-ipadent.hex",
         139997143,
         0,
         0,
         {{"1.3.6.1.2.1.4.20.1.1.127.0.0.1", 64, "127.0.0.1"},
          {"1.3.6.1.2.1.4.20.1.3.127.0.0.1", 64, "255.0.0.0"}}},
        // Hardware addresses with zero octets, and an interface without one.
        {"get-ifphysaddress.hex",
         1659042383,
         0,
         0,
         {{"1.3.6.1.2.1.2.2.1.6.3", 4, Octets("00 0C 29 00 CD EF")},
          {"1.3.6.1.2.1.2.2.1.6.2", 4, Octets("00 50 56 C0 00 08")},
          {"1.3.6.1.2.1.2.2.1.6.1", 4, ""}}},
        {"get-hrsystemdate.hex",
         739483848,
         0,
         0,
         {{"1.3.6.1.2.1.25.1.2.0", 4, Octets("07 EA 0C 16 00 08 20 00 2B 00 00")}}},
        // An Opaque holding a float (snmpget: "Float: 0.270020").
        {"get-laloadfloat.hex",
         1893297574,
         0,
         0,
         {{"1.3.6.1.4.1.2021.10.1.6.1", 68, Octets("9F 78 04 3E 8A 40 00")}}},
        // Long-form lengths (the reply is over 127 octets).
        {"get-system.hex",
         132439247,
         0,
         0,
         {{"1.3.6.1.2.1.1.1.0", 4, SysDescr},
          {"1.3.6.1.2.1.1.4.0", 4, "ops@example.org"},
          {"1.3.6.1.2.1.1.5.0", 4, "tarnel-agent"},
          {"1.3.6.1.2.1.1.6.0", 4, "Tarnel lab, rack 4"}}},
        // noSuchName (2) at index 1: the request's binding comes back with NULL.
        {"get-nosuchname.hex", 1621583922, 2, 1, {{"1.3.6.1.2.1.1.99.0", 5, ""}}},
        {"getnext-iftable.hex",
         1574720119,
         0,
         0,
         {{"1.3.6.1.2.1.2.2.1.1.1", 2, "1"}, {"1.3.6.1.2.1.2.2.1.3.1", 2, "24"}}},
    };
    return captures;
}

TEST(CapturedReply, ParsesToWhatSnmpgetPrinted) {
    for (const Capture& capture : Captures()) {
        SCOPED_TRACE(capture.file);
        TSnmpMessage reply(nullptr);
        reply.ParsePacket(ReadHexFixture(capture.file));
        EXPECT_EQ(reply.SnmpVersion, 0);
        EXPECT_EQ(reply.CommunityName, "tarnel");
        EXPECT_EQ(reply.PduTag, GetResponsePdu);
        EXPECT_EQ(reply.RequestNumber, capture.requestId);
        EXPECT_EQ(reply.ErrorCode, capture.errorStatus);
        EXPECT_EQ(reply.ErrorPosition, capture.errorIndex);
        // Must stop the test on a mismatch, since the loop below indexes the expected bindings by
        // the reply's count.
        ASSERT_EQ(static_cast<size_t>(reply.BindingCount()), capture.bindings.size());
        for (int i = 0; i < reply.BindingCount(); ++i) {
            const Binding& expected = capture.bindings[static_cast<size_t>(i)];
            EXPECT_EQ(reply.BindingOID(i), expected.oid);
            EXPECT_EQ(reply.BindingType(i), expected.type) << expected.oid;
            // Values may hold zero and unprintable octets; as hex a difference can be read in the
            // failure output.
            EXPECT_EQ(HexOf(reply.BindingValue(i)), HexOf(expected.value)) << expected.oid;
        }
    }
}

TEST(CapturedReply, OpaqueFloatKeepsItsOctets) {
    // The Opaque wraps 9F 78 04 and a big-endian IEEE float; with every octet
    // kept it still reads as the 0.270020 that snmpget showed.
    TSnmpMessage reply(nullptr);
    reply.ParsePacket(ReadHexFixture("get-laloadfloat.hex"));
    const std::string& value = reply.BindingValue(0);
    ASSERT_EQ(value.size(), 7u);
    uint32_t bits = 0;
    // Skips the three wrapper octets and gathers 3E 8A 40 00 into 0x3E8A4000. The cast matters:
    // where char is signed, 8A would widen to FFFFFF8A and overwrite the bits gathered before it.
    for (size_t i = 3; i < 7; ++i)
        bits = (bits << 8) | static_cast<unsigned char>(value[i]);
    float number;
    // Copies the bit pattern, as a numeric conversion would give a huge integer value instead.
    // Exponent 125 and fraction 0x0A4000 make 1.080078125 / 4 = 0.27001953125, within the
    // tolerance below.
    std::memcpy(&number, &bits, sizeof number);
    EXPECT_NEAR(number, 0.270020f, 0.000001f);
}

TEST(CapturedReply, EveryTruncationEndsWithAPrefixOfTheBindings) {
    for (const Capture& capture : Captures()) {
        SCOPED_TRACE(capture.file);
        const std::string datagram = ReadHexFixture(capture.file);
        TSnmpMessage full(nullptr);
        full.ParsePacket(datagram);
        // Runs from the empty datagram up to one octet short of the whole. An exception other than
        // ERangeError is not caught and fails the test; bindings read before an ERangeError stay
        // in the message and are checked as well.
        for (size_t size = 0; size < datagram.size(); ++size) {
            TSnmpMessage cut(nullptr);
            try {
                cut.ParsePacket(datagram.substr(0, size));
            } catch (const ERangeError&) {
                // A length or a sub-identifier cut in two: allowed.
            }
            // Also keeps the indexes used on the full message below within its bounds.
            ASSERT_LE(cut.BindingCount(), full.BindingCount()) << size;
            if (size < 30) continue; // past the header, what was read must be right
            for (int i = 0; i < cut.BindingCount(); ++i) {
                EXPECT_EQ(cut.BindingOID(i), full.BindingOID(i)) << size;
                EXPECT_EQ(cut.BindingValue(i), full.BindingValue(i)) << size;
            }
        }
    }
}

} // namespace
