#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "print/journal/orderbook.h"
#include "api/todaylists.h"
#include "platform/ui/uilib.h"

class OrderListUI;

// The search box above the order lists: what is typed is looked up in the
// order book at once, then, after a pause in the typing, in today's pages of
// the server's seven lists (in the background lane); the list shows what
// was found until the box is cleared or another list is chosen.
class OrderSearchBox {
public:
    // How long the server's pages read for one search serve the next ones.
    static constexpr std::chrono::seconds kScanFresh{30};
    // The pause in typing before the server is asked.
    static constexpr UINT kTypingPauseMs = 300;

    OrderSearchBox(CPaintManagerUI& pm, std::function<OrderListUI*()> list);

    // "textchanged" of "waimai_order_search".
    void OnTextChanged();
    // The search timer of the window elapsed.
    void OnTimer();
    // Back to the list: ×, Escape in the box, or another list chosen.
    // `refresh`: fetch the list the tab shows.
    void Clear(bool refresh);
    // Ctrl+F: the box takes the keyboard.
    void Focus();
    bool HasFocus() const;
    bool Active() const;

private:
    // Looks the text up in the book; the server follows unless its pages
    // are fresh. `rescan`: read the server's pages again whatever their age.
    void Run(bool rescan);
    void Scan();
    void Show();
    HWND Window() const;

    CPaintManagerUI& m_pm;
    std::function<OrderListUI*()> m_list;
    std::string m_typed;
    OrderSearch m_search;
    // Counts the texts searched: answers for an earlier one are dropped.
    unsigned m_generation = 0;
    std::vector<BookOrder> m_inBook;
    std::shared_ptr<const TodayLists> m_scanned;
    std::chrono::steady_clock::time_point m_scannedAt;
    bool m_scanning = false;
};
