// Finding and opening the USB receipt printer from sysfs fixture trees.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/os/usb_printer.h"
#include "support/log_capture.h"
#include "print/layout/cposprinter.h"
#include "usb_fixture.h"

namespace {

// Runs CPosPrinter against fixture trees of USB devices and checks which ports are logged, which
// node is opened and what bytes reach it. The parameterized test takes one DiscoveryCase per tree;
// the UsbPort tests cover holding, releasing and losing a single device. UsbFixture has to exist
// before InitShouyin runs, since it redirects the device list, and m_mode is set to 1 before each
// open.
struct DiscoveryCase {
    const char* tree;
    std::vector<std::string> logged;  // nodes named by "device.Port = " lines, in order
    const char* opened;               // the node that receives the bytes; "" for none
};

// GoogleTest finds this by overload and names the tree in a failure instead of dumping the
// struct's bytes.
void PrintTo(const DiscoveryCase& c, std::ostream* out) { *out << c.tree; }

class UsbDiscovery : public ::testing::TestWithParam<DiscoveryCase> {};

TEST_P(UsbDiscovery, LogsEveryPortFoundAndOpensTheLast) {
    const DiscoveryCase& c = GetParam();
    LogCapture log;
    UsbFixture usb(c.tree);
    CPosPrinter printer;
    printer.m_mode = 1;

    EXPECT_EQ(printer.InitShouyin(), *c.opened != '\0');
    // Called even when nothing was opened, so the loop over nodes below also proves that a failed
    // open writes nowhere.
    printer.InitPrinter();

    EXPECT_EQ(log.Count("device.Port = "), static_cast<int>(c.logged.size()));
    for (const std::string& node : c.logged) {
        // The space after the path matters: without it, lp1 would also match the lines of lp10 to
        // lp15 in the tree of seventeen.
        EXPECT_EQ(log.Count("device.Port = " + usb.DevicePath(node) + " "), 1) << node;
    }
    for (const char* node : {"lp0", "lp1", "lp14", "lp15", "lp16", "hiddev0", "hiddev1"}) {
        EXPECT_EQ(usb.Written(node), std::string(node) == c.opened ? "\x1b\x40" : "") << node;
    }
}

// Names count from zero, so Printers(16) gives lp0 to lp15.
std::vector<std::string> Printers(int count) {
    std::vector<std::string> nodes;
    for (int i = 0; i < count; ++i) nodes.push_back("lp" + std::to_string(i));
    return nodes;
}

INSTANTIATE_TEST_SUITE_P(
    Trees, UsbDiscovery,
    ::testing::Values(DiscoveryCase{"none", {}, ""},
                      // No such tree: the device list cannot be read at all.
                      DiscoveryCase{"missing-tree", {}, ""},
                      DiscoveryCase{"one", {"lp0"}, "lp0"},
                      // The friendly name is tested before the description.
                      DiscoveryCase{"names", {"hiddev1"}, "hiddev1"},
                      DiscoveryCase{"two", {"lp0", "lp1"}, "lp1"},
                      // Only sixteen are kept, in numeric order: lp15 is the last.
                      DiscoveryCase{"seventeen", Printers(16), "lp15"}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so missing-tree
        // becomes missing_tree.
        std::string name = info.param.tree;
        for (char& ch : name) {
            if (ch == '-') ch = '_';
        }
        return name;
    });

TEST(UsbPort, AHeldDeviceCannotBeOpenedAgain) {
    UsbFixture usb("one");
    CPosPrinter first;
    first.m_mode = 1;
    ASSERT_TRUE(first.InitShouyin());

    CPosPrinter second;
    second.m_mode = 1;
    EXPECT_FALSE(second.InitShouyin());
    EXPECT_EQ(second.WriteBuf("x", 1), 0);

    // The refused second printer must not disturb the first: its line feed arrives, and the "x"
    // does not.
    first.FeedLine();
    EXPECT_EQ(usb.Written("lp0"), "\n");
}

TEST(UsbPort, IsFreeAgainOnceThePrinterObjectIsGone) {
    UsbFixture usb("one");
    {
        CPosPrinter first;
        first.m_mode = 1;
        ASSERT_TRUE(first.InitShouyin());
    }
    CPosPrinter second;
    second.m_mode = 1;
    EXPECT_TRUE(second.InitShouyin());
}

TEST(UsbPort, ADeviceListedWithoutItsNodeFailsToOpen) {
    UsbFixture usb("one", /*make_nodes=*/false);
    CPosPrinter printer;
    printer.m_mode = 1;
    EXPECT_FALSE(printer.InitShouyin());
}

TEST(UsbPort, AFifoWithoutAReaderFailsInsteadOfWaiting) {
    UsbFixture usb("one", /*make_nodes=*/false);
    // A plain open for writing waits on a FIFO until someone reads it, so an open that waits would
    // hang this test.
    ASSERT_EQ(mkfifo(usb.DevicePath("lp0").c_str(), 0600), 0);
    CPosPrinter printer;
    printer.m_mode = 1;
    EXPECT_FALSE(printer.InitShouyin());
}

// Without care the broken pipe would raise SIGPIPE and end the whole program.
TEST(UsbPort, AReaderThatWentAwayFailsTheWriteOnly) {
    UsbFixture usb("one", /*make_nodes=*/false);
    ASSERT_EQ(mkfifo(usb.DevicePath("lp0").c_str(), 0600), 0);
    // The reader comes first so that the printer's open finds one; O_NONBLOCK keeps this open from
    // waiting for a writer.
    const int reader = open(usb.DevicePath("lp0").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    CPosPrinter printer;
    printer.m_mode = 1;
    ASSERT_TRUE(printer.InitShouyin());
    EXPECT_NE(printer.WriteBuf("ab", 2), 0);
    close(reader);
    EXPECT_EQ(printer.WriteBuf("cd", 2), 0);
    EXPECT_EQ(printer.FeedLine(), 0);
}

TEST(UsbPort, WriteReportsSuccessAndFailure) {
    UsbFixture usb("one");
    CPosPrinter printer;
    printer.m_mode = 1;
    EXPECT_EQ(printer.WriteBuf("ab", 2), 0) << "not open yet";
    ASSERT_TRUE(printer.InitShouyin());
    EXPECT_NE(printer.WriteBuf("ab", 2), 0);
    // The length is given because of the zero byte inside: WriteData has to go by the string's
    // size, not stop at the zero. The "ab" written before opening must leave no trace in the
    // result.
    EXPECT_NE(printer.WriteData(std::string("c\0d", 3)), 0);
    EXPECT_EQ(usb.Written("lp0"), std::string("abc\0d", 5));
}

}  // namespace
