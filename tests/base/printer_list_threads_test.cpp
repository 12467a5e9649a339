#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/params.h"
#include "support/temp_base_dir.h"

// The kitchen print worker copies the printer list while the UI thread edits it.
TEST(PrinterListThreads, ReadersGetConsistentCopiesWhileTheListChanges) {
    TempBaseDir base;
    std::atomic<bool> done{false};
    std::atomic<long> copies{0};
    std::thread reader([&] {
        while (!done) {
            for (const ChufangPrinter& p : GetChufangPrinterList()) {
                EXPECT_EQ(p.name, "printer-" + p.date);
            }
            ++copies;
        }
    });
    int kept = 0;
    for (int i = 0; i < 300; ++i) {
        const std::string date = std::to_string(i);
        AddChufangPrinter(date, "printer-" + date, "127.0.0.1", "58", "0", "0", "", false);
        UpdateChufangPrinter(date, "printer-" + date, "127.0.0.2", "80", "1", "0", "", false);
        if (i % 3 == 0) {
            DeleteChufangPrinter(date);
        } else {
            ++kept;
        }
    }
    // The edits may all be done before the reader first runs.
    while (copies.load() == 0) std::this_thread::yield();
    done = true;
    reader.join();
    EXPECT_GT(copies.load(), 0);
    EXPECT_EQ(GetChufangPrinterList().size(), static_cast<size_t>(kept));
}
