// SPDX-License-Identifier: GPL-3.0-or-later
// TSnmpMessage on its own: building, parsing, the community rule, the
// binding accessors.

#include "Octets.h"
#include "core/BerTypes.h"
#include "core/Exceptions.h"
#include "snmp/Asn1Util.h"
#include "snmp/SnmpClient.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// Exercises TSnmpMessage in both directions: BuildPacket is compared with exact octets, and
// ParsePacket is given good, cut and malformed datagrams. Query and Parsed shorten the usual
// set-up, and Reply wraps a binding list in a minimal GetResponse. Two rules run through the
// tests: parsing appends to the bindings already held, and a changed community resets the message,
// whether it comes from ChangeCommunity or from a parsed datagram. For that reason tests set the
// community before they add bindings.
const char* const SysDescrRequest = "30 20 02 01 00 04 00 A0 19 02 01 00 02 01 00 02 01 00 "
                                    "30 0E 30 0C 06 08 2B 06 01 02 01 01 01 00 04 00";

// Leaves community, version and request number at their initial values, which is why the expected
// octets show 04 00 and zeros. Type 4 with an empty text gives the value item 04 00.
TSnmpMessage Query(const std::string& oid, int32_t pduTag) {
    TSnmpMessage message(nullptr);
    message.AddBinding(oid, "", 4);
    message.PduTag = pduTag;
    return message;
}

// An exception from the parse leaves this helper and takes the message with it, so tests that look
// at what remains after an error create the message themselves.
TSnmpMessage Parsed(const std::string& octets) {
    TSnmpMessage message(nullptr);
    message.ParsePacket(octets);
    return message;
}

TEST(SnmpMessageBuild, GetRequestOctetForOctet) {
    TSnmpMessage message = Query("1.3.6.1.2.1.1.1.0", GetRequestPdu);
    // The lengths add up from the inside: the OID takes 8 octets, its binding 10 + 2 = 12 (0C),
    // the list 14 (0E), the PDU 9 + 16 = 25 (19) and the message 3 + 2 + 27 = 32 (20).
    EXPECT_EQ(HexOf(message.BuildPacket()), SysDescrRequest);
}

TEST(SnmpMessageBuild, GetNextRequestDiffersOnlyInThePduTag) {
    std::string expected = Octets(SysDescrRequest);
    // Index 7 is the PDU tag: two octets of outer header, three of version and two of empty
    // community come before it.
    expected[7] = static_cast<char>(0xA1);
    EXPECT_EQ(HexOf(Query("1.3.6.1.2.1.1.1.0", GetNextRequestPdu).BuildPacket()), HexOf(expected));
}

// Version 2c differs from version 1 in the version field alone; a GetBulk
// carries non-repeaters and max-repetitions where the error fields stand.
TEST(SnmpMessageBuild, Version2cRequests) {
    struct Case {
        int32_t pduTag;
        int32_t nonRepeaters, maxRepetitions;
        const char* hex;
    };
    // 200 is sent as 00 C8, since C8 alone would be a negative INTEGER. That one extra octet
    // raises the PDU length from 19 to 1A and the outer length from 20 to 21.
    const Case cases[] = {
        {GetRequestPdu, 0, 0,
         "30 20 02 01 01 04 00 A0 19 02 01 00 02 01 00 02 01 00 "
         "30 0E 30 0C 06 08 2B 06 01 02 01 01 01 00 04 00"},
        {GetNextRequestPdu, 0, 0,
         "30 20 02 01 01 04 00 A1 19 02 01 00 02 01 00 02 01 00 "
         "30 0E 30 0C 06 08 2B 06 01 02 01 01 01 00 04 00"},
        {GetBulkRequestPdu, 0, 25,
         "30 20 02 01 01 04 00 A5 19 02 01 00 02 01 00 02 01 19 "
         "30 0E 30 0C 06 08 2B 06 01 02 01 01 01 00 04 00"},
        {GetBulkRequestPdu, 1, 200,
         "30 21 02 01 01 04 00 A5 1A 02 01 00 02 01 01 02 02 00 C8 "
         "30 0E 30 0C 06 08 2B 06 01 02 01 01 01 00 04 00"},
    };
    for (const auto& c : cases) {
        TSnmpMessage message = Query("1.3.6.1.2.1.1.1.0", c.pduTag);
        message.SnmpVersion = SnmpVersion2c;
        // The other requests leave both fields untouched, and the accessors must then report 0.
        if (c.pduTag == GetBulkRequestPdu) message.MakeGetBulk(c.nonRepeaters, c.maxRepetitions);
        EXPECT_EQ(HexOf(message.BuildPacket()), c.hex) << c.pduTag;
        EXPECT_EQ(message.NonRepeaters(), c.nonRepeaters);
        EXPECT_EQ(message.MaxRepetitions(), c.maxRepetitions);
    }
}

// A reset goes back to version 1, whatever the message was before.
TEST(SnmpMessage, ResetMakesVersion1) {
    TSnmpMessage message = Query("1.3.6.1.2.1.1.1.0", GetRequestPdu);
    message.SnmpVersion = SnmpVersion2c;
    message.ResetMessage();
    EXPECT_EQ(message.SnmpVersion, SnmpVersion1);
    // The reset also dropped the binding and the tag, so both are set again before the packet can
    // match.
    message.AddBinding("1.3.6.1.2.1.1.1.0", "", 4);
    message.PduTag = GetRequestPdu;
    EXPECT_EQ(HexOf(message.BuildPacket()), SysDescrRequest);
}

TEST(SnmpMessageBuild, CommunityOfNOctets) {
    // From the PDU tag on, the request does not depend on the community, so these 27 octets serve
    // for each size.
    const std::string tail = Octets(SysDescrRequest).substr(7);
    // 95 and 96 lie on either side of a limit: with 95 the outer content is 31 + 1 + 95 = 127
    // octets, the most a one-octet length can hold, and with 96 it is 128 and needs the long form.
    // At 300 the community's own length needs it too.
    for (size_t n : {1u, 6u, 95u, 96u, 300u}) {
        TSnmpMessage message(nullptr);
        // Comes before AddBinding because a changed community resets the message and would drop
        // the binding.
        message.ChangeCommunity(std::string(n, 'c'));
        message.AddBinding("1.3.6.1.2.1.1.1.0", "", 4);
        message.PduTag = GetRequestPdu;
        const std::string communityLength = EncodeBerLength(static_cast<int32_t>(n));
        // 31 is the version item (3), the community's tag (1) and the tail (27).
        const size_t outerLength = 31 + communityLength.size() + n;
        std::string expected = Octets("30") + EncodeBerLength(static_cast<int32_t>(outerLength)) +
                               Octets("02 01 00 04") + communityLength + std::string(n, 'c') + tail;
        EXPECT_EQ(HexOf(message.BuildPacket()), HexOf(expected)) << n;
        if (n <= 95) {
            // Two octets of outer header, 31 fixed ones, one for the community length and the
            // community itself.
            EXPECT_EQ(message.BuildPacket().size(), 34 + n);
        }
    }
}

TEST(SnmpMessageBuild, ValueItemOfEveryType) {
    struct Case {
        int32_t type;
        std::string value;
        const char* item;
    };
    // Texts become numbers where the type calls for one: "$A2" is hexadecimal, and a text that is
    // no number counts as 0. Negative numbers take four octets. INTEGER 162 has a leading zero
    // octet to stay positive, whereas 200 under type 65 is the single octet C8.
    const Case cases[] = {
        {2, "-5", "02 04 FF FF FF FB"},
        {2, "$A2", "02 02 00 A2"},
        {2, "abc", "02 01 00"},
        {5, "ignored", "05 00"},
        {6, "1.3.6.1", "06 03 2B 06 01"},
        {64, "192.168.1.1", "40 04 C0 A8 01 01"},
        {65, "200", "41 01 C8"},
        {66, "-1", "42 04 FF FF FF FF"},
        {67, "4294967295", "43 01 00"}, // does not fit in 32 bits: reads as 0
        {4, std::string("a\0b", 3), "04 03 61 00 62"},
        {68, "xy", "44 02 78 79"},
        {0, "x", "04 01 78"}, // a stored 0 is an OCTET STRING
        {70, "ab", "46 02 61 62"},
        {0x130, "", "30 00"}, // low 8 bits of the tag
    };
    for (const auto& c : cases) {
        TSnmpMessage message(nullptr);
        message.AddBinding("1.3", c.value, c.type);
        const std::string item = Octets(c.item);
        // 3 is the OID item 06 01 2B. For the item 05 00 the lengths come to 05 for the binding,
        // 07 for the list, 12 for the PDU and 19 for the message. They are written as single
        // octets, so an item added to the table must be short.
        const std::string binding =
            Octets("30") + static_cast<char>(3 + item.size()) + Octets("06 01 2B") + item;
        const std::string list = Octets("30") + static_cast<char>(binding.size()) + binding;
        // The tag is 00 because PduTag was not set; 9 covers the three integers of three octets
        // each.
        const std::string pdu = Octets("00") + static_cast<char>(9 + list.size()) +
                                Octets("02 01 00 02 01 00 02 01 00") + list;
        const std::string expected =
            Octets("30") + static_cast<char>(5 + pdu.size()) + Octets("02 01 00 04 00") + pdu;
        EXPECT_EQ(HexOf(message.BuildPacket()), HexOf(expected)) << c.type << " " << c.value;
    }
}

TEST(SnmpMessageBuild, HeaderFieldsAndEmptyBindingList) {
    TSnmpMessage message(nullptr);
    message.SnmpVersion = 1;
    message.PduTag = GetResponsePdu;
    message.RequestNumber = 1000;
    message.ErrorCode = 2;
    message.ErrorPosition = -1;
    // 1000 takes two octets (03 E8) and -1 four, so the PDU holds 4 + 3 + 6 + 2 = 15 octets (0F).
    // A message without bindings still carries the empty list 30 00.
    EXPECT_EQ(HexOf(message.BuildPacket()),
              "30 16 02 01 01 04 00 A2 0F 02 02 03 E8 02 01 02 02 04 FF FF FF FF 30 00");
}

TEST(SnmpMessageBuild, LowestIntegerIsARangeError) {
    TSnmpMessage header(nullptr);
    // Two ways lead an integer into the packet, a header field and a binding's text. In both the
    // error comes from BuildPacket; AddBinding accepts the text without complaint.
    header.RequestNumber = INT32_MIN;
    EXPECT_THROW(header.BuildPacket(), ERangeError);
    TSnmpMessage binding(nullptr);
    binding.AddBinding("1.3", "-2147483648", 2);
    EXPECT_THROW(binding.BuildPacket(), ERangeError);
}

TEST(SnmpMessageBuild, PadsMissingValuesWithEmptyOctetStrings) {
    TSnmpMessage message(nullptr);
    // Sets the OIDs directly, without matching values, a state that AddBinding does not leave
    // behind.
    message.BindingOIDs = {"1.3", "1.3.6"};
    EXPECT_EQ(HexOf(message.BuildPacket()), "30 21 02 01 00 04 00 00 1A 02 01 00 02 01 00 02 01 00 "
                                            "30 0F 30 05 06 01 2B 04 00 30 06 06 02 2B 06 04 00");
    ASSERT_EQ(message.BindingCount(), 2);
    // The element exists because BuildPacket filled up the message's own list. The stored type
    // stays 0, and BindingType reports that as 4.
    EXPECT_EQ(message.BindingValues[1].second, 0);
    EXPECT_EQ(message.BindingType(1), 4);
}

TEST(SnmpMessageBuild, RoundTripThroughParse) {
    TSnmpMessage message(nullptr);
    message.ChangeCommunity("tarnel");
    message.PduTag = GetResponsePdu;
    message.RequestNumber = 0x12345678;
    message.ErrorPosition = 3;
    message.AddBinding("1.3.6.1.2.1.2.2.1.6.3", Octets("00 0C 29 00 00 01"), 4);
    message.AddBinding("1.3.6.1.2.1.1.3.0", "4294967295", 67); // no 32-bit number: 0
    message.AddBinding("1.3.6.1.2.1.1.2.0", "1.3.6.1.4.1.8072.3.2.10", 6);
    message.AddBinding("1.3.6.1.2.1.4.20.1.1.127.0.0.1", "127.0.0.1", 64);
    message.AddBinding("1.3.6.1.2.1.2.1.0", "-7", 2);
    message.AddBinding("1.3.6.1.2.1.1.99.0", "dropped", 5);
    // The same number as for 67 above, but written in hexadecimal it does fit and reads back as
    // 4294967295.
    message.AddBinding("1.3.6.1.2.1.2.2.1.5.1", "$FFFFFFFF", 66);

    TSnmpMessage reply = Parsed(message.BuildPacket());
    EXPECT_EQ(reply.CommunityName, "tarnel");
    EXPECT_EQ(reply.PduTag, 162);
    EXPECT_EQ(reply.RequestNumber, 0x12345678);
    EXPECT_EQ(reply.ErrorCode, 0);
    EXPECT_EQ(reply.ErrorPosition, 3);
    EXPECT_EQ(reply.BindingOIDs, message.BindingOIDs);
    // What the reply should hold is not always what was put in: the text that did not fit came
    // back as 0, and the NULL binding lost its text.
    const std::vector<std::pair<std::string, int32_t>> values = {
        {Octets("00 0C 29 00 00 01"), 4},
        {"0", 67},
        {"1.3.6.1.4.1.8072.3.2.10", 6},
        {"127.0.0.1", 64},
        {"-7", 2},
        {"", 5},
        {"4294967295", 66},
    };
    EXPECT_EQ(reply.BindingValues, values);
}

TEST(SnmpMessageBuild, LongItemsTakeTheLongForm) {
    // An OID of 140 arcs and a value of 200 octets: every enclosing length
    // needs the long form, and the whole still reads back the same.
    std::string oid = "1.3";
    for (int i = 0; i < 140; ++i)
        oid += "." + std::to_string(i % 3 == 0 ? 200 : i);
    const std::string value(200, 'v');
    TSnmpMessage message(nullptr);
    message.PduTag = GetResponsePdu;
    message.AddBinding(oid, value, 4);
    message.AddBinding("1.3.6", oid, 6);
    const std::string packet = message.BuildPacket();
    const std::string oidOctets = OidTextToBer(oid);
    // Guards the premise: a shorter OID would let the test pass without a long-form length for it.
    ASSERT_GT(oidOctets.size(), 127u);
    const std::string firstBinding =
        EncodeBerItem(EncodeBerItem(oidOctets, 6) + EncodeBerItem(value, 4), 0x30);
    EXPECT_NE(packet.find(firstBinding), std::string::npos);
    // 82 announces two length octets, needed because the content exceeds 255.
    EXPECT_EQ(HexOf(packet.substr(0, 2)), "30 82");

    TSnmpMessage reply = Parsed(packet);
    ASSERT_EQ(reply.BindingCount(), 2);
    EXPECT_EQ(reply.BindingOID(0), oid);
    EXPECT_EQ(reply.BindingValue(0), value);
    EXPECT_EQ(reply.BindingValue(1), oid);
    EXPECT_EQ(reply.BindingType(1), 6);
}

TEST(SnmpMessageParse, EmptySequenceGivesZeros) {
    // A valid outer length with nothing behind it is no error: the items that are not there read
    // as 0 or as empty text.
    TSnmpMessage message = Parsed(Octets("30 00"));
    EXPECT_EQ(message.SnmpVersion, 0);
    EXPECT_EQ(message.PduTag, 0);
    EXPECT_EQ(message.RequestNumber, 0);
    EXPECT_EQ(message.ErrorCode, 0);
    EXPECT_EQ(message.ErrorPosition, 0);
    EXPECT_EQ(message.CommunityName, "");
    EXPECT_EQ(message.BindingCount(), 0);
}

TEST(SnmpMessageParse, TooShortForTheOuterLengthIsARangeError) {
    // The outer length itself is incomplete: no octets, a tag alone, 84 followed by one of its
    // four length octets, and 82 followed by one of two.
    for (const char* hex : {"", "30", "30 84 01", "30 82 00"}) {
        TSnmpMessage message(nullptr);
        EXPECT_THROW(message.ParsePacket(Octets(hex)), ERangeError) << hex;
    }
}

// Binding lists after the header "30 LL 02 01 00 04 00 A2 LL 02 01 07 02 01 00 02 01 00".
std::string Reply(const std::string& bindingListContent, int extraOuterLength = 0) {
    // Short lengths inside; the outer one may be stretched past the data.
    const std::string list =
        Octets("30") + static_cast<char>(bindingListContent.size()) + bindingListContent;
    // With one-octet lengths the binding list's content may be at most 116 octets, since 9 + 2 +
    // 116 = 127. The request number is 7, which several tests look for.
    const std::string pdu = Octets("A2") + static_cast<char>(9 + list.size()) +
                            Octets("02 01 07 02 01 00 02 01 00") + list;
    // The empty community equals that of a message fresh from its constructor, so parsing this
    // causes no reset. Tests that parse twice in a row and expect the bindings to add up depend on
    // that.
    const std::string content = Octets("02 01 00 04 00") + pdu;
    // A negative extraOuterLength makes the message end before its data does, a positive one lets
    // it claim octets that are not there.
    return Octets("30") + EncodeBerLength(static_cast<int32_t>(content.size()) + extraOuterLength) +
           content;
}

TEST(SnmpMessageParse, BindingsWithoutAReadingOfTheirOwn) {
    struct Case {
        const char* bindings;
        std::vector<std::pair<std::string, int32_t>> values;
    };
    // An ordinary binding follows the unusual ones, which shows that the parse stepped over them
    // by the right number of octets.
    const Case cases[] = {
        // NULL, then a binding read as usual
        {"30 06 06 02 2B 06 05 00 30 07 06 02 2B 07 04 01 41", {{"", 5}, {"A", 4}}},
        // Counter64 reads unsigned; the version 2c exceptions have no reading
        {"30 0A 06 02 2B 06 46 04 01 02 03 04 30 06 06 02 2B 07 80 00 30 07 06 02 2B 08 41 01 09",
         {{"16909060", 70}, {"", 128}, {"9", 65}}},
        // A constructed value has its tag as text
        {"30 06 06 02 2B 06 30 00 30 07 06 02 2B 07 02 01 05", {{"$30", 48}, {"5", 2}}},
    };
    for (const auto& c : cases) {
        TSnmpMessage message = Parsed(Reply(Octets(c.bindings)));
        EXPECT_EQ(message.RequestNumber, 7);
        EXPECT_EQ(message.BindingValues, c.values) << c.bindings;
        EXPECT_EQ(message.BindingOIDs.size(), c.values.size()) << c.bindings;
    }
}

// A version 2c GetResponse to a GetBulk: more bindings than were asked for,
// exceptions between ordinary values, Counter64 at its limits.
TEST(SnmpMessageParse, Version2cResponse) {
    TSnmpMessage message(nullptr);
    message.ChangeCommunity("tarnel"); // as the client's reply has it: no reset on the way
    message.ParsePacket(Octets(
        "30 5A 02 01 01 04 06 74 61 72 6E 65 6C A2 4D 02 04 01 02 03 04 02 01 00 02 01 00 30 3F"
        " 30 0F 06 02 2B 06 46 09 00 FF FF FF FF FF FF FF FF"
        " 30 06 06 02 2B 07 81 00"
        " 30 07 06 02 2B 08 02 01 05"
        " 30 06 06 02 2B 09 80 00"
        " 30 07 06 02 2B 0A 46 01 00"
        " 30 06 06 02 2B 0B 82 00"
        " 30 06 06 02 2B 0C 82 00"));
    // Remains 1 because the community matched; a reset on the way would have put it back to 0.
    EXPECT_EQ(message.SnmpVersion, SnmpVersion2c);
    EXPECT_EQ(message.CommunityName, "tarnel");
    EXPECT_EQ(message.PduTag, GetResponsePdu);
    EXPECT_EQ(message.RequestNumber, 0x01020304);
    // FF eight times after a leading zero octet is 2^64 - 1. The empty texts keep their tags 128
    // to 130 as type, and that is how a caller tells an exception from an empty string. The parse
    // does not stop at tag 130: both of them are kept.
    const std::vector<std::pair<std::string, int32_t>> values = {
        {"18446744073709551615", 70}, {"", 129}, {"5", 2}, {"", 128},
        {"0", 70},                    {"", 130}, {"", 130}};
    EXPECT_EQ(message.BindingValues, values);
    EXPECT_EQ(message.BindingOIDs,
              (std::vector<std::string>{"1.3.6", "1.3.7", "1.3.8", "1.3.9", "1.3.10", "1.3.11",
                                        "1.3.12"}));
}

// Arcs of 2^31 and more, in the binding's OID and in an OID value alike.
TEST(SnmpMessageParse, OidArcsShowUnsigned) {
    const TSnmpMessage message =
        Parsed(Reply(Octets("30 12 06 07 2B 06 8F FF FF FF 7F 06 07 2B 06 88 80 80 80 00")));
    ASSERT_EQ(message.BindingCount(), 1);
    EXPECT_EQ(message.BindingOID(0), "1.3.6.4294967295");
    EXPECT_EQ(message.BindingValue(0), "1.3.6.2147483648");
    EXPECT_EQ(message.BindingType(0), 6);
}

// Arcs of 64 bits and more, each shown as the number it encodes in the
// binding's OID (after 1.3.6) and, as its first sub-identifier, in an OID value.
TEST(SnmpMessageParse, LongOidArcsShowExactly) {
    struct Case {
        const char* arc;
        const char* number;
        const char* firstLess80; // the number less 80
    };
    // The first three stand around 2^64, where a 64-bit number would wrap to 0; the fourth is
    // 2^70. The last takes 40 octets, so its arc has to be turned into decimal at a length no
    // built-in integer type holds.
    const Case cases[] = {
        {"81 FF FF FF FF FF FF FF FF 7F", "18446744073709551615", "18446744073709551535"},
        {"82 80 80 80 80 80 80 80 80 00", "18446744073709551616", "18446744073709551536"},
        {"82 80 80 80 80 80 80 80 80 01", "18446744073709551617", "18446744073709551537"},
        {"81 80 80 80 80 80 80 80 80 80 00", "1180591620717411303424", "1180591620717411303344"},
        {"8B B0 D5 FA 9F C4 E9 8E B3 D8 FD A2 C7 EC 91 B6 DB 80 A5 CA EF 94 B9 DE 83 A8 CD F2 97"
         " BC E1 86 AB D0 F5 9A BF E4 89 55",
         "172719144014314385590596945325557210172341111816538104904825864745167235147638572245",
         "172719144014314385590596945325557210172341111816538104904825864745167235147638572165"},
    };
    for (const auto& c : cases) {
        const std::string arc = Octets(c.arc);
        // The same octets serve twice: after 1.3.6 in the binding's OID, and at the very start of
        // the value, followed by 2B.
        const std::string binding = EncodeBerItem(OidTextToBer("1.3.6") + arc, TagOid) +
                                    EncodeBerItem(arc + "\x2B", TagOid);
        const TSnmpMessage message = Parsed(Reply(EncodeBerItem(binding, 0x30)));
        ASSERT_EQ(message.BindingCount(), 1) << c.arc;
        EXPECT_EQ(message.BindingOID(0), std::string("1.3.6.") + c.number);
        // A first sub-identifier holds 40 times the first arc plus the second. From 80 on the
        // first arc is 2, so 2 and the number less 80 are shown; the 2B behind it is an arc of its
        // own, 43.
        EXPECT_EQ(message.BindingValue(0), std::string("2.") + c.firstLess80 + ".43");
        EXPECT_EQ(message.BindingType(0), TagOid);
    }
}

TEST(SnmpMessageParse, TruncatedDatagramKeepsTheBindingsReadSoFar) {
    const std::string full =
        Reply(Octets("30 07 06 02 2B 06 04 01 41 30 08 06 02 2B 07 04 02 42 43"));
    struct Case {
        size_t cut; // octets removed from the end
        size_t bindings;
    };
    // The second binding takes 10 octets and the first 9. Removing 1 to 10 octets spoils or
    // removes the second alone, and from 11 on the first is hit as well. The cuts raise no error,
    // as they leave no length or arc half read.
    const Case cases[] = {{0, 2}, {1, 1}, {2, 1}, {5, 1}, {9, 1}, {10, 1}, {11, 0}, {18, 0}};
    for (const auto& c : cases) {
        TSnmpMessage message = Parsed(full.substr(0, full.size() - c.cut));
        ASSERT_EQ(static_cast<size_t>(message.BindingCount()), c.bindings) << c.cut;
        if (c.bindings > 0) {
            EXPECT_EQ(message.BindingValue(0), "A") << c.cut;
        }
        if (c.bindings > 1) {
            EXPECT_EQ(message.BindingValue(1), "BC") << c.cut;
        }
    }
}

TEST(SnmpMessageParse, TruncatedPduReadsAsTagZero) {
    // The PDU's content runs past the data, so its text is empty.
    const std::string request = Octets(SysDescrRequest);
    // The missing octet is the length of the binding's value, so the one binding is lost as well.
    TSnmpMessage message = Parsed(request.substr(0, request.size() - 1));
    EXPECT_EQ(message.PduTag, 0);
    EXPECT_EQ(message.BindingCount(), 0);
}

TEST(SnmpMessageParse, OuterLengthBoundsTheBindingLoop) {
    // The outer length ends after the first binding; the second is not read.
    const std::string bindings = Octets("30 07 06 02 2B 06 04 01 41 30 07 06 02 2B 07 04 01 42");
    // 9 is the size of the second binding, two octets of header and seven of content, so the
    // message ends exactly between the two.
    TSnmpMessage message = Parsed(Reply(bindings, -9));
    ASSERT_EQ(message.BindingCount(), 1);
    EXPECT_EQ(message.BindingOID(0), "1.3.6");
}

TEST(SnmpMessageParse, HugeLengthsEndTheLoop) {
    TSnmpMessage message = Parsed(
        Reply(Octets("30 07 06 02 2B 06 04 01 41 30 84 FF FF FF FF 06 84 FF FF FF F0 2B"), 200));
    ASSERT_EQ(message.BindingCount(), 1);
    EXPECT_EQ(message.BindingValue(0), "A");
}

TEST(SnmpMessageParse, RangeErrorsKeepWhatWasAlreadySet) {
    struct Case {
        const char* bindings;
        int count;
    };
    const Case cases[] = {
        {"30 07 06 02 2B 06 04 01 41 30 05 06 02 2B 86 05 00", 1}, // OID ends with bit 0x80 set
        {"30 07 06 02 2B 06 04 01 41 30 06 06 02 2B 07 04 82 01",
         1}, // long-form length past the end
        // A value that is an unfinished OID leaves no half binding (found by fuzzing).
        {"30 07 06 02 2B 06 04 01 41 30 08 06 02 2B 07 06 02 2B 86", 1},
    };
    for (const auto& c : cases) {
        TSnmpMessage message(nullptr);
        EXPECT_THROW(message.ParsePacket(Reply(Octets(c.bindings))), ERangeError) << c.bindings;
        // The header stands before the bindings, so its fields are set by the time the error is
        // raised.
        EXPECT_EQ(message.RequestNumber, 7);
        EXPECT_EQ(message.PduTag, 162);
        EXPECT_EQ(message.BindingCount(), c.count) << c.bindings;
        // OIDs and values are kept in two lists; if one were longer, later bindings would be
        // paired with the wrong value.
        EXPECT_EQ(message.BindingOIDs.size(), message.BindingValues.size()) << c.bindings;
    }
}

TEST(SnmpMessageParse, EachParseAfterAResetHoldsOnlyItsOwnReply) {
    // A reset takes every binding away: none of the last reply's texts may
    // show through in the next.
    const std::string three =
        Reply(Octets("30 11 06 0A 2B 06 01 02 01 02 02 01 0A 01 41 03 01 00 00"
                     "30 0E 06 08 2B 06 01 02 01 01 01 00 04 02 6C 6F"
                     "30 0D 06 08 2B 06 01 02 01 01 02 00 06 01 2B"));
    const std::string one = Reply(Octets("30 07 06 02 2B 06 02 01 FF"));
    const std::string failing =
        Reply(Octets("30 07 06 02 2B 06 04 01 41 30 08 06 02 2B 07 06 02 2B 86"));
    TSnmpMessage message(nullptr);
    message.ParsePacket(three);
    ASSERT_EQ(message.BindingCount(), 3);
    EXPECT_EQ(message.BindingOID(0), "1.3.6.1.2.1.2.2.1.10.1");
    EXPECT_EQ(message.BindingValue(0), "65536");
    EXPECT_EQ(message.BindingValue(1), "lo");
    EXPECT_EQ(message.BindingValue(2), "1.3");

    message.ResetMessage();
    message.ParsePacket(one);
    ASSERT_EQ(message.BindingCount(), 1);
    EXPECT_EQ(message.BindingOID(0), "1.3.6");
    EXPECT_EQ(message.BindingValue(0), "-1");
    EXPECT_EQ(message.BindingType(0), 2);

    message.ResetMessage();
    EXPECT_THROW(message.ParsePacket(failing), ERangeError);
    // The error came in the second binding; the complete first one stays and the broken one leaves
    // nothing in either list.
    ASSERT_EQ(message.BindingCount(), 1);
    EXPECT_EQ(message.BindingOIDs.size(), 1u);
    EXPECT_EQ(message.BindingOID(0), "1.3.6");
    EXPECT_EQ(message.BindingValue(0), "A");

    // A message that went through a failed parse can be used again after a reset.
    message.ResetMessage();
    message.ParsePacket(three);
    message.ParsePacket(one); // without a reset the bindings are added
    ASSERT_EQ(message.BindingCount(), 4);
    EXPECT_EQ(message.BindingOID(1), "1.3.6.1.2.1.1.1.0");
    EXPECT_EQ(message.BindingValue(1), "lo");
    // The new binding goes behind the three already there.
    EXPECT_EQ(message.BindingValue(3), "-1");

    message.ResetMessage();
    message.AddBinding("1.3.6.1.2.1.1.5.0", "", 4);
    ASSERT_EQ(message.BindingCount(), 1);
    EXPECT_EQ(message.BindingOID(0), "1.3.6.1.2.1.1.5.0");
    // An empty value must read as empty and not show a text from the bindings held before the
    // reset.
    EXPECT_EQ(message.BindingValue(0), "");
}

TEST(SnmpMessageParse, ItemsOfAnUnexpectedKindReadAsTheirText) {
    // Version an OCTET STRING "12", community an INTEGER, the PDU an INTEGER 9,
    // request-id an IpAddress of one octet, error-status an OID.
    TSnmpMessage message = Parsed(Octets("30 15 04 02 31 32 02 01 05 02 01 09 40 01 63 06 01 2B "
                                         "04 03 20 34 20"));
    EXPECT_EQ(message.CommunityName, "5");
    EXPECT_EQ(message.SnmpVersion, 0); // the community changed, so the message was reset
    EXPECT_EQ(message.PduTag, 9);
    EXPECT_EQ(message.RequestNumber, 99);
    EXPECT_EQ(message.ErrorCode, 0);     // "1.3" is no number
    EXPECT_EQ(message.ErrorPosition, 4); // " 4 " with its blanks
}

TEST(SnmpMessageParse, CommunityChangeResetsFirst) {
    const std::string reply =
        Octets("30 1E 02 01 01 04 06 74 61 72 6E 65 6C A2 11 02 01 07 02 01 00 "
               "02 01 00 30 06 30 04 06 00 05 00");
    TSnmpMessage same(nullptr);
    same.ChangeCommunity("tarnel");
    same.AddBinding("1.3", "kept", 4);
    same.ParsePacket(reply);
    // The communities match, so the version read just before the community stays.
    EXPECT_EQ(same.SnmpVersion, 1);
    EXPECT_EQ(same.BindingCount(), 2); // parsing appends
    EXPECT_EQ(same.BindingValue(0), "kept");

    TSnmpMessage other(nullptr);
    other.ChangeCommunity("Tarnel");
    other.AddBinding("1.3", "dropped", 4);
    other.ParsePacket(reply);
    // The datagram says 1, but the version comes before the community, whose change then reset it.
    // What follows the community is read after the reset and remains.
    EXPECT_EQ(other.SnmpVersion, 0);
    EXPECT_EQ(other.CommunityName, "tarnel");
    ASSERT_EQ(other.BindingCount(), 1);
    // The binding's OID item has no content (06 00), which reads as empty text and not as an
    // error.
    EXPECT_EQ(other.BindingOID(0), "");
}

TEST(SnmpMessage, ChangeCommunity) {
    TSnmpMessage message(nullptr);
    message.ChangeCommunity("public");
    message.AddBinding("1.3.6", "v", 4);
    message.PduTag = GetNextRequestPdu;
    // Setting the text it already has must not count as a change, or a message being prepared
    // would lose its content.
    message.ChangeCommunity("public");
    EXPECT_EQ(message.BindingCount(), 1);
    EXPECT_EQ(message.PduTag, GetNextRequestPdu);

    message.ChangeCommunity("PUBLIC"); // case counts
    EXPECT_EQ(message.CommunityName, "PUBLIC");
    EXPECT_EQ(message.BindingCount(), 0);
    EXPECT_TRUE(message.BindingOIDs.empty());
    EXPECT_EQ(message.PduTag, 0);

    message.AddBinding("1.3.6", "v", 4);
    // The explicit size keeps the zero octet. A plain literal would end at it and equal the
    // current community, and then nothing would be reset.
    message.ChangeCommunity(std::string("PUBLIC\0", 7)); // octet for octet
    EXPECT_EQ(message.BindingCount(), 0);
    EXPECT_EQ(message.CommunityName.size(), 7u);
}

TEST(SnmpMessage, ResetWithoutOwner) {
    TSnmpMessage message(nullptr);
    // Set first, because the change resets the message and would undo the fields below.
    message.ChangeCommunity("c");
    message.PeerHost = "127.0.0.1";
    message.PeerPort = 161;
    message.SnmpVersion = 1;
    message.PduTag = 160;
    message.RequestNumber = 2;
    message.ErrorCode = 3;
    message.ErrorPosition = 4;
    message.Packet = "octets";
    message.AddBinding("1.3", "v", 4);
    message.ResetMessage();
    // With no client to take them from, community, host and port go back to empty and 0.
    EXPECT_EQ(message.CommunityName, "");
    EXPECT_EQ(message.PeerHost, "");
    EXPECT_EQ(message.PeerPort, 0);
    // The five fields were given positive values, so one that was left over could not be cancelled
    // by another.
    EXPECT_EQ(message.SnmpVersion + message.PduTag + message.RequestNumber + message.ErrorCode +
                  message.ErrorPosition,
              0);
    EXPECT_TRUE(message.BindingOIDs.empty());
    EXPECT_TRUE(message.BindingValues.empty());
    // The reset leaves the packet octets alone.
    EXPECT_EQ(message.Packet, "octets");
}

TEST(SnmpMessage, AddBindingPadsTheValues) {
    TSnmpMessage message(nullptr);
    message.BindingOIDs = {"1.1", "1.2"};
    // Two OIDs have no value yet, so two empty values go in first; otherwise "v" would belong to
    // the OID at index 0.
    message.AddBinding("1.3", "v", 2);
    ASSERT_EQ(message.BindingCount(), 3);
    EXPECT_EQ(message.BindingValue(0), "");
    EXPECT_EQ(message.BindingValues[0].second, 0);
    EXPECT_EQ(message.BindingType(0), 4);
    EXPECT_EQ(message.BindingOID(2), "1.3");
    EXPECT_EQ(message.BindingType(2), 2);
}

TEST(SnmpMessage, IndexOutOfBounds) {
    TSnmpMessage message(nullptr);
    message.AddBinding("1.3", "v", 4);
    // One binding makes 0 the sole valid index; 1 is the first past the end.
    for (int index : {-1, 1, 100}) {
        const std::string text = "List index out of bounds (" + std::to_string(index) + ")";
        try {
            message.BindingOID(index);
            // Reached when the call returns normally; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << index;
        } catch (const EListError& error) {
            EXPECT_EQ(error.Message(), text);
        }
        EXPECT_THROW(message.BindingValue(index), EListError);
        EXPECT_THROW(message.BindingType(index), EListError);
    }
    // Shows that the accessor does not throw for a valid index as well.
    EXPECT_NO_THROW(message.BindingType(0));
}

} // namespace
