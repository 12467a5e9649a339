/*
 * Turns a day's orders into CSV text and writes that text to a file. Free text goes through Cell,
 * while the amount and the fixed words are appended as they are.
 */
#include "print/journal/daycsv.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

// The apostrophe goes in before the test for quoting, so it ends up inside the quotes: =1,2
// becomes "'=1,2".
std::string Cell(const std::string& text) {
    std::string value = text;
    if (!value.empty() && (value[0] == '=' || value[0] == '+' || value[0] == '-' || value[0] == '@')) {
        value.insert(0, "'");
    }
    if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
    std::string quoted = "\"";
    for (char c : value) {
        // A quote inside a quoted cell is doubled: a"b becomes "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string Dishes(const CWaimaiOrder& order) {
    std::string text;
    for (const CWaimaiOrderItem& item : order.order_item) {
        if (!text.empty()) text += "；";
        text += item.food_name + "×" + item.quantity;
    }
    return text;
}

}  // namespace

std::string DayCsv(const std::vector<DayOrder>& orders) {
    std::string csv = "\xEF\xBB\xBF";
    csv += "流水号,订单号,下单时间,状态,类型,金额,退款状态,菜品,来源\r\n";
    for (const DayOrder& day_order : orders) {
        const CWaimaiOrder& o = day_order.order;
        // The fields must keep the order of the header's columns above.
        csv += Cell(o.restaurant_number) + ',' + Cell(o.order_no) + ',' + Cell(o.order_date) + ',' +
               Cell(day_order.status) + ',' + (o.is_selftake == "1" ? "到店自取" : "外卖配送") + ',' +
               SummaryAmount(o.price) + ',' + Cell(o.refund_status) + ',' + Cell(Dishes(o)) + ',' +
               (day_order.from_server ? "服务器" : "本地记录") + "\r\n";
    }
    return csv;
}

bool SaveDayCsv(const std::string& path, const std::vector<DayOrder>& orders, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = std::strerror(errno);
        return false;
    }
    out << DayCsv(orders);
    // Closing flushes what is still buffered, so a write that fails only now is caught by the
    // check below.
    out.close();
    if (!out) {
        error = "写入失败";
        return false;
    }
    return true;
}
