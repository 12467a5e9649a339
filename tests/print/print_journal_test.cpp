// The print journal's table in pos.db, beside the settings tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/sqlite_fixture.h"
#include "support/log_capture.h"
#include "db/csqlite3.h"
#include "print/journal/printjournal.h"

namespace {

// Drives CPrintJournal against a real SQLite file, in most tests with made-up times so that ages
// are exact. Open comes first and takes the current time and how long finished entries are kept;
// entries then go in through Add, AddAll or Write, move on through SetState and are read back by
// id, order, target or page. RawDb works on the same file from outside, to build an older table or
// a trigger that refuses a row. The closing tests spoil the file or its reserve and check that the
// journal notices.
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

// The log capture also supplies the directory the database lives in, and tests such as the one
// expecting a highest id of 0 need it to start without a journal.
class PrintJournalTest : public ::testing::Test {
protected:
    std::string DbPath() const { return log.base().File("db/pos.db"); }
    LogCapture log;
};

TEST_F(PrintJournalTest, LivesBesideTheSettingsTablesWithoutTouchingThem) {
    std::vector<std::vector<std::string>> before;
    {
        CSqlite3 db;
        LoadedTables loaded;
        ASSERT_TRUE(db.InitConfig(loaded));
    }
    // The sql column holds each table's CREATE text, so comparing the rows catches a changed
    // column as well as a missing table. The sorting makes the two lists comparable.
    before = RawDb(DbPath()).Query("SELECT name, sql FROM sqlite_master WHERE name LIKE 'pos_%' ORDER BY name;");
    CPrintJournal journal;
    ASSERT_TRUE(journal.Open(JournalNowMs(), 7 * kDayMs));
    {
        // The settings tables must also open again with the journal's tables already in the file.
        CSqlite3 db;
        LoadedTables loaded;
        EXPECT_TRUE(db.InitConfig(loaded));
    }
    auto after = RawDb(DbPath()).Query("SELECT name, sql FROM sqlite_master WHERE name LIKE 'pos_%' ORDER BY name;");
    // sqlite_master lists indexes too, so the journal's own are removed by prefix: rfind with
    // position 0 matches only at the start of the name.
    after.erase(std::remove_if(after.begin(), after.end(),
                               [](const auto& row) {
                                   return row[0].rfind("pos_print_journal", 0) == 0 ||
                                          row[0].rfind("pos_confirm_journal", 0) == 0;
                               }),
                after.end());
    EXPECT_EQ(after, before);
    EXPECT_EQ(log.Count("create table success"), 3) << "the settings tables were made once";
}

TEST_F(PrintJournalTest, RecordsEachJobsStateAttemptsAndSourceAndAnswersWhatItHolds) {
    CPrintJournal journal(DbPath());
    ASSERT_TRUE(journal.Open(1000, 7 * kDayMs));
    const std::int64_t receipt = journal.Add("9", "N9", "shouyin", JournalSource::kPush, 1000);
    const std::int64_t ticket = journal.Add("9", "N9", "chufang:17", JournalSource::kRecovered, 1001);
    ASSERT_GT(receipt, 0);
    ASSERT_GT(ticket, receipt);
    // The true argument begins an attempt. Two of these four calls pass it, so attempts ends at 2,
    // while updated_ms follows the last call to 1005 and created_ms stays at 1000.
    ASSERT_TRUE(journal.SetState(receipt, JournalState::kPrinting, true, "", 1002));
    ASSERT_TRUE(journal.SetState(receipt, JournalState::kWaiting, false, "paper out", 1003));
    ASSERT_TRUE(journal.SetState(receipt, JournalState::kPrinting, true, "", 1004));
    ASSERT_TRUE(journal.SetState(receipt, JournalState::kPrinted, false, "", 1005));

    JournalEntry entry;
    ASSERT_TRUE(journal.Get(receipt, entry));
    EXPECT_EQ(entry.state, JournalState::kPrinted);
    EXPECT_EQ(entry.attempts, 2);
    EXPECT_EQ(entry.created_ms, 1000);
    EXPECT_EQ(entry.updated_ms, 1005);
    EXPECT_TRUE(journal.Holds("9", "shouyin"));
    // Holds needs order and target to match together: order 9 has an entry for chufang:17, but
    // none for chufang:18.
    EXPECT_FALSE(journal.Holds("9", "chufang:18"));
    EXPECT_TRUE(journal.HoldsOrder("9"));
    EXPECT_FALSE(journal.HoldsOrder("10"));
    // The receipt ended as printed, so only the ticket, still in the state Add gave it, is
    // unfinished.
    const std::vector<JournalEntry> open = journal.Unfinished();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].id, ticket);
    EXPECT_EQ(open[0].source, JournalSource::kRecovered);
}

// A journal written before entries kept their print queue job takes the
// columns on; the job stays with the entry through the attempt's end and is
// forgotten when the next attempt begins.
TEST_F(PrintJournalTest, AnAttemptsPrintQueueJobIsKeptUntilTheNextAttemptAlsoInAnOlderJournal) {
    std::filesystem::create_directories(std::filesystem::path(DbPath()).parent_path());
    {
        RawDb old(DbPath());
        // This table has no columns for the queue job, its name or the printer an entry moved
        // from. Its row is in the printing state, so Unfinished must return it once Open has added
        // them.
        ASSERT_TRUE(old.Exec(
            "CREATE TABLE pos_print_journal(id INTEGER PRIMARY KEY AUTOINCREMENT,order_id TEXT NOT NULL,"
            "order_no TEXT NOT NULL,target TEXT NOT NULL,state TEXT NOT NULL,source TEXT NOT NULL,"
            "attempts INTEGER NOT NULL DEFAULT 0,created_ms INTEGER NOT NULL,updated_ms INTEGER NOT NULL,"
            "note TEXT NOT NULL DEFAULT '');"
            "INSERT INTO pos_print_journal(order_id,order_no,target,state,source,created_ms,updated_ms) "
            "VALUES('8','N8','shouyin','printing','push',900,900);"));
    }
    CPrintJournal journal(DbPath());
    ASSERT_TRUE(journal.Open(1000, 7 * kDayMs));
    const std::vector<JournalEntry> before = journal.Unfinished();
    ASSERT_EQ(before.size(), 1u);
    // A row that was there before the columns reads as job 0 and empty texts, the same values as
    // an entry that has no queue job.
    EXPECT_EQ(before[0].queue_job, 0);
    EXPECT_EQ(before[0].moved_from, "");
    const std::int64_t id = before[0].id;

    ASSERT_TRUE(journal.SetQueueJob(id, 17, "order N8 #1-1", 1001));
    // This call ends the attempt without beginning another, so the queue job must survive it; the
    // later call with true is the one that clears it.
    ASSERT_TRUE(journal.SetState(id, JournalState::kWaiting, false, "job aborted", 1002));
    JournalEntry entry;
    ASSERT_TRUE(journal.Get(id, entry));
    EXPECT_EQ(entry.queue_job, 17);
    EXPECT_EQ(entry.queue_name, "order N8 #1-1");
    ASSERT_TRUE(journal.SetState(id, JournalState::kPrinting, true, "", 1003));
    ASSERT_TRUE(journal.Get(id, entry));
    EXPECT_EQ(entry.queue_job, 0);
    EXPECT_EQ(entry.queue_name, "");
}

TEST_F(PrintJournalTest, OnlyFinishedEntriesOlderThanTheKeepTimeArePruned) {
    // Day 100 leaves room to subtract several days without going below zero.
    const std::int64_t now = 100 * kDayMs;
    // Adds and finishes an entry at the same moment, so its created and updated times agree and
    // its age does not depend on which of them pruning uses.
    auto finished = [](CPrintJournal& journal, const char* id, JournalState state, std::int64_t at) {
        journal.SetState(journal.Add(id, "1", "shouyin", JournalSource::kPush, at), state, false, "", at);
    };
    {
        CPrintJournal journal(DbPath());
        ASSERT_TRUE(journal.Open(now, 7 * kDayMs));
        finished(journal, "old printed", JournalState::kPrinted, now - 8 * kDayMs);
        finished(journal, "old failed", JournalState::kFailed, now - 8 * kDayMs);
        // Unfinished work never ages out.
        journal.Add("old waiting", "2", "shouyin", JournalSource::kPush, now - 8 * kDayMs);
        finished(journal, "yesterday", JournalState::kPrinted, now - kDayMs);
        journal.Add("newest", "3", "shouyin", JournalSource::kPush, now);
    }
    CPrintJournal journal(DbPath());
    // Started with the clock a week ahead: the week kept is counted back from
    // the newest entry, so yesterday's memory of what printed stays.
    ASSERT_TRUE(journal.Open(now + 7 * kDayMs, 7 * kDayMs));
    // Since(0) reaches back past every entry, so this lists what is left in the order it was
    // added.
    auto left = [&] {
        std::vector<std::string> ids;
        for (const JournalEntry& entry : journal.Since(0)) ids.push_back(entry.order_id);
        return ids;
    };
    const std::vector<std::string> kept{"old waiting", "yesterday", "newest"};
    EXPECT_EQ(left(), kept);
    // Pruned again while running, a day on: nothing more is old enough.
    journal.Prune(now + kDayMs, 7 * kDayMs);
    EXPECT_EQ(left(), kept);
    // A journal of months must not be scanned whole for each prune.
    const auto plan = RawDb(DbPath()).Query(
        "EXPLAIN QUERY PLAN DELETE FROM pos_print_journal WHERE state IN ('printed','failed') AND created_ms < 5;");
    // back() on an empty result would be undefined, so this has to stop the test. The last column
    // of a query plan row is its description, which names the index used.
    ASSERT_FALSE(plan.empty());
    EXPECT_NE(plan.back().back().find("USING INDEX pos_print_journal_created"), std::string::npos)
        << plan.back().back();
}

TEST_F(PrintJournalTest, AnOrdersEntriesOnAllItsPrintersAreWrittenTogetherOrNotAtAll) {
    CPrintJournal journal(DbPath());
    ASSERT_TRUE(journal.Open(1000, 7 * kDayMs));
    // The disk refuses the second entry, as a full disk would.
    ASSERT_TRUE(RawDb(DbPath()).Exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON pos_print_journal WHEN NEW.target = 'chufang:2' "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    std::vector<JournalEntry> entries(3);
    // The refused target stands second on purpose: the first row has been inserted by then, so an
    // empty journal afterwards shows that it was rolled back.
    const char* targets[] = {"shouyin", "chufang:2", "chufang:3"};
    for (int i = 0; i < 3; ++i) {
        entries[i].order_id = "9";
        entries[i].order_no = "N9";
        entries[i].target = targets[i];
    }
    // An empty list of ids is how AddAll reports failure. The caller's entries can be given again,
    // as happens below.
    EXPECT_TRUE(journal.AddAll(entries, 1000).empty());
    EXPECT_TRUE(journal.Since(0).empty());
    // The trigger is still in place, so the entry is moved to a target it lets through.
    entries[1].target = "chufang:4";
    // A job the full disk kept out had perhaps left paper: it goes in marked.
    entries[2].reprint = true;
    // The ids come back in the order of the entries, which is what lets ids[2] stand for the one
    // marked as a reprint.
    const std::vector<std::int64_t> ids = journal.AddAll(entries, 1000);
    ASSERT_EQ(ids.size(), 3u);
    JournalEntry written;
    ASSERT_TRUE(journal.Get(ids[0], written));
    EXPECT_FALSE(written.reprint);
    ASSERT_TRUE(journal.Get(ids[2], written));
    EXPECT_TRUE(written.reprint);
    EXPECT_GE(log.Count("print journal write failed (add): disk full"), 1);
}

// The engine's batch: whole rows under the ids it chose, inserted or
// replaced, with the confirmations' stages, in one transaction.
TEST_F(PrintJournalTest, ABatchUpsertsWholeRowsUnderTheEnginesIdsAllOrNothing) {
    CPrintJournal journal(DbPath());
    ASSERT_TRUE(journal.Open(1000, 7 * kDayMs));
    EXPECT_EQ(journal.HighestId(), 0);
    JournalEntry row;
    // The caller picks the id here, unlike with Add. Starting at 7 in an empty journal shows that
    // the number is kept as given and not replaced by the next free one.
    row.id = 7;
    row.order_id = "9";
    row.order_no = "N9";
    row.target = "shouyin";
    row.account = "shop01";
    row.created_ms = row.updated_ms = 1000;
    JournalBatch batch;
    batch.entries.push_back(row);
    batch.confirmations.push_back(ConfirmationRow{PendingConfirmation{"9", "N9", "shop01", 1000},
                                                  ConfirmationStage::kPending});
    ASSERT_TRUE(journal.Write(batch));
    EXPECT_EQ(journal.PendingConfirmations().size(), 1u);
    // A pending confirmation does not count as confirmed; the kSent stage written by the next
    // batch does.
    EXPECT_FALSE(journal.ConfirmedHere("9"));

    // The id stays 7 while nearly everything else changes, so the reads below show whether the
    // replacing write covers each of these columns.
    row.state = JournalState::kPrinted;
    row.attempts = 1;
    row.reprint = true;
    row.queue_job = 3;
    row.queue_name = "job 3";
    row.moved_from = "chufang:1";
    row.updated_ms = 2000;
    // Assigned rather than appended, because the first batch's rows are still in the vectors.
    batch.entries = {row};
    batch.confirmations = {ConfirmationRow{PendingConfirmation{"9", "N9", "shop01", 1000}, ConfirmationStage::kSent}};
    // Not waited for, but written all the same.
    batch.synced = false;
    ASSERT_TRUE(journal.Write(batch));
    batch.synced = true;
    JournalEntry written;
    ASSERT_TRUE(journal.Get(7, written));
    EXPECT_EQ(written.state, JournalState::kPrinted);
    EXPECT_EQ(written.attempts, 1);
    EXPECT_TRUE(written.reprint);
    EXPECT_EQ(written.queue_name, "job 3");
    EXPECT_EQ(written.moved_from, "chufang:1");
    EXPECT_EQ(written.updated_ms, 2000);
    EXPECT_EQ(written.account, "shop01");
    EXPECT_EQ(journal.Recent(10).size(), 1u) << "replaced, not added";
    EXPECT_TRUE(journal.ConfirmedHere("9"));

    // One row the disk refuses keeps every row of the batch out.
    ASSERT_TRUE(RawDb(DbPath()).Exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON pos_print_journal WHEN NEW.target = 'chufang:2' "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    // A new id and the refused target, so that if the row got in, Recent would return two entries
    // instead of one.
    JournalEntry refused = row;
    refused.id = 8;
    refused.target = "chufang:2";
    batch.entries = {refused};
    batch.confirmations = {ConfirmationRow{PendingConfirmation{"9", "N9", "shop01", 1000}, ConfirmationStage::kDone}};
    EXPECT_FALSE(journal.Write(batch));
    EXPECT_EQ(journal.Recent(10).size(), 1u);
    EXPECT_TRUE(journal.ConfirmedHere("9")) << "the batch's confirmation row was not written either";

    // A pruned entry's id is never given again.
    ASSERT_TRUE(RawDb(DbPath()).Exec("DELETE FROM pos_print_journal;"));
    EXPECT_TRUE(journal.Recent(10).empty());
    // The table is empty now, so the answer cannot be the largest id still in it; SQLite's
    // AUTOINCREMENT keeps such a mark apart from the rows. The rolled-back id 8 does not count.
    EXPECT_EQ(journal.HighestId(), 7);
}

TEST_F(PrintJournalTest, TheHistoryReachesPastMidnightAndHandPrintsDoNotMakeAnOrderKnown) {
    CPrintJournal journal(DbPath());
    ASSERT_TRUE(journal.Open(10 * kDayMs, 7 * kDayMs));
    journal.Add("yesterday", "1", "shouyin", JournalSource::kPush, 9 * kDayMs);
    journal.Add("by hand", "2", "shouyin", JournalSource::kReprint, 10 * kDayMs);
    // Three entries for the same order and target all go in: Add does not turn repeats away, so a
    // caller that wants just one has to ask Holds first.
    for (int i = 0; i < 3; ++i) journal.Add("today", "3", "shouyin", JournalSource::kPush, 10 * kDayMs);
    // Five entries exist. The newest four are the three of today and the one by hand, so the limit
    // cuts off yesterday's, which a limit of 10 brings back.
    const std::vector<JournalEntry> newest = journal.Recent(4);
    ASSERT_EQ(newest.size(), 4u);
    EXPECT_EQ(newest.back().order_id, "by hand");
    EXPECT_EQ(journal.Recent(10).back().order_id, "yesterday");
    EXPECT_TRUE(journal.HoldsOrder("yesterday"));
    // Both queries pass over entries whose source is kReprint, so an order that was only printed
    // by hand still looks new to them.
    EXPECT_FALSE(journal.HoldsOrder("by hand"));
    EXPECT_FALSE(journal.Holds("by hand", "shouyin"));
}

// The history pages from the newest entry down; the print buttons and the
// new-order cards ask about one order, however far back it is.
TEST_F(PrintJournalTest, PagesComeNewestFirstAndAnOrdersEntriesAreFoundByItsId) {
    CPrintJournal journal(DbPath());
    ASSERT_TRUE(journal.Open(10 * kDayMs, 7 * kDayMs));
    std::vector<JournalEntry> entries;
    for (int i = 0; i < 120; ++i) {
        JournalEntry entry;
        // Each order gets two entries in a row, so 120 entries make o0 to o59; o3 comes from i = 6
        // and i = 7.
        entry.order_id = "o" + std::to_string(i / 2);
        entry.order_no = "N" + std::to_string(i / 2);
        entry.target = i % 2 ? "chufang:17" : "shouyin";
        entries.push_back(entry);
    }
    const std::vector<std::int64_t> ids = journal.AddAll(entries, 10 * kDayMs);
    ASSERT_EQ(ids.size(), 120u);
    journal.Add("o3", "N3", "shouyin", JournalSource::kReprint, 10 * kDayMs);

    const std::vector<JournalEntry> page = journal.Recent(50);
    ASSERT_EQ(page.size(), 50u);
    EXPECT_EQ(page.front().order_id, "o3") << "the hand print is the newest";
    EXPECT_EQ(page[1].id, ids.back());
    // All entries share one creation time, so the order cannot come from the time alone; the ids
    // have to fall strictly from row to row.
    for (std::size_t i = 1; i < page.size(); ++i) EXPECT_LT(page[i].id, page[i - 1].id);
    EXPECT_EQ(journal.Recent(1000).size(), 121u);

    // One order's entries come oldest first, the reverse of the paging: the receipt, the kitchen
    // ticket, then the hand print.
    const std::vector<JournalEntry> o3 = journal.OfOrder("o3");
    ASSERT_EQ(o3.size(), 3u);
    EXPECT_EQ(o3[0].id, ids[6]);
    EXPECT_EQ(o3[1].target, "chufang:17");
    EXPECT_EQ(o3[2].source, JournalSource::kReprint);
    EXPECT_TRUE(journal.OfOrder("o60").empty());
    EXPECT_TRUE(journal.OfOrder("o").empty()) << "an id is matched whole";
}

TEST_F(PrintJournalTest, AFileThatIsNotADatabaseIsNeverWrittenTo) {
    std::filesystem::create_directories(std::filesystem::path(DbPath()).parent_path());
    // A real header has a zero byte after these 15 characters; here 0x7f follows, so the file
    // resembles a database without being one.
    const std::string garbage = "SQLite format 3" + std::string(200, '\x7f');
    { std::ofstream(DbPath(), std::ios::binary) << garbage; }
    CPrintJournal journal(DbPath());
    EXPECT_FALSE(journal.Open(JournalNowMs(), 7 * kDayMs));
    EXPECT_FALSE(journal.Usable());
    // Ids of stored entries are above 0, so 0 tells the caller that nothing was written.
    EXPECT_EQ(journal.Add("1", "1", "shouyin", JournalSource::kPush, 1), 0);
    std::ifstream in(DbPath(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
    // A write-ahead log beside the file would mean that SQLite had begun to work on it as a
    // database.
    EXPECT_FALSE(std::filesystem::exists(DbPath() + "-wal"));
}

TEST_F(PrintJournalTest, AnUnusableDatabaseIsLoggedAndHoldsNothing) {
    std::filesystem::create_directories(DbPath());  // a directory where the file belongs
    CPrintJournal journal(DbPath());
    EXPECT_FALSE(journal.Open(JournalNowMs(), 7 * kDayMs));
    EXPECT_EQ(journal.Add("1", "1", "shouyin", JournalSource::kPush, 1), 0);
    EXPECT_FALSE(journal.Holds("1", "shouyin"));
    // One message in all: Add and Holds after the failed Open answer without logging this again.
    EXPECT_EQ(log.Count("print journal can't open database"), 1);
}

}  // namespace

// The room kept aside for a full disk: made with the journal, and an emptied
// one, found at a start, says an earlier run met a full disk until it is
// made again. An entry goes in printed when the engine says so.
TEST_F(PrintJournalTest, TheDisksReserveIsMadeAndAnEmptiedOneIsFoundGivenUp) {
    const std::string reserve = log.base().File("db/journal.reserve");
    {
        // This journal goes out of scope before the reserve is emptied, so the second one meets
        // the change when it opens, as a new start would.
        CPrintJournal journal(DbPath());
        ASSERT_TRUE(journal.Open(JournalNowMs(), 7 * kDayMs));
        EXPECT_FALSE(journal.ReserveGivenUp());
        // At least 256 KiB, that is 262144 bytes.
        EXPECT_GE(std::filesystem::file_size(reserve), 256u * 1024);
        JournalEntry printed;
        printed.order_id = "P1";
        printed.order_no = "1";
        printed.target = "shouyin";
        // AddAll keeps the state it is given, so an entry can go in already finished, without a
        // SetState call after it.
        printed.state = JournalState::kPrinted;
        ASSERT_EQ(journal.AddAll({printed}, JournalNowMs()).size(), 1u);
        EXPECT_EQ(journal.Recent(1).at(0).state, JournalState::kPrinted);
        EXPECT_TRUE(journal.HoldsOrder("P1"));
    }
    // The file stays but shrinks to nothing. That empty file, still in place, is what the next
    // Open has to recognise.
    std::filesystem::resize_file(reserve, 0);
    CPrintJournal journal(DbPath());
    ASSERT_TRUE(journal.Open(JournalNowMs(), 7 * kDayMs));
    EXPECT_TRUE(journal.ReserveGivenUp()) << "left for the engine to look at first";
    // Open leaves the empty reserve alone; only this call fills it again, and the sign of the
    // earlier full disk goes with it. Ask ReserveGivenUp before calling it.
    EXPECT_TRUE(journal.KeepReserve());
    EXPECT_FALSE(journal.ReserveGivenUp());
    EXPECT_GE(std::filesystem::file_size(reserve), 256u * 1024);
}
