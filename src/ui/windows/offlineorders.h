#pragma once
#include <functional>
#include <string>

#include "platform/ui/uilib.h"

class OrderListUI;

// "查看本地记录": while the vendor cannot be reached, today's orders from the
// order book in the list's place, newest first, twenty to a page, each with
// its state as last seen and when. Their actions wait for the server; print
// and details work from the book. The server is asked again every few
// seconds, and the list it answers comes back by itself.
class OfflineOrders {
public:
    // How often the server is asked again (10 s); tests shorten it.
    static void SetProbeInterval(UINT ms);

    OfflineOrders(CPaintManagerUI& pm, std::function<OrderListUI*()> list);

    void Show();
    bool Active() const { return m_active; }
    // Back to the server's list; `refresh` fetches it.
    void Leave(bool refresh);
    void LastPage();
    void NextPage();
    // The probe timer of the window elapsed.
    void OnTimer();

private:
    void Load();
    void Probe();
    HWND Window() const { return m_pm.GetPaintWindow(); }

    CPaintManagerUI& m_pm;
    std::function<OrderListUI*()> m_list;
    bool m_active = false;
    bool m_probing = false;
    int m_page = 0;
    int m_count = 0;
    // Counts the views: a late answer for an earlier one is dropped.
    unsigned m_view = 0;
};
