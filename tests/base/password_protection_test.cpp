#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/sqlite_fixture.h"
#include "base/params.h"
#include "platform/os/paths.h"
#include "platform/os/secret.h"
#include "support/log_capture.h"

namespace {

const char kPassword[] = "Secret-Pa55word";

class PasswordProtectionTest : public ::testing::Test {
protected:
    std::string DbPath() const { return log.base().File("db/pos.db"); }
    std::string StoredPassword() {
        RawDb db(DbPath());
        auto rows = db.Query("SELECT password FROM pos_user;");
        return rows.empty() ? std::string() : rows[0][0];
    }
    LogCapture log;
};

TEST_F(PasswordProtectionTest, TheDatabaseFileNeverHoldsThePasswordReadably) {
    LoadParams();
    SetUser("shop01", kPassword, true);

    EXPECT_EQ(ReadFileText(DbPath()).find(kPassword), std::string::npos);
    EXPECT_EQ(StoredPassword().find(kPassword), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat((qv::os::UserDataDir() + "/secret.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PasswordProtectionTest, AProtectedPasswordLoadsBack) {
    LoadParams();
    SetUser("shop01", kPassword, true);
    const std::string stored = StoredPassword();

    // A second start: load the rows written above into a fresh account map.
    SetUser("shop01", "", false);
    LoadParams();
    EXPECT_EQ(GetUserPassword("shop01"), kPassword);
    EXPECT_EQ(StoredPassword(), stored);
}

TEST_F(PasswordProtectionTest, AReadableLegacyPasswordLoadsAsItselfAndIsProtectedAtTheNextSave) {
    LoadParams();
    {
        RawDb db(DbPath());
        ASSERT_TRUE(db.Exec("INSERT INTO pos_user(username,password) VALUES('legacy','plain-old');"));
    }
    LoadParams();
    EXPECT_EQ(GetUserPassword("legacy"), "plain-old");

    SaveUsers();
    EXPECT_EQ(StoredPassword().find("plain-old"), std::string::npos);
    EXPECT_EQ(ReadFileText(DbPath()).find("plain-old"), std::string::npos);
}

TEST_F(PasswordProtectionTest, APasswordWhoseKeyIsLostLoadsEmptyAndIsLogged) {
    LoadParams();
    SetUser("shop01", kPassword, true);
    std::filesystem::remove(qv::os::UserDataDir() + "/secret.key");
    SetUser("shop01", "stale", false);

    LoadParams();

    EXPECT_EQ(GetUserPassword("shop01"), "");
    EXPECT_EQ(log.Count("remembered password of shop01 can't be unprotected"), 1);
}

// A damaged key file can neither be read nor replaced: the password is not
// stored at all (never readably), and the log says why it is gone.
TEST_F(PasswordProtectionTest, APasswordThatCannotBeProtectedIsLeftOutAndLogged) {
    LoadParams();
    // A directory where the key belongs: no key can be read or made.
    std::filesystem::create_directories(qv::os::UserDataDir() + "/secret.key");

    SetUser("shop01", kPassword, true);

    EXPECT_EQ(log.Count("remembered password of shop01 can't be protected"), 1);
    EXPECT_EQ(StoredPassword(), "");
    EXPECT_EQ(ReadFileText(DbPath()).find(kPassword), std::string::npos);
}

// The key never goes to a shared directory such as /tmp, where another user
// could have put a key of their own first.
// A key cut short by a crash of an older build would lock every password
// out for good; the key is now written whole under a temporary name first.
TEST_F(PasswordProtectionTest, AShortKeyIsReplacedByAWholePrivateKeyWithNoTemporaryLeft) {
    const std::string dir = qv::os::UserDataDir();
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/secret.key") << "short";
    std::string protected_data;
    ASSERT_TRUE(qv::os::ProtectData(kPassword, protected_data));
    std::string plain;
    EXPECT_EQ(qv::os::UnprotectData(protected_data, plain), qv::os::UnprotectResult::kOk);
    EXPECT_EQ(plain, kPassword);
    EXPECT_EQ(std::filesystem::file_size(dir + "/secret.key"), 32u);
    struct stat st {};
    ASSERT_EQ(stat((dir + "/secret.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(UserDataDir, WithoutHomeIsTheAccountsOwnHome) {
    struct passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    const std::string home = account->pw_dir;
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    EXPECT_EQ(qv::os::UserDataDir(), home + "/.local/share/quorvin-pos");
}

}  // namespace
