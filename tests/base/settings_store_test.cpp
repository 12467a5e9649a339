/*
 * Checks how settings, kitchen printers and remembered accounts travel between memory and the
 * SQLite file. A test usually prepares the file or starts from none, calls LoadParams, changes
 * something through the setters, then reads the tables over a separate RawDb connection. Results
 * are judged in three places: the stored rows, the values in memory and the number of matching log
 * lines. Several tests lock, damage or replace the file to show that stored rows survive a load or
 * save that fails. The settings in memory and the wait times live outside the fixture, so tests
 * have to leave them usable for the next one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/sqlite_fixture.h"
#include "base/params.h"
#include "support/log_capture.h"
#include "db/csqlite3.h"

namespace {

// Kept sorted by name, because the fresh-start test compares it with a query that uses ORDER BY
// name. Its size also serves as the expected row count, so a new default belongs here at its
// sorted place.
const std::vector<std::pair<std::string, std::string>> kDefaults = {
    {"setting_chufang_big_text", "1"},
    {"setting_chufang_show_price", "1"},
    {"setting_is_auto_login", "1"},
    {"setting_is_auto_start", "1"},
    {"setting_is_close_min", "1"},
    {"setting_is_new_waimai_autoconfirm", "1"},
    {"setting_is_new_waimai_chufang_printer", "1"},
    {"setting_is_new_waimai_dialog", "1"},
    {"setting_is_new_waimai_printer", "1"},
    {"setting_is_new_waimai_voice", "1"},
    {"setting_is_remember_password", "1"},
    {"setting_printer_guige", "58"},
    {"setting_printer_lianshu", "1"},
};

// Gives each test its own base directory and log, and shortens the database waits while the test
// runs.
class SettingsStoreTest : public ::testing::Test {
protected:
    // A busy database is waited for and retried briefly; short here.
    SettingsStoreTest() {
        // This is a static setting, not tied to one connection object, so it outlasts the fixture
        // and the destructor has to set it again.
        CSqlite3::SetBusyTimeout(std::chrono::milliseconds(50));
        SetLoadRetry(3, std::chrono::milliseconds(100));
    }
    ~SettingsStoreTest() override {
        // Puts longer waits back for whatever test runs next in the same process.
        CSqlite3::SetBusyTimeout(std::chrono::seconds(1));
        SetLoadRetry(3, std::chrono::milliseconds(500));
    }

    std::string DbPath() const { return log.base().File("db/pos.db"); }

    // A database made before the program's first start.
    void Seed(const std::string& sql) {
        // SQLite creates a missing file but not a missing directory.
        std::filesystem::create_directories(log.base().File("db"));
        RawDb db(DbPath());
        // The load must find these tables ready and create none itself. fenlei_ids is the one
        // column that may be NULL, which the printer test relies on. A failed ASSERT in this
        // helper leaves Seed only; the calling test carries on.
        ASSERT_TRUE(db.Exec(
            "CREATE TABLE pos_config(name  CHAR(100)  UNIQUE       NOT NULL,value CHAR(2000)              NOT NULL);"
            "CREATE TABLE pos_chufang_printer(id INTEGER PRIMARY KEY AUTOINCREMENT,date CHAR(100) NOT NULL,"
            "name CHAR(100) NOT NULL,ip CHAR(100) NOT NULL,guige CHAR(100) NOT NULL,fendan CHAR(100) NOT NULL,"
            "fenlei CHAR(100) NOT NULL,fenlei_ids CHAR(2000));"
            "CREATE TABLE pos_user(id INTEGER PRIMARY KEY AUTOINCREMENT,username CHAR(100) NOT NULL,"
            "password CHAR(100) NOT NULL);"));
        ASSERT_TRUE(db.Exec(sql));
    }

    // Holds the captured log as well as the base directory that DbPath and Seed use. gtest builds
    // a new fixture for each test, so counts such as "save params success" start from zero.
    LogCapture log;
};

TEST_F(SettingsStoreTest, FreshStartCreatesTablesAndSavesTheDefaults) {
    LoadParams();

    EXPECT_TRUE(std::filesystem::is_regular_file(DbPath()));
    // One line for each of the three tables: settings, printers and accounts.
    EXPECT_EQ(log.Count("create table success"), 3);
    EXPECT_EQ(log.Count("save params success"), 1);
    RawDb db(DbPath());
    std::vector<std::vector<std::string>> expected;
    for (const auto& entry : kDefaults) expected.push_back({entry.first, entry.second});
    EXPECT_EQ(db.Query("SELECT name, value FROM pos_config ORDER BY name;"), expected);
    EXPECT_TRUE(db.Query("SELECT * FROM pos_chufang_printer;").empty());
    EXPECT_TRUE(db.Query("SELECT * FROM pos_user;").empty());
    // This name is not among the defaults, so it reads empty rather than failing.
    EXPECT_EQ(GetParam("last_login_username"), "");
}

// A start writes the settings back only when it filled in a default the
// table lacked; otherwise the write would change nothing.
TEST_F(SettingsStoreTest, AStartWritesTheSettingsBackOnlyWhenADefaultWasMissing) {
    LoadParams();
    // The first load fills an empty table and saves once. The second finds nothing missing, so the
    // count stays 1. After one row is deleted, the third load saves again and the count becomes 2.
    ASSERT_EQ(log.Count("save params success"), 1);
    EXPECT_TRUE(LoadParams());
    EXPECT_EQ(log.Count("save params success"), 1);
    {
        RawDb db(DbPath());
        ASSERT_TRUE(db.Exec("DELETE FROM pos_config WHERE name='setting_is_close_min';"));
    }
    EXPECT_TRUE(LoadParams());
    EXPECT_EQ(log.Count("save params success"), 2);
    RawDb db(DbPath());
    EXPECT_EQ(db.Query("SELECT COUNT(*) FROM pos_config WHERE name='setting_is_close_min';"),
              (std::vector<std::vector<std::string>>{{"1"}}));
}

TEST_F(SettingsStoreTest, StoredValuesWinOverDefaultsAndUnknownKeysAreKept) {
    // The three rows stand for three cases: a value that differs from its default, an empty value,
    // and a name the defaults don't know. The empty one must stay empty, since only a missing row
    // gets a default. The doubled quote is SQL for a single one.
    Seed("INSERT INTO pos_config VALUES('setting_printer_guige','80');"
         "INSERT INTO pos_config VALUES('setting_is_close_min','');"
         "INSERT INTO pos_config VALUES('shop_note','it''s, a; 测试');");
    LoadParams();

    EXPECT_EQ(GetParam("setting_printer_guige"), "80");
    EXPECT_EQ(GetParam("setting_is_close_min"), "");
    EXPECT_EQ(GetParam("setting_printer_lianshu"), "1");
    EXPECT_EQ(log.Count("create table success"), 0);
    RawDb db(DbPath());
    EXPECT_EQ(db.Query("SELECT value FROM pos_config WHERE name='shop_note';"),
              (std::vector<std::vector<std::string>>{{"it's, a; 测试"}}));
    // Every default and the unknown key.
    EXPECT_EQ(db.Query("SELECT COUNT(*) FROM pos_config;")[0][0], std::to_string(kDefaults.size() + 1));
}

TEST_F(SettingsStoreTest, PrinterRowsLoadInOrderAndNullCategoryIdsReadEmpty) {
    // The first row leaves the category ids NULL, the second fills them, so the test shows that
    // NULL turns into an empty string and does not disturb the row after it.
    Seed("INSERT INTO pos_chufang_printer(date,name,ip,guige,fendan,fenlei,fenlei_ids) "
         "VALUES('100','热菜','192.168.1.20','80','1','1',NULL);"
         "INSERT INTO pos_chufang_printer(date,name,ip,guige,fendan,fenlei,fenlei_ids) "
         "VALUES('200','凉菜','192.168.1.21','58','0','0','3,7');");
    LoadParams();

    std::vector<ChufangPrinter> printers = GetChufangPrinterList();
    // ASSERT, because the lines below index into the list.
    ASSERT_EQ(printers.size(), 2u);
    EXPECT_EQ(printers[0].name, "热菜");
    EXPECT_EQ(printers[0].fenlei_ids, "");
    EXPECT_EQ(printers[1].fenlei_ids, "3,7");
}

TEST_F(SettingsStoreTest, GetParamOfAnAbsentKeyAddsItEmpty) {
    LoadParams();
    // Reading has a side effect: the lookup adds the name to the settings in memory, and the next
    // save writes it as a row with an empty value.
    EXPECT_EQ(GetParam("never_set"), "");
    SaveParams();
    RawDb db(DbPath());
    EXPECT_EQ(db.Query("SELECT value FROM pos_config WHERE name='never_set';"),
              (std::vector<std::vector<std::string>>{{""}}));
}

// A directory where the file should be is nobody's damaged database: it is
// reported and left alone (a file SQLite calls damaged is moved aside, see
// the repair tests).
TEST_F(SettingsStoreTest, AnUnopenableDatabaseLeavesDefaultsInMemory) {
    // Makes a directory named pos.db, along with its parent, so that opening it as a database
    // fails.
    std::filesystem::create_directories(DbPath());
    EXPECT_FALSE(LoadParams());
    EXPECT_GT(log.Count("Can't open database: "), 0);
    // The load returned false, yet the defaults are in place and the program can go on with them.
    EXPECT_EQ(GetParam("setting_printer_guige"), "58");
    EXPECT_EQ(log.Count("load params fail"), 1);
    // This text is the common start of the success and the failure message, so the check rules out
    // an attempted save as well as a completed one.
    EXPECT_EQ(log.Count("save params"), 0) << "nothing is written over what could not be read";
    EXPECT_TRUE(std::filesystem::is_directory(DbPath()));
}

// Another process holds the database while the program starts: a short hold
// is waited out; a long one fails the load, and nothing the program saves in
// this run replaces the stored rows with defaults.
TEST_F(SettingsStoreTest, LoadFromADatabaseLockedByAnotherConnection) {
    // None of these four values equals its default (80 against 58, 3 against 1, 0 against 1
    // twice), so a default written over any of them shows up. They are in name order to match the
    // query below.
    const auto stored = [] {
        return std::vector<std::vector<std::string>>{{"setting_is_new_waimai_autoconfirm", "0"},
                                                     {"setting_is_new_waimai_voice", "0"},
                                                     {"setting_printer_guige", "80"},
                                                     {"setting_printer_lianshu", "3"}};
    };
    // 150 ms is longer than the 50 ms busy timeout, so the load can't succeed on its first wait
    // and needs a retry. One second is meant to outlast the waits and the 100 ms pauses together.
    const struct {
        const char* name;
        std::chrono::milliseconds hold;
        bool loads;
    } cases[] = {
        {"released within the retries", std::chrono::milliseconds(150), true},
        {"held past the retries", std::chrono::seconds(1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one base directory; without this, the CREATE TABLE in Seed would fail
        // the second time.
        std::filesystem::remove_all(log.base().File("db"));
        Seed("INSERT INTO pos_config VALUES('setting_is_new_waimai_autoconfirm','0');"
             "INSERT INTO pos_config VALUES('setting_is_new_waimai_voice','0');"
             "INSERT INTO pos_config VALUES('setting_printer_guige','80');"
             "INSERT INTO pos_config VALUES('setting_printer_lianshu','3');"
             "INSERT INTO pos_chufang_printer(date,name,ip,guige,fendan,fenlei,fenlei_ids) "
             "VALUES('100','热菜','192.168.1.20','80','1','0','');"
             "INSERT INTO pos_user(username,password) VALUES('shop01','');");
        RawDb other(DbPath());
        // An exclusive transaction keeps other connections from reading as well as writing, so the
        // load itself is blocked.
        ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE;"));
        // The thread uses c and other by reference, so it has to be joined before this pass of the
        // loop ends.
        std::thread release([&] {
            std::this_thread::sleep_for(c.hold);
            other.Exec("ROLLBACK;");
        });
        // The log covers both cases, so the check below compares with the count before this load.
        const int failed = log.Count("load params fail");
        const bool loaded = LoadParams();
        if (!c.loads) {
            // The program goes on: a setting changed now stays in memory only.
            EXPECT_FALSE(SetParam("setting_printer_lianshu", "2", true));
            EXPECT_FALSE(SaveChufangPrinter());
            EXPECT_FALSE(SetUser("shop02", "x", true));
        }
        // Waits for the ROLLBACK; the queries below would otherwise meet the lock themselves.
        release.join();

        EXPECT_EQ(loaded, c.loads);
        EXPECT_EQ(log.Count("load params fail"), failed + (c.loads ? 0 : 1));
        RawDb db(DbPath());
        auto rows = db.Query("SELECT name, value FROM pos_config WHERE name IN ('setting_printer_guige',"
                             "'setting_printer_lianshu','setting_is_new_waimai_autoconfirm',"
                             "'setting_is_new_waimai_voice') ORDER BY name;");
        EXPECT_EQ(rows, stored());
        // The four seeded names are all among the defaults, so filling in the missing ones gives
        // 13 rows, not 17. A failed load adds nothing and leaves 4.
        EXPECT_EQ(db.Query("SELECT COUNT(*) FROM pos_config;")[0][0], c.loads ? std::to_string(kDefaults.size()) : "4");
        EXPECT_EQ(db.Query("SELECT name FROM pos_chufang_printer;"),
                  (std::vector<std::vector<std::string>>{{"热菜"}}));
        EXPECT_EQ(db.Query("SELECT username FROM pos_user;"),
                  (std::vector<std::vector<std::string>>{{"shop01"}}));
        if (c.loads) {
            EXPECT_EQ(GetParam("setting_printer_guige"), "80");
            EXPECT_EQ(GetParam("setting_is_new_waimai_autoconfirm"), "0");
            EXPECT_EQ(GetChufangPrinterList().size(), 1u);
        }
    }
}

// A table whose read breaks off part-way is not loaded at all, and the rows
// that were read are not written back as if they were the whole table.
TEST_F(SettingsStoreTest, ADamagedDatabaseWithoutABackupKeepsTheTablesThatReadWhole) {
    Seed("INSERT INTO pos_config VALUES('setting_printer_guige','80');");
    {
        RawDb db(DbPath());
        // Each row carries 500 filler characters, so 7 rows fit a 4096-byte page and 300 rows need
        // about 43 pages. That makes the table long enough to break off part-way and puts printer
        // rows on the last page.
        ASSERT_TRUE(db.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                            "INSERT INTO pos_chufang_printer(date,name,ip,guige,fendan,fenlei,fenlei_ids) "
                            "SELECT i, 'p' || i, '10.0.0.1', '58', '0', '0', printf('%.500c', 'x') FROM n;"));
    }
    // The last page holds the last printer rows: make it unreadable.
    const auto size = std::filesystem::file_size(DbPath());
    ASSERT_GT(size, 40u * 4096u);
    {
        // Opening for both reading and writing keeps the existing content; output alone would
        // empty the file.
        std::fstream file(DbPath(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(size - 4096));
        const std::string garbage(4096, '\xff');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }

    // Taken before the load, for comparison with the file that the load moves aside.
    const std::string damaged = ReadFileText(DbPath());

    LoadParams();
    EXPECT_TRUE(GetChufangPrinterList().empty()) << "a table cut off part-way loads nothing";
    EXPECT_EQ(GetParam("setting_printer_guige"), "80") << "the tables read whole are loaded";
    // Settings and accounts read whole; the printer table is the one that doesn't count.
    EXPECT_EQ(log.Count("tables read whole from the damaged database: 2 of 3"), 1);
    // The damaged file is kept as it was; what the cashier sets up now is saved.
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(log.base().File("db"))) {
        // rfind with position 0 matches only at the start of the name, so this picks files that
        // begin with the prefix.
        if (entry.path().filename().string().rfind("pos.db.damaged-", 0) == 0) kept.push_back(entry.path().string());
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFileText(kept[0]), damaged);
    // Unlike after a load that failed on a lock, saving works here, because a new database has
    // taken the place of the damaged one.
    EXPECT_TRUE(AddChufangPrinter("1", "热菜", "127.0.0.2", "58", "0", "0", "", true));
    EXPECT_EQ(RawDb(DbPath()).Query("SELECT name FROM pos_chufang_printer;"),
              (std::vector<std::vector<std::string>>{{"热菜"}}));
    // The list in memory is not part of the fixture, so it is emptied for the tests that follow.
    SetChufangPrinterList({});
}

// A save that cannot write every row commits nothing: the table keeps its
// previous rows, the failure is logged and memory keeps the change.
TEST_F(SettingsStoreTest, ASaveThatCannotWriteEveryRowFailsAndKeepsThePreviousRows) {
    // The first lock shuts out readers and writers, the second only other writers. The trigger
    // lets the save begin and then aborts at a single row, which shows that rows accepted before
    // it are undone too.
    const struct {
        const char* name;
        const char* block;
        const char* release;
    } cases[] = {
        {"locked exclusively by another process", "BEGIN EXCLUSIVE;", "ROLLBACK;"},
        {"another process is writing", "BEGIN IMMEDIATE;", "ROLLBACK;"},
        {"one row refused",
         "CREATE TRIGGER refuse BEFORE INSERT ON pos_config WHEN NEW.name='setting_printer_lianshu' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         "DROP TRIGGER refuse;"},
    };
    // Loaded once, before the first block, so the stored value is "1" for all three cases.
    LoadParams();
    RawDb other(DbPath());
    // Gives 2, 3 and 4 in turn. Memory moves on with each failed save, so a fresh value proves
    // that this case's change was kept.
    int value = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string lianshu = std::to_string(value++);
        const int failures = log.Count("save params fail");
        const int successes = log.Count("save params success");
        ASSERT_TRUE(other.Exec(c.block));

        SetParam("setting_printer_lianshu", lianshu, true);

        EXPECT_EQ(log.Count("save params fail"), failures + 1);
        EXPECT_EQ(log.Count("save params success"), successes);
        EXPECT_EQ(GetParam("setting_printer_lianshu"), lianshu);
        // Has to come before the next case, which starts with a block of its own on the same
        // connection.
        ASSERT_TRUE(other.Exec(c.release));
        EXPECT_EQ(other.Query("SELECT value FROM pos_config WHERE name='setting_printer_lianshu';"),
                  (std::vector<std::vector<std::string>>{{"1"}}));
        // A count of 13 shows that the failed save left no gap in the table, beyond the one value
        // checked above.
        EXPECT_EQ(other.Query("SELECT COUNT(*) FROM pos_config;")[0][0], std::to_string(kDefaults.size()));
    }
}

TEST_F(SettingsStoreTest, PrinterChangesFindTheFirstMatchingDateAndAlwaysRewriteTheTable) {
    LoadParams();
    // The false at the end means no save yet. Two printers share the date "2" on purpose, as the
    // date is what the functions search by.
    AddChufangPrinter("1", "a", "10.0.0.1", "58", "0", "0", "", false);
    AddChufangPrinter("2", "b", "10.0.0.2", "58", "0", "0", "", false);
    AddChufangPrinter("2", "c", "10.0.0.3", "80", "1", "1", "4", false);

    UpdateChufangPrinter("2", "b2", "10.0.0.9", "80", "1", "0", "", true);
    EXPECT_EQ(GetChufangPrinter("2").name, "b2");
    EXPECT_EQ(GetChufangPrinterList()[2].name, "c");

    // No printer has this date, so the list stays as it is, but the table is still rewritten. The
    // same goes for the delete on the next line.
    UpdateChufangPrinter("missing", "x", "x", "x", "x", "x", "x", true);
    DeleteChufangPrinter("missing");
    // Removes b2, the first match, and leaves c, which has the same date.
    DeleteChufangPrinter("2");
    std::vector<ChufangPrinter> printers = GetChufangPrinterList();
    ASSERT_EQ(printers.size(), 2u);
    EXPECT_EQ(printers[1].name, "c");
    // A date that isn't found gives back a printer with empty text, not an error.
    EXPECT_EQ(GetChufangPrinter("missing").date, "");
    EXPECT_EQ(GetLastChufangPrinter().name, "c");

    RawDb db(DbPath());
    EXPECT_EQ(db.Query("SELECT date,name FROM pos_chufang_printer ORDER BY id;"),
              (std::vector<std::vector<std::string>>{{"1", "a"}, {"2", "c"}}));
    // One save from the first load, then one for each of the two updates and two deletes. The
    // three adds passed false and count for nothing.
    EXPECT_EQ(log.Count("save params success"), 1 + 4);
}

TEST_F(SettingsStoreTest, TextsWithQuotesAndSeparatorsRoundTrip) {
    // Holds both kinds of quote, a comma, a semicolon, a comment marker and Chinese text. Pasted
    // into SQL unescaped, the single quote would end the string early and let the rest run as a
    // statement.
    const std::string tricky = "O'Brien\", 1; DROP TABLE pos_user; -- 张三";
    LoadParams();
    AddChufangPrinter(tricky, tricky, tricky, tricky, tricky, tricky, tricky, true);
    SetParam(tricky, tricky, true);

    RawDb db(DbPath());
    EXPECT_EQ(db.Query("SELECT name, fenlei_ids FROM pos_chufang_printer;"),
              (std::vector<std::vector<std::string>>{{tricky, tricky}}));
    // The quote is doubled here because this query is built by hand.
    EXPECT_EQ(db.Query("SELECT value FROM pos_config WHERE name='" + std::string("O''Brien\", 1; DROP TABLE "
                                                                                  "pos_user; -- 张三") +
                       "';"),
              (std::vector<std::vector<std::string>>{{tricky}}));
    // An answer of 0 also shows that pos_user still exists, so the DROP inside the text was stored
    // and not run.
    EXPECT_EQ(db.Query("SELECT COUNT(*) FROM pos_user;")[0][0], "0");
}

TEST_F(SettingsStoreTest, RememberedAccounts) {
    LoadParams();
    // This call doesn't save; shop02 reaches the table with the next one, which writes all
    // accounts.
    SetUser("shop02", "pw2", false);
    SetUser("shop01", "", true);

    EXPECT_EQ(GetUserPassword("shop02"), "pw2");
    EXPECT_EQ(GetUserPassword("nobody"), "");
    EXPECT_EQ(GetUsers().size(), 2u);
    // Accounts are ordered by name, not by when they were added. The ids in the table follow that
    // order, so shop01 comes first there as well.
    EXPECT_EQ(GetUsers().begin()->first, "shop01");
    RawDb db(DbPath());
    EXPECT_EQ(db.Query("SELECT username FROM pos_user ORDER BY id;"),
              (std::vector<std::vector<std::string>>{{"shop01"}, {"shop02"}}));
}

}  // namespace
