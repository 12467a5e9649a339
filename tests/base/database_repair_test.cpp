/*
 * Damages, locks or hides a shop's database and checks what the next start makes of it. SetUpShop
 * saves through the ordinary calls and then resets the values in memory, so what a later
 * LoadParams brings back must have come from disk. The tests spoil the files between these two
 * steps and compare the kept file, the settings and the repair report. Settings, timeouts and
 * pending reports belong to the process and not to the fixture object, so the constructor and
 * destructor reset them around each test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "base/sqlite_fixture.h"
#include "base/params.h"
#include "support/log_capture.h"
#include "db/csqlite3.h"
#include "db/csqlite3_backup.h"
#include "db/csqlite3_repair.h"

namespace fs = std::filesystem;

namespace {

// A shop that set up two kitchen printers, an account and a setting, then
// finds its database damaged at the next start.
class DatabaseRepairTest : public ::testing::Test {
protected:
    // Starts from known values whatever an earlier test left in memory. The short busy timeout and
    // the single try without a pause keep the tests with locked or damaged files quick.
    DatabaseRepairTest() {
        CSqlite3::SetBusyTimeout(std::chrono::milliseconds(50));
        SetLoadRetry(1, std::chrono::milliseconds(0));
        SetChufangPrinterList({});
        SetParam("setting_printer_guige", "58", false);
    }
    // Puts back the longer waits for other tests in the process and takes any report a test left
    // unread, so that the next one doesn't find it.
    ~DatabaseRepairTest() override {
        CSqlite3::SetBusyTimeout(std::chrono::seconds(1));
        SetLoadRetry(3, std::chrono::milliseconds(500));
        SetChufangPrinterList({});
        TakeDatabaseRepair();
        TakeJournalLoss();
    }

    std::string DbPath() const { return log.base().File("db/pos.db"); }

    void SetUpShop() {
        ASSERT_TRUE(LoadParams());
        ASSERT_TRUE(AddChufangPrinter("1700000001", "热菜", "127.0.0.2", "80", "0", "0", "", true));
        ASSERT_TRUE(AddChufangPrinter("1700000002", "凉菜", "127.0.0.3", "58", "1", "0", "", true));
        ASSERT_TRUE(SetUser("shop01", "123456", true));
        ASSERT_TRUE(SetParam("setting_printer_guige", "80", true));
        // The run ends; the next start reads everything from disk.
        SetChufangPrinterList({});
        // Differs from the 80 just saved, so reading 80 after the next load proves that it came
        // from a file.
        SetParam("setting_printer_guige", "58", false);
    }

    // The files beside pos.db that hold what the start kept aside.
    std::vector<fs::path> Kept() const {
        std::vector<fs::path> kept;
        // The -wal companion is skipped, so one damaged database counts as one kept file. A
        // directory is listed in no fixed order; the tests check that there is exactly one entry
        // before using the first.
        for (const auto& entry : fs::directory_iterator(log.base().File("db"))) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("pos.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos) {
                kept.push_back(entry.path());
            }
        }
        return kept;
    }

    // As a member it is built before the constructor's body runs and destroyed after the
    // destructor's, so its directory is there for both.
    LogCapture log;
};

std::string Bytes(const std::string& path) { return ReadFileText(path); }

void Truncate(const std::string& path, std::uintmax_t size) { fs::resize_file(path, size); }

// The fixed seed gives the same 8192 bytes on every run. The old content goes entirely, the file's
// SQLite header included.
void Randomize(const std::string& path) {
    std::mt19937 random(37);
    std::string bytes(8192, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

TEST_F(DatabaseRepairTest, EverySaveLeavesABackupOfTheSetUpAloneAndPrivate) {
    SetUpShop();
    RawDb backup(SetupBackupPath());
    // The exact list matters: any further table of pos.db that got into the copy would fail here.
    // SQLite's own tables are left out of the comparison.
    EXPECT_EQ(backup.Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                           "ORDER BY name;"),
              (std::vector<std::vector<std::string>>{{"pos_chufang_printer"}, {"pos_config"}, {"pos_user"}}));
    EXPECT_EQ(backup.Query("SELECT name, ip FROM pos_chufang_printer ORDER BY id;"),
              (std::vector<std::vector<std::string>>{{"热菜", "127.0.0.2"}, {"凉菜", "127.0.0.3"}}));
    // This was the last save in SetUpShop, so finding 80 shows that the copy is renewed by later
    // saves and not just made once.
    EXPECT_EQ(backup.Query("SELECT value FROM pos_config WHERE name = 'setting_printer_guige';"),
              (std::vector<std::vector<std::string>>{{"80"}}));
    const auto users = backup.Query("SELECT username, password FROM pos_user;");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_NE(users[0][1], "123456") << "the copy protects the password as pos.db does";
    struct stat info {};
    ASSERT_EQ(::stat(SetupBackupPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // No half-written copy may stay behind under the temporary name.
    EXPECT_FALSE(fs::exists(SetupBackupPath() + ".tmp"));
}

TEST_F(DatabaseRepairTest, ADamagedDatabaseIsKeptAsideAndTheSetUpComesBack) {
    struct Case {
        const char* name;
        void (*damage)(const std::string& path);
    };
    // Three kinds of damage: an empty file, one cut to 5096 bytes, which is 1000 past the first
    // 4096, and one of full size with no readable header.
    const Case cases[] = {
        {"truncated to nothing", [](const std::string& path) { Truncate(path, 0); }},
        {"truncated mid-page", [](const std::string& path) { Truncate(path, 4096 + 1000); }},
        {"random bytes", Randomize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the files kept by the case before, which would otherwise be counted again, along
        // with its backup.
        fs::remove_all(log.base().File("db"));
        SetUpShop();
        c.damage(DbPath());
        // Read before the start, because LoadParams moves this file aside and puts a new one in
        // its place.
        const std::string damaged = Bytes(DbPath());

        LoadParams();

        const std::vector<fs::path> kept = Kept();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(Bytes(kept[0].string()), damaged) << "the damaged file is kept as it was";
        const std::vector<ChufangPrinter> printers = GetChufangPrinterList();
        ASSERT_EQ(printers.size(), 2u);
        EXPECT_EQ(printers[0].name, "热菜");
        EXPECT_EQ(printers[1].ip, "127.0.0.3");
        EXPECT_EQ(GetParam("setting_printer_guige"), "80");
        // The backup holds the password in protected form; here it must come back readable from
        // the restored database.
        EXPECT_EQ(GetUserPassword("shop01"), "123456");
        const DatabaseRepair repair = TakeDatabaseRepair();
        EXPECT_EQ(repair.kind, DatabaseRepair::Kind::kRestored);
        // The mark can be taken once: the first call clears it, so the second one answers false.
        EXPECT_TRUE(TakeJournalLoss()) << "the first print engine marks what the list brings back";
        EXPECT_FALSE(TakeJournalLoss());
        const std::string text = DatabaseRepairText(repair);
        // Finding the words at position 0 makes this a test of the beginning only. What stands
        // inside the brackets is left unchecked.
        EXPECT_EQ(text.rfind("数据库已损坏，已从备份恢复设置（", 0), 0u) << text;
        EXPECT_NE(text.find("）；损坏的文件已保存为 " + kept[0].string()), std::string::npos) << text;
        // What the cashier changes now is saved again.
        EXPECT_TRUE(SetParam("setting_printer_lianshu", "2", true));
        // Read through a connection of its own, so the value is known to be in the new pos.db and
        // not just in memory.
        RawDb db(DbPath());
        EXPECT_EQ(db.Query("SELECT value FROM pos_config WHERE name = 'setting_printer_lianshu';"),
                  (std::vector<std::vector<std::string>>{{"2"}}));
        // Deleting the db folder doesn't touch the list in memory, so it is emptied here for the
        // next case.
        SetChufangPrinterList({});
    }
}

TEST_F(DatabaseRepairTest, WithNoReadableBackupTheStartUsesDefaultsAndNeverTouchesTheKeptFile) {
    SetUpShop();
    Randomize(DbPath());
    // 100 bytes is just the length of SQLite's file header, so not even the first page of the
    // backup is whole.
    Truncate(SetupBackupPath(), 100);
    const std::string damaged = Bytes(DbPath());

    LoadParams();

    const std::vector<fs::path> kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(GetChufangPrinterList().empty());
    // 58 and not the saved 80: nothing was taken from either damaged file.
    EXPECT_EQ(GetParam("setting_printer_guige"), "58");
    const DatabaseRepair repair = TakeDatabaseRepair();
    EXPECT_EQ(repair.kind, DatabaseRepair::Kind::kDefaults);
    EXPECT_NE(DatabaseRepairText(repair).find(kept[0].string()), std::string::npos);
    // The cashier sets the shop up again: saved, and the kept file stays as it was.
    EXPECT_TRUE(AddChufangPrinter("1700000003", "热菜", "127.0.0.2", "80", "0", "0", "", true));
    EXPECT_EQ(Bytes(kept[0].string()), damaged);
    // The first save after the damage replaces the unreadable backup, and it holds the new printer
    // alone.
    EXPECT_EQ(RawDb(SetupBackupPath()).Query("SELECT name FROM pos_chufang_printer;"),
              (std::vector<std::vector<std::string>>{{"热菜"}}));
}

// A file someone holds, or one this user may not read, is not damaged: it is
// reported and left where it is.
TEST_F(DatabaseRepairTest, ALockedOrUnreadableDatabaseIsNeverMoved) {
    SetUpShop();
    {
        RawDb holder(DbPath());
        // A second connection holds the lock until the ROLLBACK below. A busy database must not be
        // taken for a damaged one.
        ASSERT_TRUE(holder.Exec("BEGIN EXCLUSIVE;"));
        EXPECT_EQ(RepairDamagedDatabase().kind, DatabaseRepair::Kind::kNone);
        holder.Exec("ROLLBACK;");
    }
    // Root can read a file whatever its mode, so taking the permissions away would prove nothing
    // there.
    if (::geteuid() != 0) {
        ::chmod(DbPath().c_str(), 0);
        EXPECT_EQ(RepairDamagedDatabase().kind, DatabaseRepair::Kind::kNone);
        ::chmod(DbPath().c_str(), 0600);
    }
    EXPECT_TRUE(Kept().empty());
    // At least one and not two, because the permission check above is skipped for root.
    EXPECT_GE(log.Count("can't be checked, left as it is"), 1);
    // With the lock and the permissions given back, the same file loads with both printers.
    EXPECT_TRUE(LoadParams());
    EXPECT_EQ(GetChufangPrinterList().size(), 2u);
}
