// The settings the layouts are handed: read from the store once, each text
// read as the printers always read it.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "base/params.h"
#include "print/settings/layoutsettings.h"
#include "support/log_capture.h"

namespace {

// Stores a text under a settings key, reads the settings into a LayoutSettings and checks the
// field that text feeds. The stored values outlive the fixture object, so TearDown puts the keys
// listed here back to empty after each test. The table test runs its rows in order against that
// one store, so a text written by one row stays while rows for other keys run.
constexpr const char* kKeys[] = {"setting_printer_guige", "setting_printer_lianshu", "setting_chufang_show_price",
                                 "setting_chufang_big_text"};

class LayoutSettingsRead : public ::testing::Test {
protected:
    void TearDown() override {
        // A key used in a test but left out of kKeys would keep its last text for whatever runs
        // next.
        for (const char* key : kKeys) SetParam(key, "", false);
    }
};

TEST_F(LayoutSettingsRead, AFreshStoreReadsAsTheDefaultValue) {
    LogCapture log;
    ASSERT_TRUE(LoadParams());
    const LayoutSettings read = ReadLayoutSettings();
    // Comparing with a default-constructed value ties the reader's fallbacks to the struct's own
    // initial values, so changing one without the other fails here.
    const LayoutSettings fresh;
    EXPECT_EQ(read.receipt_guige, fresh.receipt_guige);
    EXPECT_EQ(read.receipt_copies, fresh.receipt_copies);
    EXPECT_EQ(read.kitchen_prices, fresh.kitchen_prices);
    EXPECT_EQ(read.kitchen_big_text, fresh.kitchen_big_text);
}

TEST_F(LayoutSettingsRead, EachStoredTextAsThePrintersReadIt) {
    struct Case {
        const char* key;
        const char* stored;
        std::function<void(const LayoutSettings&)> check;
    };
    // Each helper returns a closure that carries its expected value, so rows about long, bool and
    // string fields fit the same check column.
    const auto copies = [](long expected) {
        return [expected](const LayoutSettings& read) { EXPECT_EQ(read.receipt_copies, expected); };
    };
    const auto prices = [](bool expected) {
        return [expected](const LayoutSettings& read) { EXPECT_EQ(read.kitchen_prices, expected); };
    };
    const auto big_text = [](bool expected) {
        return [expected](const LayoutSettings& read) { EXPECT_EQ(read.kitchen_big_text, expected); };
    };
    // Copies are read as strtol would: " +2份" skips the space, takes the sign and stops after the
    // 2, text without digits gives 0, and twenty nines overflow to LONG_MAX.
    const Case cases[] = {
        {"setting_printer_lianshu", "3", copies(3)},
        {"setting_printer_lianshu", " +2份", copies(2)},
        {"setting_printer_lianshu", "x", copies(0)},
        {"setting_printer_lianshu", "", copies(0)},
        {"setting_printer_lianshu", "-2", copies(-2)},
        {"setting_printer_lianshu", "99999999999999999999", copies(LONG_MAX)},
        // The layout decides what a paper text means: only "58" is narrow.
        {"setting_printer_guige", " 58",
         [](const LayoutSettings& read) { EXPECT_EQ(read.receipt_guige, " 58"); }},
        // Only an explicit "0" turns a kitchen option off.
        {"setting_chufang_show_price", "0", prices(false)},
        {"setting_chufang_show_price", "", prices(true)},
        {"setting_chufang_show_price", "no", prices(true)},
        {"setting_chufang_big_text", "0", big_text(false)},
        {"setting_chufang_big_text", "", big_text(true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=\"" + c.stored + "\"");
        SetParam(c.key, c.stored, false);
        c.check(ReadLayoutSettings());
    }
}

}  // namespace
