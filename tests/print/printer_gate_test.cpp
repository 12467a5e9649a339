// Order texts carrying printer commands: whichever field holds them, the
// receipt and the kitchen tickets print the text without the commands.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "escposview/decoder.h"
#include "sample_orders.h"
#include "print/settings/chufangprinter.h"
#include "print/layout/cposprinter.h"
#include "print/layout/cposprinter_columns.h"

namespace {

// A drawer kick on both pins, a full cut, "ignore the host", a code page
// switch, leaving Chinese mode, a NUL, a DEL and a tab, around visible letters.
const std::string kHostile = std::string("A\x1bp\x00\x19\x19", 6) + "B\x1dV0C" + std::string("\x1b=\x00", 3) +
                             "D\x1bt\x01" "E\x1c." + std::string("F\x00", 2) + "G\x7fH\tI";
// Just the control bytes go; printable bytes that served as command letters or arguments stay. ESC
// p leaves p, GS V 0 leaves V0, ESC = leaves =, FS . leaves the dot, and the tab turns into a
// space.
const std::string kVisible = "ApBV0C=DtE.FGH I";

// One place an order can carry text, with the setter that puts it there. The setters for dishes,
// extra fields and added services write to element 0 without a check, so the order must already
// have one of each.
struct Field {
    // Shown in the failure trace, to tell which field let a command through.
    const char* name;
    std::function<void(CWaimaiOrder&, const std::string&)> set;
};

// A new text field that reaches paper needs a row here to be covered. The goods coupon keeps a
// leading 5 because the receipt omits a coupon worth next to nothing, and an omitted line would
// prove nothing about its text.
const Field kFields[] = {
    {"restaurant_number", [](CWaimaiOrder& o, const std::string& t) { o.restaurant_number = t; }},
    {"shop_name", [](CWaimaiOrder& o, const std::string& t) { o.shop_name = t; }},
    {"from_type", [](CWaimaiOrder& o, const std::string& t) { o.from_type = t; }},
    {"order_no", [](CWaimaiOrder& o, const std::string& t) { o.order_no = t; }},
    {"customer_name", [](CWaimaiOrder& o, const std::string& t) { o.customer_name = t; }},
    {"phone", [](CWaimaiOrder& o, const std::string& t) { o.phone = t; }},
    {"address", [](CWaimaiOrder& o, const std::string& t) { o.address = t; }},
    {"order_date", [](CWaimaiOrder& o, const std::string& t) { o.order_date = t; }},
    {"delivery_date", [](CWaimaiOrder& o, const std::string& t) { o.delivery_date = t; }},
    {"memo", [](CWaimaiOrder& o, const std::string& t) { o.memo = t; }},
    {"pay_type", [](CWaimaiOrder& o, const std::string& t) { o.pay_type = t; }},
    {"dabao_money", [](CWaimaiOrder& o, const std::string& t) { o.dabao_money = t; }},
    {"member_discount", [](CWaimaiOrder& o, const std::string& t) { o.member_discount = t; }},
    {"firstcut_value", [](CWaimaiOrder& o, const std::string& t) { o.firstcut_value = t; }},
    {"goods_coupon_value", [](CWaimaiOrder& o, const std::string& t) { o.goods_coupon_value = "5" + t; }},
    {"food_name", [](CWaimaiOrder& o, const std::string& t) { o.order_item[0].food_name = t; }},
    {"item_price", [](CWaimaiOrder& o, const std::string& t) { o.order_item[0].item_price = t; }},
    {"quantity", [](CWaimaiOrder& o, const std::string& t) { o.order_item[0].quantity = t; }},
    {"order_field name", [](CWaimaiOrder& o, const std::string& t) { o.order_field[0].name = t; }},
    {"order_field value", [](CWaimaiOrder& o, const std::string& t) { o.order_field[0].value = t; }},
    {"addservice name", [](CWaimaiOrder& o, const std::string& t) { o.addservice[0].name = t; }},
};

// Makes sure the fields under test reach the paper, since a fee or reduction whose flag is off is
// not printed. DeliveryOrder already sets these flags and lists, so the lines below hold that
// condition even if the sample order changes.
CWaimaiOrder EveryFieldPrinted() {
    CWaimaiOrder order = DeliveryOrder();
    order.is_dabao = "1";
    order.is_member_discount = "1";
    order.is_firstcut = "1";
    // Growing the list adds the filler pair for missing entries and keeps the existing ones.
    if (order.order_field.size() < 2) order.order_field.resize(2, {"发票", "个人"});
    if (order.addservice.empty()) order.addservice.push_back({"餐具", "1"});
    return order;
}

// What a printer would do with the bytes: every command decoded, no raw span.
void ExpectOnlyLayoutCommands(const std::string& bytes, int cuts, const std::string& where) {
    // Adds the field, width and kind of print to each failure below, as the same checks run for
    // many combinations.
    SCOPED_TRACE(where);
    const qv::escposview::Document document = qv::escposview::Decode(bytes);
    // A cut smuggled in through the text would raise this count above the layout's own cuts.
    EXPECT_EQ(document.CutCount(), cuts);
    for (const qv::escposview::Line& line : document.Lines()) {
        // A span not marked as printed holds bytes the decoder could not take as text or a
        // command.
        for (const qv::escposview::Span& span : line.spans) EXPECT_TRUE(span.printed) << span.text;
    }
    // Searches the raw bytes too, so the result does not rest on the decoder alone. The layout's
    // own cut is GS V A, so looking for GS V 0 finds just the one from the hostile text.
    for (const char* command : {"\x1bp", "\x1dV0", "\x1b=", "\x1bt", "\x1c."}) {
        EXPECT_EQ(bytes.find(command), std::string::npos) << "command bytes " << ::testing::PrintToString(command);
    }
    // The drawer kick's arguments. A NUL alone cannot be searched for, because the layout's own
    // cut command ends with one. The string is built by adding a char, as a literal starting with
    // NUL would end at once.
    EXPECT_EQ(bytes.find('\0' + std::string("\x19")), std::string::npos);
    // DEL is not a valid second byte in GBK, so a Chinese character cannot cause a false match
    // here.
    EXPECT_EQ(bytes.find('\x7f'), std::string::npos);
}

TEST(PrinterGate, NoFieldCarriesACommandToThePaper) {
    LayoutSettings layout;
    ChufangPrinter kitchen;
    kitchen.guige = "80";
    kitchen.fenlei = "0";
    for (const char* guige : {"58", "80"}) {
        layout.receipt_guige = guige;
        for (const Field& field : kFields) {
            CWaimaiOrder order = EveryFieldPrinted();
            field.set(order, kHostile);
            const std::string where = std::string(field.name) + " on " + guige + " mm";
            const std::string receipt = CPosPrinter().PreviewShouyin(order, layout);
            ExpectOnlyLayoutCommands(receipt, 1, where + ", receipt");
            for (const char* fendan : {"0", "1"}) {
                kitchen.fendan = fendan;
                const std::string tickets = CPosPrinter().PreviewChufang(kitchen, order, layout);
                ExpectOnlyLayoutCommands(tickets, *fendan == '0' ? 1 : static_cast<int>(order.order_item.size()),
                                         where + ", kitchen fendan " + fendan);
            }
        }
    }
}

// The gate itself: controls gone after decoding (JSON "\u001b" arrives as the
// raw byte), a tab as a space, GBK out, and a mark for what GBK cannot show.
TEST(PrinterGate, KeepsTheTextAndDropsOnlyControls) {
    // The input is UTF-8 and the expected output GBK. Both are std::string because some inputs
    // contain NUL bytes, which would cut a C string short.
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    // Order matters in the invalid UTF-8 case: dropping ESC before decoding would join C3 and A9
    // into a valid é, whereas here each stray byte leaves its own mark. The tag space is one
    // character of four bytes, so it leaves one mark.
    const Case cases[] = {
        {"commands around letters", kHostile, kVisible},
        {"only controls", std::string("\x1b\x00\x1d\x1c\x10\x7f", 6), ""},
        {"tab", "a\tb", "a b"},
        {"Chinese", "辣", "\xc0\xb1"},
        {"a tag space leaves a mark", "\xf3\xa0\x80\xa0", "?"},
        {"invalid UTF-8 before a control", "\xc3\x1b\xa9", "??"},
        {"no GBK form", "😀x", "?x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(posprinter::PrintedText(c.in), c.out);
    }
}

}  // namespace
