// SPDX-License-Identifier: GPL-3.0-or-later
#include "snmp/NetSnmpDefaults.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Tests how snmp.conf text becomes a TNetSnmpDefaults, first from strings and then from a real
// file. The table pairs a text with the defaults it should give; With fills in the fields that
// differ from an untouched TNetSnmpDefaults, and ExpectSame compares field by field. The file test
// points HOME at a temporary directory while the path is worked out, then reads through that path
// and checks that the file was not altered. HOME belongs to the whole process, so it is changed
// for that one call.
struct TLineCase {
    const char* text;
    TNetSnmpDefaults expected;
};

// Takes a plain function pointer, which a lambda converts to when it captures nothing; its auto&
// parameter then becomes TNetSnmpDefaults&. A lambda that captures would not compile here.
TNetSnmpDefaults With(void (*fill)(TNetSnmpDefaults&)) {
    TNetSnmpDefaults d;
    fill(d);
    return d;
}

// A new field in TNetSnmpDefaults needs a line here, otherwise a difference in it goes unnoticed.
// The text is added to each message because the table loop sets no trace.
void ExpectSame(const TNetSnmpDefaults& got, const TNetSnmpDefaults& want, const char* text) {
    EXPECT_EQ(got.Version, want.Version) << text;
    EXPECT_EQ(got.SecurityName, want.SecurityName) << text;
    EXPECT_EQ(got.Level, want.Level) << text;
    EXPECT_EQ(got.Auth, want.Auth) << text;
    EXPECT_EQ(got.AuthPassphrase, want.AuthPassphrase) << text;
    EXPECT_EQ(got.Priv, want.Priv) << text;
    EXPECT_EQ(got.PrivPassphrase, want.PrivPassphrase) << text;
    EXPECT_EQ(got.Context, want.Context) << text;
}

} // namespace

TEST(NetSnmpDefaultsTest, LinesAsTheToolsReadThem) {
    // An expected {} means the text must change nothing: comments, unknown keywords, a keyword
    // without a value, and values outside the known set such as version 4 or RIPEMD. Keywords and
    // protocol names match in either case, and a repeated keyword takes the later value. A quoted
    // value ends at its closing quote, so "trailing" is dropped, while an unquoted passphrase
    // keeps its inner blanks.
    const TLineCase cases[] = {
        {"", {}},
        {"# defSecurityName alice\n   # defVersion 3", {}},
        {"defVersion 3", With([](auto& d) { d.Version = "3"; })},
        {"DEFVERSION 2c\r\n", With([](auto& d) { d.Version = "2c"; })},
        {"defVersion 4", {}},
        {"defSecurityName alice", With([](auto& d) { d.SecurityName = "alice"; })},
        {"  defsecurityname\talice  \t", With([](auto& d) { d.SecurityName = "alice"; })},
        {"defSecurityName alice\ndefSecurityName bob",
         With([](auto& d) { d.SecurityName = "bob"; })},
        {"defSecurityName \"alice smith\" trailing",
         With([](auto& d) { d.SecurityName = "alice smith"; })},
        {"defSecurityName 'o\\'brien'", With([](auto& d) { d.SecurityName = "o'brien"; })},
        {"defAuthPassphrase my secret phrase",
         With([](auto& d) { d.AuthPassphrase = "my secret phrase"; })},
        {"defPrivPassphrase \"# not a comment\"",
         With([](auto& d) { d.PrivPassphrase = "# not a comment"; })},
        {"defSecurityLevel authpriv", With([](auto& d) { d.Level = TSecurityLevel::AuthPriv; })},
        {"defSecurityLevel authNoPriv",
         With([](auto& d) { d.Level = TSecurityLevel::AuthNoPriv; })},
        {"defSecurityLevel noAuthNoPriv",
         With([](auto& d) { d.Level = TSecurityLevel::NoAuthNoPriv; })},
        {"defSecurityLevel secret", {}},
        {"defAuthType sha-256", With([](auto& d) { d.Auth = TAuthProtocol::Sha256; })},
        {"defAuthType SHA", With([](auto& d) { d.Auth = TAuthProtocol::Sha1; })},
        {"defAuthType MD5", With([](auto& d) { d.Auth = TAuthProtocol::Md5; })},
        {"defAuthType SHA-512", With([](auto& d) { d.Auth = TAuthProtocol::Sha512; })},
        {"defAuthType RIPEMD", {}},
        {"defPrivType AES", With([](auto& d) { d.Priv = TPrivProtocol::Aes128; })},
        {"defPrivType des", With([](auto& d) { d.Priv = TPrivProtocol::Des; })},
        {"defPrivType AES-256", With([](auto& d) { d.Priv = TPrivProtocol::Aes256; })},
        {"defPrivType AES-192-C", With([](auto& d) { d.Priv = TPrivProtocol::Aes192C; })},
        {"defContext \"\"", {}},
        {"defContext bridge1", With([](auto& d) { d.Context = "bridge1"; })},
        {"mibdirs +/usr/share/mibs\ndefCommunity public\nprintNumericOids yes", {}},
        {"defSecurityName", {}},
        {"defVersion 3\ndefSecurityName alice\ndefSecurityLevel authPriv\ndefAuthType SHA-256\n"
         "defAuthPassphrase alice auth key\ndefPrivType AES\ndefPrivPassphrase alice priv key\n"
         "defContext ctx",
         With([](auto& d) {
             d.Version = "3";
             d.SecurityName = "alice";
             d.Level = TSecurityLevel::AuthPriv;
             d.Auth = TAuthProtocol::Sha256;
             d.AuthPassphrase = "alice auth key";
             d.Priv = TPrivProtocol::Aes128;
             d.PrivPassphrase = "alice priv key";
             d.Context = "ctx";
         })},
    };
    for (const TLineCase& c : cases)
        ExpectSame(ParseNetSnmpDefaults(c.text), c.expected, c.text);
}

// The file under HOME is found, read and left exactly as it was; a missing
// one gives no defaults.
TEST(NetSnmpDefaultsTest, ReadsTheUsersFileAndLeavesIt) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("tolvane-home-" + std::to_string(getpid()));
    std::filesystem::create_directories(home / ".snmp");
    const std::string text = "defSecurityName alice\ndefAuthType SHA\n";
    // The unnamed stream is closed at the end of this statement, so the text is written out before
    // the next line takes the file's time.
    std::ofstream(home / ".snmp" / "snmp.conf", std::ios::binary) << text;
    const auto written = std::filesystem::last_write_time(home / ".snmp" / "snmp.conf");
    const char* before = std::getenv("HOME");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = before ? before : "";
    setenv("HOME", home.c_str(), 1);
    const std::string path = UserNetSnmpConfigPath();
    if (before) setenv("HOME", saved.c_str(), 1);

    EXPECT_EQ(path, (home / ".snmp" / "snmp.conf").string());
    const TNetSnmpDefaults defaults = ReadNetSnmpDefaults(path);
    EXPECT_EQ(defaults.SecurityName, "alice");
    EXPECT_EQ(defaults.Auth, TAuthProtocol::Sha1);
    std::ifstream file(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), text);
    // Rewriting the file with the same text would pass the comparison above, so the modification
    // time is compared too.
    EXPECT_EQ(std::filesystem::last_write_time(path), written);
    // A missing file must come back as empty defaults, not as an exception.
    EXPECT_EQ(ReadNetSnmpDefaults((home / "missing.conf").string()).SecurityName, "");
    // The checks above are EXPECTs, which carry on after a failure, so the directory is still
    // removed.
    std::filesystem::remove_all(home);
}
