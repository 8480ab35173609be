// SPDX-License-Identifier: GPL-3.0-or-later
#include "snmp/Asn1Util.h"
#include "snmp/BulkReplyScan.h"
#include "support/SnmpPackets.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace testsupport;

namespace {

// Checks ContinuingLastOid against whole encoded replies: it must give the last binding's OID when
// the walk surely continues, and nothing otherwise. At and Reply make ordinary replies through the
// packet builders, while HandBuilt joins octets with Tlv where the exact encoding matters. One
// table pairs a reply and the OID last asked for with the expected answer, and one loop converts
// the OIDs to BER, runs the scan and compares the result as text. Some rows spell out OIDs next to
// Base, so a change to Base must be carried over to them.
const std::string Base = "1.3.6.1.2.1.4.20.1.2";

std::string At(int i) {
    return Base + "." + std::to_string(i);
}

std::string Reply(const std::vector<RawBinding>& bindings, int64_t errorStatus = 0) {
    return BuildGetResponse(bindings, errorStatus, 0, 0x01000001);
}

// Tag, short-form length and content.
std::string Tlv(char tag, const std::string& content) {
    // The length is a single octet, so the content must stay at 127 octets or fewer; from 128 on
    // the octet would read as the start of a long-form length.
    return std::string(1, tag) + static_cast<char>(content.size()) + content;
}

// A reply of at(1) and at(3), built by hand: at(3)'s last arc in the longer
// form an agent may still send if asked (the same arc 3 as 0x80 0x03), or
// its value an OID whose last arc never ends, which the parse refuses.
enum class THandBuilt { Plain, LongerArc, UnfinishedValue };
std::string HandBuilt(THandBuilt kind) {
    std::string longer = OidTextToBer(At(3));
    // At(3) ends in the single octet 03, so inserting before the last octet yields 80 03. This
    // works while the last arc is below 128.
    if (kind == THandBuilt::LongerArc) longer.insert(longer.size() - 1, 1, '\x80');
    // 0x86 has its top bit set, which announces another octet of the same arc, but the value stops
    // there.
    const std::string value =
        kind == THandBuilt::UnfinishedValue ? Tlv(0x06, "\x2b\x86") : Tlv(0x02, "\x01");
    const auto binding = [](const std::string& oid, const std::string& value) {
        return Tlv(0x30, Tlv(0x06, oid) + value);
    };
    const std::string pdu = Tlv(0x02, "\x01\x00\x00\x01") + Tlv(0x02, std::string(1, '\0')) +
                            Tlv(0x02, std::string(1, '\0')) +
                            Tlv(0x30, binding(OidTextToBer(At(1)), Tlv(0x02, "\x01")) +
                                          binding(longer, value));
    return Tlv(0x30, Tlv(0x02, "\x01") + Tlv(0x04, "tarnel") + Tlv(static_cast<char>(0xA2), pdu));
}

} // namespace

// The next request may go out before the parse only when the Walk goes on for
// certain; anything else leaves the decision to the parse.
TEST(BulkReplyScan, GivesTheLastOidOnlyWhenTheWalkCertainlyGoesOn) {
    const std::vector<RawBinding> three = {IntegerBinding(At(1), 1), IntegerBinding(At(2), 2),
                                           IntegerBinding(At(3), 3)};
    std::string cut = Reply(three);
    cut.pop_back();
    const std::string trailing = Reply(three) + std::string(1, '\0');
    // The rows are the three good ones, so error-status 5 is the sole reason to give nothing.
    const std::string withError = Reply(three, 5);
    struct Case {
        const char* name;
        std::string reply;
        std::string asked;
        std::optional<std::string> last;
    };
    // Arc sizes matter here: 127 takes one octet, 128 two and 16384 three, and they must still
    // count as ascending. 268435456 is 2^28 and takes five octets; it ascends too, yet the scan is
    // expected to leave it to the parse.
    const Case cases[] = {
        {"goes on", Reply(three), Base, At(3)},
        {"goes on after asked", Reply(three), At(0), At(3)},
        {"bigger arcs", Reply({IntegerBinding(At(127), 1), IntegerBinding(At(128), 2), IntegerBinding(At(16384), 3)}), At(5), At(16384)},
        {"exceptions are rows", Reply({ExceptionBinding(At(1), NoSuchInstanceTag), IntegerBinding(At(2), 2)}), Base, At(2)},
        {"endOfMibView", Reply({IntegerBinding(At(1), 1), ExceptionBinding(At(2), EndOfMibViewTag)}), Base, std::nullopt},
        {"leaves the subtree", Reply({IntegerBinding(At(1), 1), IntegerBinding("1.3.6.1.2.1.4.20.1.3.1", 2)}), Base, std::nullopt},
        {"a neighbour sharing the leading digits", Reply({IntegerBinding("1.3.6.1.2.1.4.20.1.20.1", 2)}), Base, std::nullopt},
        {"the base itself", Reply({IntegerBinding(Base, 2)}), Base, std::nullopt},
        {"not after asked", Reply(three), At(3), std::nullopt},
        {"goes back", Reply({IntegerBinding(At(2), 1), IntegerBinding(At(1), 2)}), Base, std::nullopt},
        {"repeats", Reply({IntegerBinding(At(2), 1), IntegerBinding(At(2), 2)}), Base, std::nullopt},
        {"a shorter arc after a longer", Reply({IntegerBinding(At(200), 1), IntegerBinding(At(3), 2)}), Base, std::nullopt},
        {"no bindings", Reply({}), Base, std::nullopt},
        {"error-status", withError, Base, std::nullopt},
        {"cut short", cut, Base, std::nullopt},
        {"octets past the message", trailing, Base, std::nullopt},
        {"built by hand", HandBuilt(THandBuilt::Plain), Base, At(3)},
        {"an arc in a longer form", HandBuilt(THandBuilt::LongerArc), Base, std::nullopt},
        {"a value the parse refuses", HandBuilt(THandBuilt::UnfinishedValue), Base, std::nullopt},
        {"an arc of five octets", Reply({IntegerBinding(At(1), 1), IntegerBinding(Base + ".268435456", 2)}), Base, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is a view that is read after this statement. The converted OIDs are
        // temporaries gone by then, whereas c.reply lives as long as the table.
        const std::optional<std::string_view> last =
            ContinuingLastOid(c.reply, OidTextToBer(Base), OidTextToBer(c.asked));
        // A mismatch ends the test here, so *c.last below is not read when it is empty.
        ASSERT_EQ(last.has_value(), c.last.has_value());
        if (last) {
            EXPECT_EQ(BerToOidText(std::string(*last)), *c.last);
        }
    }
}
