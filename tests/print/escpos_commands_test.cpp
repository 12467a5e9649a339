// The exact bytes of each ESC/POS command, as the USB port receives them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "print/layout/cposprinter.h"
#include "usb_fixture.h"

namespace {

// Runs one printer command per case against an emulated USB port and compares everything the port
// received with the expected bytes. A case pairs a callable with its bytes, and the constants
// below supply the size and alignment prefixes from which the text cases are put together.
struct CommandCase {
    const char* name;
    std::function<int(CPosPrinter&)> command;
    std::string bytes;
};

// GoogleTest finds this by argument lookup and shows the case's name in a failure instead of the
// struct's raw bytes.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class EscPosCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(EscPosCommand, WritesExactlyItsBytes) {
    UsbFixture usb("one");
    CPosPrinter printer;
    printer.m_mode = 1;
    ASSERT_TRUE(printer.InitShouyin());
    EXPECT_EQ(GetParam().command(printer), 0);
    // The whole output is compared, so a byte sent by InitShouyin would fail the cases too.
    EXPECT_EQ(usb.Written("lp0"), GetParam().bytes);
}

const std::string kLarge("\x1b\x21\x30\x1c\x21\x0c", 6);
// The explicit length is needed: built from the bare literal, the string would end at the first
// NUL, after two of its six bytes.
const std::string kNormal("\x1b\x21\x00\x1c\x57\x00", 6);
// Indexed by PrintText's alignment argument: 0 left, 1 centre, 2 right.
const std::string kAlign[] = {std::string("\x1b\x61\x00", 3), std::string("\x1b\x61\x01", 3),
                              std::string("\x1b\x61\x02", 3)};

// Size comes first, then alignment, then text: LargeCentre is 6 + 3 + 2 = 11 bytes. The names
// become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Commands, EscPosCommand,
    ::testing::Values(
        CommandCase{"InitPrinter", [](CPosPrinter& p) { return p.InitPrinter(); }, "\x1b\x40"},
        CommandCase{"FeedLine", [](CPosPrinter& p) { return p.FeedLine(); }, "\x0a"},
        CommandCase{"CutPaper", [](CPosPrinter& p) { return p.CutPaper(); },
                    std::string("\x1d\x56\x41\x00", 4)},
        CommandCase{"LargeCentre", [](CPosPrinter& p) { return p.PrintText("AB", true, 1); },
                    kLarge + kAlign[1] + "AB"},
        CommandCase{"NormalLeft", [](CPosPrinter& p) { return p.PrintText("AB", false, 0); },
                    kNormal + kAlign[0] + "AB"},
        CommandCase{"NormalRight", [](CPosPrinter& p) { return p.PrintText("\xd5\xdb", false, 2); },
                    kNormal + kAlign[2] + "\xd5\xdb"},
        // An unknown alignment leaves the printer's alignment alone.
        CommandCase{"AlignThree", [](CPosPrinter& p) { return p.PrintText("AB", true, 3); },
                    kLarge + "AB"},
        CommandCase{"AlignMinusOne", [](CPosPrinter& p) { return p.PrintText("AB", false, -1); },
                    kNormal + "AB"},
        CommandCase{"EmptyText", [](CPosPrinter& p) { return p.PrintText("", false, 1); },
                    kNormal + kAlign[1]},
        // Text bytes go out unchanged, NUL included, with no line feed added.
        CommandCase{"TextWithNul",
                    [](CPosPrinter& p) { return p.PrintText(std::string("a\0b", 3), false, 0); },
                    kNormal + kAlign[0] + std::string("a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
