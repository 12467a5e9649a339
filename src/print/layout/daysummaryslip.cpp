/*
 * Lays out one day's totals as a fixed-width slip and sends it to the receipt printer.
 * PrintDaySummary passes WriteDaySummary as a callback to PrintShouyinSlip, which prepares the
 * printer, runs the callback and words the outcome. WriteDaySummary resolves the paper from guige
 * once, and Slip then fits names and figures to that paper's columns. Text is measured after
 * PrintedText has converted it, because the widths count printed bytes.
 */
#include "print/layout/daysummaryslip.h"

#include <algorithm>
#include <cstdio>

#include "print/layout/cposprinter.h"
#include "print/layout/cposprinter_columns.h"
#include "print/layout/shouyinslip.h"

using namespace posprinter;

namespace {

// Columns of the state table: name, orders, takings, average.
struct Columns {
    std::size_t width;
    std::size_t name;
    std::size_t count;
    std::size_t amount;
};

// Whatever is not kPaper58 gets the 48-byte layout. The average takes what the other three columns
// leave: 32 - 8 - 5 - 10 = 9 bytes, or 48 - 16 - 8 - 12 = 12.
Columns ColumnsOf(int paper) { return paper == kPaper58 ? Columns{32, 8, 5, 10} : Columns{48, 16, 8, 12}; }

// GBK text cut or padded to `width` bytes, never splitting a character.
std::string Fit(const std::string& gbk, std::size_t width) {
    if (gbk.size() <= width) return gbk + std::string(width - gbk.size(), ' ');
    return WrapText(gbk, width).front();
}

// A figure too wide for its column is returned whole, since a shortened amount would read as a
// different one.
std::string Right(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string LocalTime(std::time_t when) {
    std::tm tm{};
    localtime_r(&when, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
    return text;
}

class Slip {
public:
    Slip(CPosPrinter& printer, int paper) : m_printer(printer), m_paper(paper), m_columns(ColumnsOf(paper)) {}
    void Line(const std::string& gbk, bool large = kNormal, int align = kLeft) {
        m_printer.PrintText(gbk, large, align);
        m_printer.FeedLine();
    }
    void Text(const std::string& utf8) { Line(PrintedText(utf8)); }
    // The qualifier is needed: a bare Rule here would find this member, which takes no argument.
    void Rule() { Line(posprinter::Rule(m_paper)); }
    // A name and up to three right-aligned figures in the state table's columns.
    void Row(const std::string& name, const std::string& count, const std::string& amount,
             const std::string& average) {
        const std::size_t average_width = m_columns.width - m_columns.name - m_columns.count - m_columns.amount;
        Line(Fit(PrintedText(name), m_columns.name) + Right(PrintedText(count), m_columns.count) +
             Right(PrintedText(amount), m_columns.amount) + Right(PrintedText(average), average_width));
    }
    // A name and one right-aligned figure across the paper.
    void Pair(const std::string& name, const std::string& figure) {
        // The figure is measured first and the name gets the rest: on 32-byte paper "25.00" leaves
        // 32 - 5 - 1 = 26 bytes. The subtraction is unsigned, so the figure must stay shorter than
        // the line.
        const std::string value = PrintedText(figure);
        // A name cut short keeps a blank before its figure.
        Line(Fit(PrintedText(name), m_columns.width - value.size() - 1) + " " + value);
    }
    std::size_t Width() const { return m_columns.width; }

private:
    CPosPrinter& m_printer;
    int m_paper;
    Columns m_columns;
};

std::string Average(int orders, double takings) { return orders > 0 ? SummaryAmount(takings / orders) : "-"; }

}  // namespace

void WriteDaySummary(CPosPrinter& printer, const DaySummary& summary, const std::string& guige,
                     std::time_t printed_at) {
    Slip slip(printer, PaperFromGuige(guige));
    slip.Line(PrintedText("日结"), kLarge, kCentre);
    slip.Line("");
    slip.Text("日期：" + summary.day);
    slip.Text("打印时间：" + LocalTime(printed_at));
    slip.Rule();
    slip.Row("状态", "单数", "金额", "客单价");
    for (const DaySummary::State& state : summary.states) {
        slip.Row(state.status, std::to_string(state.orders), SummaryAmount(state.takings),
                 Average(state.orders, state.takings));
    }
    // The average here is total takings over total orders, not a mean of the averages above.
    slip.Row("合计", std::to_string(summary.orders), SummaryAmount(summary.takings),
             Average(summary.orders, summary.takings));
    slip.Rule();
    slip.Pair("同意退款 " + std::to_string(summary.refunds) + " 单", SummaryAmount(summary.refunded));
    slip.Pair("已取消 " + std::to_string(summary.cancelled) + " 单", SummaryAmount(summary.cancelled_amount));
    slip.Pair("外卖配送", std::to_string(summary.delivery) + " 单");
    slip.Pair("到店自取", std::to_string(summary.pickup) + " 单");
    slip.Rule();
    slip.Pair("热销菜品", "数量");
    for (std::size_t i = 0; i < summary.dishes.size(); ++i) {
        char quantity[32];
        // %g drops trailing zeros, so 2.0 prints as 2 and 1.5 stays 1.5.
        std::snprintf(quantity, sizeof quantity, "%g", summary.dishes[i].quantity);
        slip.Pair(std::to_string(i + 1) + " " + summary.dishes[i].name, quantity);
    }
    if (summary.dishes.empty()) slip.Text("（无）");
    slip.Rule();
    slip.Text("每小时订单");
    // per_hour must hold at least 24 entries: the loop below reads 0 to 23, and an empty range has
    // no maximum to dereference.
    const int most = *std::max_element(summary.per_hour.begin(), summary.per_hour.end());
    // "HH:00 ", the bar, a blank and the count fill at most one line.
    const std::size_t bar_room = slip.Width() - 7 - std::to_string(most).size();
    for (int hour = 0; hour < 24; ++hour) {
        const int count = summary.per_hour[hour];
        if (count == 0) continue;
        char label[16];
        std::snprintf(label, sizeof label, "%02d:00 ", hour);
        // Bars scale to the busiest hour: 3 orders against 12 give 23 * 3 / 12 = 5 stars, rounded
        // down, and a small count still gets one. Hours without orders were skipped above, so the
        // division is not reached when most is 0.
        const std::size_t bar = std::max<std::size_t>(1, bar_room * static_cast<std::size_t>(count) / most);
        slip.Line(label + std::string(bar, '*') + " " + std::to_string(count));
    }
    if (most == 0) slip.Text("（无）");
    slip.Rule();
    if (summary.prints) {
        const PrintFigures& p = *summary.prints;
        slip.Pair("出票", std::to_string(p.printed) + " 张");
        slip.Pair("其中重打", std::to_string(p.reprints) + " 张");
        slip.Pair("补打", std::to_string(p.marked) + " 张");
        slip.Pair("未打印", std::to_string(p.failed) + " 张");
    } else {
        slip.Text("打印记录已清理");
    }
    slip.Rule();
    slip.Text("本地记录 " + std::to_string(summary.from_book) + " 单，服务器 " + std::to_string(summary.from_server) +
              " 单");
    if (summary.missing > 0) slip.Text("另有 " + std::to_string(summary.missing) + " 单未能取得");
    slip.Line("");
    printer.CutPaper();
}

std::string PrintDaySummary(const DaySummary& summary, const ShouyinPrinterSetting& where, const std::string& guige) {
    // The callback runs before PrintShouyinSlip returns, so capturing by reference holds. The
    // printed time is read only when the slip is laid out.
    return PrintShouyinSlip(where, "day summary", "日结", [&](CPosPrinter& printer, const std::string&) {
        WriteDaySummary(printer, summary, guige, std::time(nullptr));
    });
}
