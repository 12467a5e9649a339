// Each kitchen printer's fallback and its delay, as the settings keep them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/params.h"
#include "base/sqlite_fixture.h"
#include "print/settings/chufangfallback.h"
#include "support/log_capture.h"

namespace {

// Stores a kitchen printer's fallback and reads it back through the getters, the delay parser and
// the resolver. The fixture loads the parameters before a test and clears them after it, so what
// one test leaves in memory does not reach the next. Some tests write through SetChufangFallback
// and look at the rows with RawDb. Others put raw texts in with SetParam, to see how reading
// treats values that are out of range or name no usable printer.
class ChufangFallbackTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadParams()); }
    void TearDown() override { ClearParams(); }

    // The file that RawDb opens, for tests that check the stored rows themselves and not just what
    // the getters return.
    std::string DbPath() const { return log.base().File("db/pos.db"); }

    LogCapture log;
    // Passed to ResolveChufangFallback as the printers that exist. Only the ids 100 and 200 are in
    // it, so 300 can play the deleted one.
    const std::vector<ChufangPrinter> printers{
        {"100", "热菜间", "192.168.1.20", "80", "0", "0", ""},
        {"200", "凉菜间", "192.168.1.21", "58", "0", "0", ""},
    };
};

// Kept in the settings table: the printer table keeps the columns an older
// client reads and writes, and a reload finds the fallback again.
TEST_F(ChufangFallbackTest, AFallbackIsKeptBesideThePrinterTableAcrossARestart) {
    ASSERT_TRUE(SetChufangFallback("100", ChufangFallback{"200", 30}, true));
    ASSERT_TRUE(SetChufangFallback("200", ChufangFallback{kFallbackShouyin, 600}, true));
    // Emptying the parameters and loading them again stands in for a restart: the values read
    // below must then come from the database.
    ClearParams();
    ASSERT_TRUE(LoadParams());

    EXPECT_EQ(GetChufangFallback("100").to, "200");
    EXPECT_EQ(GetChufangFallback("100").delay_seconds, 30);
    EXPECT_EQ(GetChufangFallback("200").to, kFallbackShouyin);
    EXPECT_EQ(GetChufangFallback("200").delay_seconds, 600);
    RawDb db(DbPath());
    EXPECT_EQ(db.Query("SELECT value FROM pos_config WHERE name='chufang_fallback_100';"),
              (std::vector<std::vector<std::string>>{{"200"}}));
    // Eight columns means that storing a fallback has not widened the printer table.
    EXPECT_EQ(db.Query("SELECT COUNT(*) FROM pragma_table_info('pos_chufang_printer');")[0][0], "8");
}

TEST_F(ChufangFallbackTest, NoFallbackLeavesNoRowsAndAClearedOneGoes) {
    EXPECT_EQ(GetChufangFallback("100").to, "");
    EXPECT_EQ(GetChufangFallback("100").delay_seconds, kFallbackDelayDefault);
    ASSERT_TRUE(SetChufangFallback("100", ChufangFallback{"200", 45}, true));
    // An empty target clears the fallback even though a delay of 45 comes with it. The LIKE
    // pattern below also matches chufang_fallback_delay_100, so a delay row left behind would fail
    // the test.
    ASSERT_TRUE(SetChufangFallback("100", ChufangFallback{"", 45}, true));
    EXPECT_EQ(GetChufangFallback("100").to, "");
    RawDb db(DbPath());
    EXPECT_TRUE(db.Query("SELECT name FROM pos_config WHERE name LIKE 'chufang_fallback%';").empty());
}

TEST_F(ChufangFallbackTest, TheDelayIsWholeSecondsFromHalfAMinuteToTenMinutes) {
    const struct {
        const char* text;
        bool ok;
        int seconds;
    } cases[] = {
        {"30", true, 30}, {"600", true, 600}, {"60", true, 60},  {"29", false, 0}, {"601", false, 0},
        {"", false, 0},   {"-30", false, 0},  {"4 5", false, 0}, {"45s", false, 0}, {"0060", true, 60},
        {"99999999999", false, 0},
    };
    for (const auto& c : cases) {
        // Set afresh for each case, so a number left by the previous one cannot pass for a result.
        int seconds = 0;
        EXPECT_EQ(ParseFallbackDelay(c.text, seconds), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(seconds, c.seconds) << c.text;
    }
    // What the dialog never writes counts as the default.
    SetParam("chufang_fallback_100", "200", false);
    SetParam("chufang_fallback_delay_100", "5", false);
    EXPECT_EQ(GetChufangFallback("100").delay_seconds, kFallbackDelayDefault);
}

TEST_F(ChufangFallbackTest, OnlyAPrinterThatStillExistsIsAFallback) {
    const struct {
        const char* name;
        const char* to;
        FallbackKind kind;
    } cases[] = {
        {"none", "", FallbackKind::kNone},
        {"the receipt printer", kFallbackShouyin, FallbackKind::kShouyin},
        {"another kitchen printer", "200", FallbackKind::kChufang},
        {"itself", "100", FallbackKind::kNone},
        {"a deleted printer", "300", FallbackKind::kNone},
    };
    for (const auto& c : cases) {
        // Written as raw parameters, so that the choice of target is tested on reading, whatever
        // text is stored.
        SetParam("chufang_fallback_100", c.to, false);
        SetParam("chufang_fallback_delay_100", "45", false);
        const FallbackTarget target = ResolveChufangFallback("100", printers);
        EXPECT_EQ(target.kind, c.kind) << c.name;
        // The delay is reported even without a target: "itself" and "300" resolve to kNone and
        // still give 45.
        EXPECT_EQ(target.delay_seconds, 45) << c.name;
        if (c.kind == FallbackKind::kChufang) EXPECT_EQ(target.printer.name, "凉菜间");
    }
}

}  // namespace
