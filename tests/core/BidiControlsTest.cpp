// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/BidiControls.h"

#include <gtest/gtest.h>

namespace {

// Runs one table of octet strings through WithoutBidiControls and HasBidiControls, pairing each
// input with the text that must remain. The UTF-8 sequences of U+202A to U+202E and U+2066 to
// U+2069 must go, while their neighbours, cut sequences and stray octets must pass through
// unchanged.
struct TBidiCase {
    const char* Name;
    std::string Text;
    std::string Shown;
};

TEST(BidiControls, LeavesOutEveryEmbeddingOverrideAndIsolateOnly) {
    const std::string rlo = "\xE2\x80\xAE", lre = "\xE2\x80\xAA", pdf = "\xE2\x80\xAC",
                      lri = "\xE2\x81\xA6", pdi = "\xE2\x81\xA9";
    const TBidiCase cases[] = {
        {"plain", "'abc' is not a valid integer value", "'abc' is not a valid integer value"},
        {"override in a value", "'" + rlo + "eulav' is not", "'eulav' is not"},
        {"all nine", lre + "\xE2\x80\xAB" + pdf + "\xE2\x80\xAD" + rlo + lri + "\xE2\x81\xA7" +
                         "\xE2\x81\xA8" + pdi,
         ""},
        {"neighbours kept: LRM, U+2029, U+2065, U+206A",
         "\xE2\x80\x8E\xE2\x80\xA9\xE2\x81\xA5\xE2\x81\xAA",
         "\xE2\x80\x8E\xE2\x80\xA9\xE2\x81\xA5\xE2\x81\xAA"},
        {"other E2 characters", "\xE2\x82\xAC 5 \xE2\x80\x94", "\xE2\x82\xAC 5 \xE2\x80\x94"},
        {"cut sequences at the end", "x\xE2\x80", "x\xE2\x80"},
        {"malformed octets and NUL kept", std::string("\xFF\0\xE2", 3) + rlo + "\xE2",
         std::string("\xFF\0\xE2\xE2", 4)},
        {"two in a row, around text", rlo + rlo + "a" + pdi, "a"},
    };
    for (const TBidiCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(WithoutBidiControls(c.Text), c.Shown);
        // The expected answer comes from the table itself: a text holds a control exactly when
        // removing them changes it, so a new case needs no flag.
        EXPECT_EQ(HasBidiControls(c.Text), c.Text != c.Shown);
    }
}

} // namespace
