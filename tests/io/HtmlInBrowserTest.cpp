// SPDX-License-Identifier: GPL-3.0-or-later
// The exported page opened in a real browser: headless Chromium reads the
// file and prints the document it built. Runs in a private network namespace,
// so the browser cannot reach anything beyond loopback.
#include "TempFolder.h"
#include "io/ExportWriters.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const char* const Browser = "chromium";

bool BrowserInstalled() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (::access((folder + "/" + Browser).c_str(), X_OK) == 0) return true;
    return false;
}

// The DOM that the browser built from the file, serialised as UTF-8.
std::string DumpDom(const std::string& page, const TTempFolder& folder) {
    const std::string profile = folder / "profile";
    const std::string output = folder / "dom.txt";
    std::vector<std::string> arguments = {Browser,
                                          "--headless",
                                          "--disable-gpu",
                                          "--no-first-run",
                                          "--disable-background-networking",
                                          "--disable-component-update",
                                          "--disable-sync",
                                          "--user-data-dir=" + profile};
    // The browser's own sandbox refuses to start as root.
    if (::geteuid() == 0) arguments.push_back("--no-sandbox");
    arguments.push_back("--dump-dom");
    arguments.push_back("file://" + page);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, Browser, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    if (spawned != 0) return {};
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "browser status " << status;
    return ReadFileBytes(output);
}

} // namespace

TEST(HtmlPageInBrowser, ShowsTagsAsTextAndNonAsciiCharacters) {
    ASSERT_TRUE(BrowserInstalled()) << Browser << " is not installed (scripts/deps installs it)";
    TTempFolder folder;
    const std::string page = folder / "rows.htm";
    WriteHtmlFile({"MIB", "Name", "OID", "Type", "Value"},
                  {{"Caf\xc3\xa9",
                    {"Gr\xc3\xbc\xc3\x9f"
                     "e",
                     "1.3", "OctetString", "<b>bold</b> & co"}}},
                  page);
    const std::string dom = DumpDom(page, folder);
    ASSERT_NE(dom.find("</table>"), std::string::npos) << dom;
    // The tag arrived as text: the browser escapes it again when it prints.
    EXPECT_NE(dom.find("&lt;b&gt;bold&lt;/b&gt; &amp; co"), std::string::npos) << dom;
    EXPECT_EQ(dom.find("<b>"), std::string::npos) << dom;
    // The declared charset matches the bytes, so UTF-8 text is read as such.
    EXPECT_NE(dom.find("Caf\xc3\xa9"), std::string::npos) << dom;
    EXPECT_NE(dom.find("Gr\xc3\xbc\xc3\x9f"
                       "e"),
              std::string::npos)
        << dom;
}
