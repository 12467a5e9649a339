#include <algorithm>
#include <atomic>
#include <memory>

#include "ui/windows/statusstrip.h"

#include "ui/controls/printhistoryui.h"
#include "push/cmessagepush.h"
#include "ui/async/posttowindow.h"
#include "ui/windows/newordercards.h"
#include "ui/windows/printhistorypage.h"
#include "ui/windows/signinlink.h"

namespace {

constexpr DWORD kTextColor = 0xFF606266;
constexpr DWORD kAlertColor = 0xFFE5484D;

// Roughly what the strip's small font needs, so a cell neither clips nor
// leaves a gap.
int TextWidth(const std::wstring& text) {
    int width = 4;
    for (wchar_t c : text) width += c >= 0x2E80 ? 12 : 7;
    return width;
}

void SetStripCell(CLabelUI* cell, const std::wstring& text, bool alert) {
    cell->SetText(text);
    cell->SetTextColor(alert ? kAlertColor : kTextColor);
    cell->SetFixedWidth(TextWidth(text));
}

struct StripCell {
    std::wstring text;
    std::wstring tip;
    bool alert = false;
    int width = 0;
};

constexpr int kOneLine = 30;
constexpr int kTwoLines = 56;
// The push link's cell, the recall button (kept free whether shown or not),
// the insets and the gaps between them.
constexpr int kFirstLineTaken = 16 + 210 + 20 + 20 + 190 + 16;
// What a state's words may grow by before one line is too short again.
constexpr int kHysteresis = 120;
// The second line's insets.
constexpr int kSecondLineTaken = 16 + 16;
// The tightest form of PrinterStripText.
constexpr int kTightest = 2;

// The end of the cells from `from` on that fit in `room` side by side (one at least).
std::size_t CellsThatFit(const std::vector<StripCell>& strip, std::size_t from, int room, int padding) {
    std::size_t end = from;
    for (int used = 0; end < strip.size(); ++end) {
        used += strip[end].width + (end > from ? padding : 0);
        if (used > room && end > from) break;
    }
    return end;
}

// Cells [from, to) of the strip, as wide as their texts: left to share a
// line with the spacer before the recall button, a narrow screen would clip them.
void FillStripLine(CContainerUI* line, const std::vector<StripCell>& strip, std::size_t from, std::size_t to) {
    const int count = static_cast<int>(to - from);
    while (line->GetCount() > count) line->RemoveAt(line->GetCount() - 1);
    while (line->GetCount() < count) {
        auto* cell = new CLabelUI;
        cell->SetName(L"main_status_printer");
        cell->SetFont(4);
        cell->SetFixedHeight(line->GetName() == L"main_status_more" ? 22 : 30);
        line->Add(cell);
    }
    int width = line->GetChildPadding() * std::max(0, count - 1);
    for (int i = 0; i < count; ++i) {
        auto* cell = static_cast<CLabelUI*>(line->GetItemAt(i));
        SetStripCell(cell, strip[from + i].text, strip[from + i].alert);
        cell->SetToolTip(strip[from + i].tip);
        width += cell->GetFixedWidth();
    }
    if (line->GetName() == L"main_status_printers") line->SetFixedWidth(width);
}

}  // namespace

void StatusStrip::Watch(MessagePushOptions& options) {
    HWND hWnd = m_pm.GetPaintWindow();
    // A burst of changes is drawn once: the window reads the newest snapshot
    // when it gets there.
    auto posted = std::make_shared<std::atomic<bool>>(false);
    options.on_print_state_changed = [this, hWnd, posted] {
        if (posted->exchange(true)) return;
        PostToWindow(hWnd, [this, posted] {
            posted->store(false);
            Refresh();
        });
    };
}

void StatusStrip::Refresh() {
    CMessagePush* push = m_link.Get();
    if (!push) return;
    m_cards.Refresh();
    if (auto* cell = m_pm.FindControl<CLabelUI>(L"main_status_push")) {
        const PushLinkStatus link = push->GetPushLinkStatus();
        const std::wstring text = link.connected ? L"消息推送：已连接"
                                                 : L"消息推送：重连中（自 " + ClockText(link.since_ms) + L"）";
        SetStripCell(cell, text, !link.connected);
    }
    auto* cells = m_pm.FindControl<CContainerUI>(L"main_status_printers");
    auto* more = m_pm.FindControl<CContainerUI>(L"main_status_more");
    CControlUI* box = m_pm.FindControl(L"main_status_box");
    if (!cells || !more || !box) return;
    const std::shared_ptr<const EngineSnapshot> snapshot = push->GetPrintSnapshot();
    std::vector<PrintTargetStatus> printers = snapshot->printers;
    // The receipt printer leads, then the kitchen printers.
    std::stable_partition(printers.begin(), printers.end(),
                          [](const PrintTargetStatus& printer) { return printer.target == "shouyin"; });
    // Without its journal the client cannot resume or de-duplicate across
    // restarts: the cashier is told, last in the strip.
    const bool journal_down = !snapshot->journal_usable;
    // The printers go on the first line while they fit there, the rest on a
    // second; where even two lines are short the cells say less (the rest
    // is in their tooltips). The second line, once there, stays until all fit
    // on one with room to spare, so that it does not come and go as a
    // state's words grow and shrink.
    RECT client{};
    ::GetClientRect(m_pm.GetPaintWindow(), &client);
    const int width = client.right - client.left;
    const bool two = box->GetFixedHeight() == kTwoLines;
    const int padding = cells->GetChildPadding();
    std::vector<StripCell> strip;
    std::size_t first = 0;
    for (int detail = 0; detail <= kTightest; ++detail) {
        strip.clear();
        for (const PrintTargetStatus& printer : printers) {
            const std::wstring text = PrinterStripText(printer, detail);
            strip.push_back(StripCell{text, PrinterToolTip(printer), PrinterAlert(printer), TextWidth(text)});
        }
        if (journal_down) {
            const std::wstring text = L"打印记录不可用";
            strip.push_back(StripCell{text, L"", true, TextWidth(text)});
        }
        first = CellsThatFit(strip, 0, width - kFirstLineTaken - (two ? kHysteresis : 0), padding);
        if (first == strip.size() || CellsThatFit(strip, first, width - kSecondLineTaken, padding) == strip.size()) {
            break;
        }
    }
    FillStripLine(cells, strip, 0, first);
    FillStripLine(more, strip, first, strip.size());
    more->SetVisible(first < strip.size());
    box->SetFixedHeight(first < strip.size() ? kTwoLines : kOneLine);
    m_cards.SetStripHeight(box->GetFixedHeight() + 1);
    m_history.OnSnapshotChanged();
}
