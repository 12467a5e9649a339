// Receipts and kitchen tickets of an order whose every text is outside input:
// the bytes the printers get hold no command the layout did not write itself.
#include <vector>

#include "fuzz_support.h"
#include "api/cwaimaiorder.h"
#include "print/settings/chufangprinter.h"
#include "print/layout/cposprinter.h"

namespace {

// Every command the layouts write, byte for byte.
const std::vector<std::string> kLayoutCommands = {
    std::string("\x1b\x40", 2),         std::string("\x1b\x21\x30", 3), std::string("\x1b\x21\x00", 3),
    std::string("\x1c\x21\x0c", 3),     std::string("\x1c\x57\x00", 3), std::string("\x1b\x61\x00", 3),
    std::string("\x1b\x61\x01", 3),     std::string("\x1b\x61\x02", 3), std::string("\x0a", 1),
    std::string("\x1d\x56\x41\x00", 4), std::string("\x1b\x21\x10", 3), std::string("\x1c\x21\x08", 3),
};

// Reads the stream as the printer does: a control byte must start one of the
// layout's commands, and a GBK lead byte must take a printable trail byte, so
// no text can swallow the first byte of the command after it.
void CheckStream(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 || c == 0x7F) {
            std::size_t matched = 0;
            for (const std::string& command : kLayoutCommands) {
                if (bytes.compare(i, command.size(), command) == 0) matched = command.size();
            }
            FUZZ_CHECK(matched > 0);
            i += matched;
        } else if (c >= 0x81 && c != 0xFF) {
            FUZZ_CHECK(i + 1 < bytes.size());
            const unsigned char trail = static_cast<unsigned char>(bytes[i + 1]);
            FUZZ_CHECK(trail >= 0x40 && trail != 0x7F && trail != 0xFF);
            i += 2;
        } else {
            ++i;
        }
    }
}

// The input split into texts at each 0xFF byte (never part of UTF-8), handed
// out in turn to every text of the order.
class Texts {
public:
    explicit Texts(const std::string& input) {
        std::size_t start = 0;
        for (std::size_t at; (at = input.find('\xff', start)) != std::string::npos; start = at + 1) {
            m_texts.push_back(input.substr(start, at - start));
        }
        m_texts.push_back(input.substr(start));
    }
    std::string Next() { return m_texts[m_next++ % m_texts.size()]; }

private:
    std::vector<std::string> m_texts;
    std::size_t m_next = 0;
};

CWaimaiOrder HostileOrder(Texts& texts, bool selftake) {
    CWaimaiOrder order;
    for (std::string* text :
         {&order.restaurant_number, &order.shop_name, &order.take_food_code, &order.from_type,
          &order.order_no, &order.customer_name, &order.phone, &order.address, &order.order_date,
          &order.delivery_date, &order.memo, &order.dabao_money, &order.member_discount,
          &order.firstcut_value, &order.goods_coupon_value, &order.pay_type}) {
        *text = texts.Next();
    }
    order.is_selftake = selftake ? "1" : "0";
    order.is_dabao = "1";
    order.is_member_discount = "1";
    order.is_firstcut = "1";
    order.promotion = "p:" + texts.Next();
    order.goods_coupon_value = "1" + order.goods_coupon_value;
    order.discount = 8;
    order.delivery = 3;
    order.coupon = 2;
    order.price = 30;
    for (int i = 0; i < 2; ++i) {
        CWaimaiOrderItem item;
        item.food_name = texts.Next();
        item.item_price = texts.Next();
        item.quantity = texts.Next();
        item.type_id = "7";
        order.order_item.push_back(item);
        order.order_field.push_back({texts.Next(), texts.Next()});
        order.addservice.push_back({texts.Next(), texts.Next()});
    }
    return order;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Texts texts(FuzzText(data, size));
    for (const char* paper : {"58", "80"}) {
        LayoutSettings layout;
        layout.receipt_guige = paper;
        for (bool selftake : {false, true}) {
            const CWaimaiOrder order = HostileOrder(texts, selftake);
            CPosPrinter printer;
            CheckStream(printer.PreviewShouyin(order, layout));
            for (const char* fendan : {"0", "1"}) {
                ChufangPrinter kitchen;
                kitchen.guige = paper;
                kitchen.fendan = fendan;
                kitchen.fenlei = "0";
                CheckStream(printer.PreviewChufang(kitchen, order, layout));
            }
        }
    }
    return 0;
}
