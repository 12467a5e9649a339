// A kitchen printer's date is the key from its settings row to its record:
// no two printers may end up with the same one.
#include <gtest/gtest.h>

#include "base/sqlite_fixture.h"
#include "print/settings/chufangprinterdate.h"
#include "base/params.h"
#include "support/log_capture.h"

namespace {

ChufangPrinter Dated(const std::string& date) { return ChufangPrinter{date, "p" + date, "10.0.0.1", "58", "0", "0", ""}; }

TEST(ChufangPrinterDateTest, NewDateIsTheTimeUnlessAPrinterHoldsIt) {
    const struct {
        const char* held;
        std::vector<ChufangPrinter> printers;
        const char* expected;
    } cases[] = {
        {"none", {}, "1700000000"},
        {"the time", {Dated("1700000000")}, "1700000001"},
        {"the time and the next", {Dated("1700000001"), Dated("1700000000")}, "1700000002"},
        {"only a later one", {Dated("1700000001")}, "1700000000"},
        {"text dates of an old database", {Dated(""), Dated("abc")}, "1700000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NewChufangPrinterDate(1700000000LL, c.printers), c.expected) << c.held;
    }
}

// Two printers added within the same second, as a quick cashier does.
TEST(ChufangPrinterDateTest, PrintersAddedTogetherGetDatesOfTheirOwn) {
    LogCapture log;
    LoadParams();
    for (int i = 0; i < 3; ++i) AddChufangPrinter(NewChufangPrinterDate(), "p", "10.0.0.1", "58", "0", "0", "", false);
    const std::vector<ChufangPrinter> printers = GetChufangPrinterList();
    ASSERT_EQ(printers.size(), 3u);
    EXPECT_NE(printers[0].date, printers[1].date);
    EXPECT_NE(printers[1].date, printers[2].date);
    EXPECT_NE(printers[0].date, printers[2].date);
}

// An older database may hold twins; each gets a date of its own, so that
// deleting one of them never deletes the other.
TEST(ChufangPrinterDateTest, TwinDatesAreSeparatedAndSaved) {
    LogCapture log;
    LoadParams();
    AddChufangPrinter("1600000000", "hot", "10.0.0.1", "58", "0", "0", "", false);
    AddChufangPrinter("1600000000", "cold", "10.0.0.2", "80", "1", "0", "", false);
    AddChufangPrinter("1600000001", "bar", "10.0.0.3", "58", "0", "0", "", false);

    EXPECT_TRUE(MakeChufangPrinterDatesUnique());
    const std::vector<ChufangPrinter> printers = GetChufangPrinterList();
    ASSERT_EQ(printers.size(), 3u);
    EXPECT_EQ(printers[0].date, "1600000000");
    EXPECT_NE(printers[1].date, "1600000000");
    EXPECT_NE(printers[1].date, "1600000001");
    EXPECT_EQ(printers[2].date, "1600000001");
    EXPECT_FALSE(MakeChufangPrinterDatesUnique()) << "nothing left to separate";

    RawDb db(log.base().File("db/pos.db"));
    EXPECT_EQ(db.Query("SELECT name FROM pos_chufang_printer WHERE date='" + printers[1].date + "';"),
              (std::vector<std::vector<std::string>>{{"cold"}}));

    DeleteChufangPrinter(printers[1].date);
    ASSERT_EQ(GetChufangPrinterList().size(), 2u);
    EXPECT_EQ(GetChufangPrinter("1600000000").name, "hot");
}

}  // namespace
