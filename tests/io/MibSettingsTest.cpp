// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file's MIB sections: what is read from a hand-edited or
// hostile file, and what is written reads back the same.
#include "io/MibSettings.h"

#include <gtest/gtest.h>

namespace {

// The document belongs to the caller because the returned element is a handle into its tree, and
// the write test needs both. A failed parse is recorded without stopping the test, and the element
// is then null.
QDomElement RootOf(QDomDocument& document, const QString& markup) {
    EXPECT_TRUE(document.setContent(markup));
    return document.documentElement();
}

TEST(MibSettings, ReadsAbsolutePathsOnceAndAPaneOnlyWhenEveryNumberIsInRange) {
    struct TCase {
        const char* Markup;
        TMibSettings Read;
    };
    // In the second case /a is kept once, rel/b is relative, and /c sits in an element that is not
    // a Path, so /a and /d remain. Areas 2 and 8 are accepted and 3 is not. A width of 5 is
    // refused, and 99999999999 does not fit a 32-bit int. One bad number drops the whole pane, not
    // just that number.
    const TCase cases[] = {
        {"<Tolvane/>", {}},
        {"<Tolvane><MibFolders><Path Name=\"/a\"/><Path Name=\"rel/b\"/><Path Name=\"/a\"/>"
         "<Other Name=\"/c\"/><Path Name=\"/d\"/></MibFolders></Tolvane>",
         {{"/a", "/d"}, std::nullopt}},
        {"<Tolvane><MibTree><Pane Name=\"MibTreeDock\" Area=\"2\" Width=\"300\" Visible=\"1\"/></MibTree></Tolvane>",
         {{}, TMibPanePlace{2, 300, true}}},
        {"<Tolvane><MibTree><Pane Area=\"3\" Width=\"300\" Visible=\"1\"/></MibTree></Tolvane>", {}},
        {"<Tolvane><MibTree><Pane Area=\"1\" Width=\"5\" Visible=\"0\"/></MibTree></Tolvane>", {}},
        {"<Tolvane><MibTree><Pane Area=\"1\" Width=\"300\" Visible=\"yes\"/></MibTree></Tolvane>", {}},
        {"<Tolvane><MibTree><Pane Area=\"8\" Width=\"99999999999\" Visible=\"0\"/></MibTree></Tolvane>", {}},
    };
    for (const TCase& c : cases) {
        QDomDocument document;
        EXPECT_EQ(ReadMibSettings(RootOf(document, c.Markup)), c.Read) << c.Markup;
    }
}

TEST(MibSettings, WrittenSectionsReadBackAndEmptyOnesAreNotWritten) {
    QDomDocument document;
    QDomElement root = RootOf(document, "<Tolvane/>");
    AppendMibSections(document, root, {});
    // An indent of -1 makes Qt write no line breaks, so the text can be compared exactly.
    EXPECT_EQ(document.toString(-1), "<Tolvane/>");

    const TMibSettings settings{{"/usr/share/vendor mibs", "/home/ann/X-MIB.txt"}, TMibPanePlace{8, 180, false}};
    AppendMibSections(document, root, settings);
    EXPECT_EQ(ReadMibSettings(root), settings);
}

} // namespace
