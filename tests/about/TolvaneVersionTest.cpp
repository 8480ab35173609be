// SPDX-License-Identifier: GPL-3.0-or-later
// The tolvane executable itself carries the build's version.

#include "about/FileVersion.h"

#include <gtest/gtest.h>

TEST(AboutTolvaneExecutable, CarriesVersion1027) {
    EXPECT_EQ(ReadFileVersionText(TOLVANE_EXECUTABLE), "1.0.2.7");
}
