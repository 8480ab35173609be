// SPDX-License-Identifier: GPL-3.0-or-later
// The BER routines, case by case against the octets they must give.

#include "snmp/Asn1Util.h"

#include "Octets.h"
#include "core/Exceptions.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

struct IntToOctets {
    int32_t value;
    const char* hex;
};

TEST(Asn1Util, EncodeBerLength) {
    const IntToOctets cases[] = {
        {0, "00"},
        {5, "05"},
        {127, "7F"},
        {128, "81 80"},
        {255, "81 FF"},
        {256, "82 01 00"},
        {8192, "82 20 00"},
        {65535, "82 FF FF"},
        {65536, "83 01 00 00"},
        {0x01000000, "84 01 00 00 00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexOf(EncodeBerLength(c.value)), HexOf(Octets(c.hex))) << c.value;
}

TEST(Asn1Util, DecodeBerLength) {
    struct Case {
        const char* hex;
        int32_t length;
        size_t end;
    };
    const Case cases[] = {
        {"05", 5, 1},
        {"7F", 127, 1},
        {"81 80", 128, 2},
        {"82 20 00", 8192, 3},
        {"80", 0, 1},                         // 0x80 alone is length 0
        {"85 01 02 03 04 05", 0x02030405, 6}, // only the last four octets count
        {"84 FF FF FF FF", -1, 5},            // 32 bits, as they are
        {"81 05 AA", 5, 2},                   // what follows is not looked at
    };
    for (const auto& c : cases) {
        size_t position = 0;
        EXPECT_EQ(DecodeBerLength(position, Octets(c.hex)), c.length) << c.hex;
        EXPECT_EQ(position, c.end) << c.hex;
    }
    // Starting inside the data.
    size_t position = 2;
    EXPECT_EQ(DecodeBerLength(position, Octets("30 20 81 90")), 0x90);
    EXPECT_EQ(position, 4u);
}

TEST(Asn1Util, DecodeBerLengthPastTheDataIsARangeError) {
    for (const char* hex : {"", "82 01", "84 00 00 00", "81"}) {
        size_t position = 0;
        EXPECT_THROW(DecodeBerLength(position, Octets(hex)), ERangeError) << hex;
    }
    size_t position = 1;
    EXPECT_THROW(DecodeBerLength(position, Octets("30")), ERangeError);
}

TEST(Asn1Util, EncodeBerSigned) {
    const IntToOctets cases[] = {
        {0, "00"},
        {1, "01"},
        {127, "7F"},
        {128, "00 80"},
        {255, "00 FF"},
        {256, "01 00"},
        {32767, "7F FF"},
        {32768, "00 80 00"},
        {0x800000, "00 80 00 00"},
        {2147483647, "7F FF FF FF"},
        // Negative values always take four octets.
        {-1, "FF FF FF FF"},
        {-128, "FF FF FF 80"},
        {-129, "FF FF FF 7F"},
        {-2147483647, "80 00 00 01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexOf(EncodeBerSigned(c.value)), HexOf(Octets(c.hex))) << c.value;
}

TEST(Asn1Util, EncodeBerSignedRefusesTheLowestInteger) {
    try {
        EncodeBerSigned(INT32_MIN);
        FAIL() << "no range error";
    } catch (const ERangeError& error) {
        EXPECT_STREQ(error.what(), "Range check error");
    }
}

TEST(Asn1Util, EncodeBerUnsigned) {
    const IntToOctets cases[] = {
        {0, "00"},
        {200, "C8"},
        {255, "FF"},
        {256, "01 00"},
        {65535, "FF FF"},
        {10000000, "98 96 80"},
        {2147483647, "7F FF FF FF"},
        // The low 31 bits, then the top bit of the first octet for a negative value.
        {-1, "FF FF FF FF"},
        {-2, "FF FF FF FE"},
        {INT32_MIN, "80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexOf(EncodeBerUnsigned(c.value)), HexOf(Octets(c.hex))) << c.value;
}

TEST(Asn1Util, EncodeBerItem) {
    EXPECT_EQ(HexOf(EncodeBerItem("", 4)), "04 00");
    EXPECT_EQ(HexOf(EncodeBerItem("abc", 0x41)), "41 03 61 62 63");
    EXPECT_EQ(HexOf(EncodeBerItem(Octets("00 01"), 0x1A4)), "A4 02 00 01"); // low 8 bits of the tag
    const std::string content(200, 'x');
    EXPECT_EQ(EncodeBerItem(content, 4), Octets("04 81 C8") + content);
}

TEST(Asn1Util, EncodeSubIdentifier) {
    const IntToOctets cases[] = {
        {0, "00"},
        {1, "01"},
        {127, "7F"},
        {128, "81 00"},
        {8072, "BF 08"},
        {16383, "FF 7F"},
        {16384, "81 80 00"},
        {2147483647, "87 FF FF FF 7F"},
        {-1, "8F FF FF FF 7F"}, // the 32 bits as they are, so it reads back as -1
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexOf(EncodeSubIdentifier(c.value)), HexOf(Octets(c.hex))) << c.value;
}

TEST(Asn1Util, DecodeSubIdentifier) {
    struct Case {
        const char* hex;
        int32_t value;
        size_t end;
    };
    const Case cases[] = {
        {"00", 0, 1},
        {"7F 05", 127, 1},
        {"81 00", 128, 2},
        {"81 80 00", 16384, 3},
        {"87 FF FF FF 7F", 2147483647, 5},
        {"8F FF FF FF 7F", -1, 5},
        {"9F FF FF FF 7F", -1, 5}, // more than 32 bits keeps the low 32
    };
    for (const auto& c : cases) {
        size_t position = 0;
        EXPECT_EQ(DecodeSubIdentifier(position, Octets(c.hex)), c.value) << c.hex;
        EXPECT_EQ(position, c.end) << c.hex;
    }
    for (const char* hex : {"", "81", "FF FF"}) {
        size_t position = 0;
        EXPECT_THROW(DecodeSubIdentifier(position, Octets(hex)), ERangeError) << hex;
    }
}

TEST(Asn1Util, TakeOidArc) {
    struct Case {
        const char* text;
        int32_t arc;
        const char* rest;
    };
    const Case cases[] = {
        {"1.3.6.1", 1, "3.6.1"},
        {"1", 1, ""},
        {"", 0, ""},
        {".1.3", 0, "1.3"},
        {"1.", 1, ""},
        {"abc.5", 0, "5"},
        {" 7 .2", 7, "2"},
        {"$A2.1", 162, "1"},
        {"x1F", 31, ""},
        {"-5.1", -5, "1"},
        {"4294967296.1", 0, "1"},  // does not fit in 32 bits
        {"4294967295.1", -1, "1"}, // arcs are unsigned: the same 32 bits
        {"2147483648", INT32_MIN, ""},
        {"..", 0, "."},
    };
    for (const auto& c : cases) {
        std::string oid = c.text;
        EXPECT_EQ(TakeOidArc(oid), c.arc) << c.text;
        EXPECT_EQ(oid, c.rest) << c.text;
    }
}

struct TextToOctets {
    const char* text;
    const char* hex;
};

TEST(Asn1Util, OidTextToBer) {
    const TextToOctets cases[] = {
        {"1.3.6.1", "2B 06 01"},
        {"1.3.6.1.2.1.1.1.0", "2B 06 01 02 01 01 01 00"},
        {".1.3.6.1", "01 03 06 01"},
        {"1.3.6.1.", "2B 06 01"},
        {"1", "28"},
        {"", "00"},
        {"1.3.6.1.abc.5", "2B 06 01 00 05"},
        {"1.3.6.1.4.1.8072.3.2.10", "2B 06 01 04 01 BF 08 03 02 0A"},
        {"2.100.3", "81 34 03"},
        {"1.3.2147483647", "2B 87 FF FF FF 7F"},
        {"1.3.-1", "2B 8F FF FF FF 7F"},
        {"1.3..6", "2B 00 06"},
        // Arcs are unsigned 32-bit numbers; past that an arc is no number.
        {"1.3.6.4294967295", "2B 06 8F FF FF FF 7F"},
        {"1.3.2147483648", "2B 88 80 80 80 00"},
        {"2.4294967215", "8F FF FF FF 7F"},
        {"1.3.4294967296.5", "2B 00 05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexOf(OidTextToBer(c.text)), HexOf(Octets(c.hex))) << c.text;
}

TEST(Asn1Util, BerToOidText) {
    const TextToOctets cases[] = {
        {"1.3.6.1.2.1", "2B 06 01 02 01"},
        {"", ""},
        {"1.3", "2B"},
        {"0.0", "00"},
        {"2.1", "51"},
        {"3.0", "78"},
        {"3.7", "7F"},
        {"1.3.6.1.4.1.8072.3.2.10", "2B 06 01 04 01 BF 08 03 02 0A"},
        {"1.3.2147483647", "2B 87 FF FF FF 7F"},
        // Arcs are unsigned, and one past 32 bits shows the number it encodes.
        {"1.3.4294967295", "2B 8F FF FF FF 7F"},
        {"1.3.6.2147483648.1", "2B 06 88 80 80 80 00 01"},
        {"2.4294967215", "8F FF FF FF 7F"},
        {"1.3.4294967296", "2B 90 80 80 80 00"},
        {"1.3.18446744073709551615", "2B 81 FF FF FF FF FF FF FF FF 7F"},
        // Longer than 64 bits: still the number it encodes (here 2^70).
        {"1.3.1180591620717411303424.5", "2B 81 80 80 80 80 80 80 80 80 80 00 05"},
        // A first sub-identifier of more than one octet: the X.690 reading.
        {"2.100.3", "81 34 03"},
        {"2.48", "81 00"},
        {"1.3", "80 2B"}, // a needless leading 0x80 octet still splits by X.690
        // Long runs of one-octet arcs, and longer arcs inside and after them.
        {"1.3.6.1.2.1.2.2.1.10.1", "2B 06 01 02 01 02 02 01 0A 01"},
        {"1.3.6.1.2.1.4.20.1.1.192.168.1.10", "2B 06 01 02 01 04 14 01 01 81 40 81 28 01 0A"},
        {"1.3.0.9.10.99.100.127.200.1", "2B 00 09 0A 63 64 7F 81 48 01"},
        {"1.3.6.1.2.1.2.2.1.10.1.2.3.4.5.6.7.8",
         "2B 06 01 02 01 02 02 01 0A 01 02 03 04 05 06 07 08"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BerToOidText(Octets(c.hex)), c.text) << c.hex;
}

// Arcs at and past 64 bits, each the exact number it encodes: a wrapped one
// would name another object. The expected texts were worked out apart from
// the program, with arbitrary-precision integers.
TEST(Asn1Util, BerToOidTextWritesLongArcsExactly) {
    const TextToOctets cases[] = {
        {"1.3.18446744073709551615", "2B 81 FF FF FF FF FF FF FF FF 7F"},
        {"1.3.18446744073709551616", "2B 82 80 80 80 80 80 80 80 80 00"},
        {"1.3.6.1.2.1.1.18446744073709551617.0",
         "2B 06 01 02 01 01 82 80 80 80 80 80 80 80 80 01 00"},
        {"1.3.6.1180591620717411303424", "2B 06 81 80 80 80 80 80 80 80 80 80 00"},
        // Needless leading 0x80 octets neither widen an arc nor shorten one.
        {"1.3.18446744073709551615", "2B 80 80 80 81 FF FF FF FF FF FF FF FF 7F"},
        {"1.3.18446744073709551616.7", "2B 80 80 82 80 80 80 80 80 80 80 80 00 07"},
        // 40 octets: 2^280 - 1, the most digits (85) an arc of 40 octets can
        // have, and a mixed one.
        {"1.3.19426688922257290709194619068235189066424068390521"
         "39521251812409738904285205208498175",
         "2B FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"
         " FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 7F"},
        {"1.3.17271914401431438559059694532555721017234111181653"
         "8104904825864745167235147638572245.1",
         "2B 8B B0 D5 FA 9F C4 E9 8E B3 D8 FD A2 C7 EC 91 B6 DB 80 A5 CA"
         " EF 94 B9 DE 83 A8 CD F2 97 BC E1 86 AB D0 F5 9A BF E4 89 55 01"},
        // A long first sub-identifier is 2 and the rest of it less 80.
        {"2.18446744073709551535.1", "81 FF FF FF FF FF FF FF FF 7F 01"},
        {"2.18446744073709551536", "82 80 80 80 80 80 80 80 80 00"},
        {"2.18446744073709551615", "82 80 80 80 80 80 80 80 80 4F"},
        {"2.1180591620717411303344.6", "81 80 80 80 80 80 80 80 80 80 00 06"},
        {"2.999999999999999999999999920", "B3 D9 B8 F9 9F E8 A0 87 CE C0 80 80 00"}, // 10^27
    };
    for (const auto& c : cases)
        EXPECT_EQ(BerToOidText(Octets(c.hex)), c.text) << c.hex;
}

TEST(Asn1Util, BerToOidTextWithAnUnfinishedSubIdentifierIsARangeError) {
    for (const char* hex : {"2B 06 81", "86", "2B 06 01 FF FF", "2B 06 01 02 01 02 02 01 0A 81"})
        EXPECT_THROW(BerToOidText(Octets(hex)), ERangeError) << hex;
}

TEST(Asn1Util, IpTextToBer) {
    const TextToOctets cases[] = {
        {"192.168.1.1", "C0 A8 01 01"},
        {"127.0.0.1", "7F 00 00 01"},
        {"1.2.3.4.5", "01 02 03 00"}, // the remaining text "4.5" is no number
        {"256.-1.$10.7", "00 FF 10 07"},
        {"10.0.0", "0A 00 00 00"},
        {"", "00 00 00 00"},
        {"host.example", "00 00 00 00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexOf(IpTextToBer(c.text)), HexOf(Octets(c.hex))) << c.text;
}

TEST(Asn1Util, DecodeBerItem) {
    struct Case {
        const char* hex;
        std::string text;
        int32_t type;
        size_t end;
    };
    const Case cases[] = {
        // INTEGER
        {"02 01 80", "-128", 2, 3},
        {"02 02 00 80", "128", 2, 4},
        {"02 04 80 00 00 00", "-2147483648", 2, 6},
        {"02 01 FF", "-1", 2, 3},
        {"02 02 00 FF", "255", 2, 4},
        {"02 00", "0", 2, 2},
        {"02 05 01 00 00 00 05", "5", 2, 7}, // the last four octets
        {"02 05 FF 00 00 00 05", "5", 2, 7},
        // OCTET STRING and Opaque keep every octet, zeros too
        {"04 06 00 0C 29 00 00 01", Octets("00 0C 29 00 00 01"), 4, 8},
        {"44 06 00 50 56 C0 00 08", Octets("00 50 56 C0 00 08"), 68, 8},
        {"04 03 61 62 63", "abc", 4, 5},
        {"04 00", "", 4, 2},
        // OBJECT IDENTIFIER
        {"06 05 2B 06 01 02 01", "1.3.6.1.2.1", 6, 7},
        {"06 00", "", 6, 2},
        // IpAddress, any number of octets
        {"40 04 C0 A8 01 01", "192.168.1.1", 64, 6},
        {"40 05 01 02 03 04 05", "1.2.3.4.5", 64, 7},
        {"40 00", "", 64, 2},
        {"40 04 00 63 64 FF", "0.99.100.255", 64, 6},
        // Counter, Gauge, TimeTicks
        {"43 05 00 FF FF FF FF", "4294967295", 67, 7},
        {"41 00", "0", 65, 2},
        {"42 04 00 98 96 80", "10000000", 66, 6},
        {"41 08 FF FF FF FF FF FF FF FF", "-1", 65, 10}, // 64 bits, signed
        {"41 09 01 00 00 00 00 00 00 00 02", "2", 65, 11},
        // Counter64: unsigned, nine octets with a leading 00 at most; a
        // longer content keeps its last eight, as Counter does
        {"46 02 01 00", "256", 70, 4},
        {"46 00", "0", 70, 2},
        {"46 08 7F FF FF FF FF FF FF FF", "9223372036854775807", 70, 10},
        {"46 09 00 80 00 00 00 00 00 00 00", "9223372036854775808", 70, 11},
        {"46 09 00 FF FF FF FF FF FF FF FF", "18446744073709551615", 70, 11},
        {"46 08 FF FF FF FF FF FF FF FF", "18446744073709551615", 70, 10},
        {"46 0A 01 02 00 00 00 00 00 00 00 03", "3", 70, 12},
        // No reading of their own: the content is skipped
        {"05 00", "", 5, 2},
        {"05 02 01 02", "", 5, 4},
        {"80 00", "", 128, 2},
        {"81 00", "", 129, 2},
        {"82 00", "", 130, 2},
        {"80 02 01 02", "", 128, 4},
        // Constructed items are entered, not skipped
        {"30 03 02 01 05", "$30", 48, 2},
        {"A2 00", "$A2", 162, 2},
        {"A0 81 80", "", 160, 3}, // the content runs past the data
        // Not enough data
        {"04 05 41 42", "", 4, 2},
        {"04 84 FF FF FF FF 41", "", 4, 6},
        {"04", "", 5, 0},
        {"", "", 5, 0},
    };
    for (const auto& c : cases) {
        size_t position = 0;
        int32_t type = -1;
        EXPECT_EQ(HexOf(DecodeBerItem(position, Octets(c.hex), type)), HexOf(c.text)) << c.hex;
        EXPECT_EQ(type, c.type) << c.hex;
        EXPECT_EQ(position, c.end) << c.hex;
    }
}

TEST(Asn1Util, DecodeBerItemFromInsideTheData) {
    const std::string data = Octets("05 00 02 01 07 04");
    size_t position = 2;
    int32_t type = 0;
    EXPECT_EQ(DecodeBerItem(position, data, type), "7");
    EXPECT_EQ(position, 5u);
    EXPECT_EQ(DecodeBerItem(position, data, type), ""); // one octet left
    EXPECT_EQ(type, 5);
    EXPECT_EQ(position, 5u);
}

TEST(Asn1Util, DecodeBerItemRangeErrors) {
    for (const char* hex : {"04 82 01", "02 84 00 00 00", "06 02 2B 86", "06 01 FF"}) {
        size_t position = 0;
        int32_t type = 0;
        EXPECT_THROW(DecodeBerItem(position, Octets(hex), type), ERangeError) << hex;
    }
}

} // namespace
