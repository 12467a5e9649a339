// The live workspace under pushed orders, against the vendor simulator on
// loopback: the time from a push frame to the new-order pop-up drawn with
// its card; the UI thread's frame time (event processing plus a repaint)
// while 200 orders arrive in one second; the resident memory after 1,000
// orders. Run it on a display (bench/live_workspace_bench.sh starts Xvfb).
#include <atomic>
#include <thread>

#include "helper/cdovatrekstring.h"
#include "network/cmessagepush_registry.h"
#include "platform/ui/uiapp_qt.h"
#include "platform/ui/windowhost_qt.h"
#include "ui_bench_support.h"
#include "wnd/cmainwnd.h"

using uibench::Clock;
using uibench::Ms;

namespace {

// The pop-up's card list; null while there is no pop-up.
CContainerUI* PopupCards(CWindowHost** host) {
    for (HWND hWnd : GetTopLevelWindows()) {
        CWindowHost* candidate = uiapp::HostOf(hWnd);
        CPaintManagerUI* pm = candidate ? candidate->Manager() : nullptr;
        auto* cards = pm ? pm->FindControl<CContainerUI>(L"new_order_notice_list") : nullptr;
        if (cards) {
            *host = candidate;
            return cards;
        }
    }
    return nullptr;
}

// Orders the pop-up counts: its title says "新订单（N）", or "新订单" for one.
int Unseen() {
    CWindowHost* host = nullptr;
    CContainerUI* cards = PopupCards(&host);
    if (!cards || cards->GetCount() == 0) return 0;
    const std::wstring title = host->Manager()->FindControl(L"new_order_notice_title")->GetText();
    const std::size_t open = title.find(L'（');
    return open == std::wstring::npos ? 1 : std::stoi(title.substr(open + 1));
}

// Pushes `count` orders spread evenly over `span` from a thread of its own.
std::thread PushSpread(vendorsim::VendorSim& sim, int count, std::chrono::milliseconds span,
                       std::atomic<bool>& done) {
    return std::thread([&sim, count, span, &done] {
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i) {
            std::this_thread::sleep_until(start + span * i / count);
            sim.PushNewOrder();
        }
        done = true;
    });
}

}  // namespace

int main() {
    const int runs = getenv("RUNS") ? std::max(2, atoi(getenv("RUNS"))) : 30;
    uibench::Session session;
    {
        vendorsim::VendorSim sim;
        uibench::Session::UseSim(sim);
        // The pop-up and the list are measured, not the printers or the sound.
        SetParam("setting_is_new_waimai_dialog", "1", false);
        SetParam("setting_is_new_waimai_voice", "0", false);
        SetParam("setting_is_new_waimai_autoconfirm", "0", false);
        SetParam("setting_is_new_waimai_printer", "0", false);
        SetParam("setting_is_new_waimai_chufang_printer", "0", false);
        sim.book().Clear();

        auto* wnd = new CMainWnd();
        HWND hWnd = wnd->Create(nullptr, L"Quorvin收银软件", UI_WNDSTYLE_FRAME, 0, 0, 1024, 768);
        if (!hWnd) {
            std::fprintf(stderr, "no display\n");
            return 1;
        }
        ::ShowWindow(hWnd, SW_SHOWMAXIMIZED);
        if (!sim.push().WaitForClients(1, std::chrono::seconds(10))) {
            std::fprintf(stderr, "the dispatcher did not connect\n");
            return 1;
        }
        uibench::RunEvents(500);
        uibench::UntilAnswered();
        CWindowHost* main = uiapp::HostOf(hWnd);
        const long rssStart = uibench::ResidentKiB();

        std::vector<double> toPopup;
        for (int i = 0; i < runs; ++i) {
            const int before = Unseen();
            const auto start = Clock::now();
            sim.PushNewOrder();
            while (Unseen() == before) QApplication::processEvents(QEventLoop::AllEvents, 1);
            CWindowHost* popup = nullptr;
            PopupCards(&popup);
            popup->repaint();
            toPopup.push_back(Ms(Clock::now() - start));
            uibench::UntilAnswered();
        }
        uibench::Report("push frame -> pop-up card drawn", toPopup);

        // 200 orders in one second: every frame of the UI thread meanwhile.
        std::atomic<bool> pushed{false};
        const int cardsBefore = Unseen();
        std::vector<double> frames;
        std::thread pusher = PushSpread(sim, 200, std::chrono::seconds(1), pushed);
        const auto burst = Clock::now();
        while (!pushed || Unseen() < cardsBefore + 200) {
            const auto start = Clock::now();
            QApplication::processEvents(QEventLoop::AllEvents);
            main->repaint();
            frames.push_back(Ms(Clock::now() - start));
            if (Clock::now() - burst > std::chrono::seconds(60)) break;
        }
        pusher.join();
        std::printf("200 orders in 1 s: all %d orders shown after %.0f ms\n", Unseen() - cardsBefore,
                    Ms(Clock::now() - burst));
        uibench::Report("UI frame (events + repaint) during the burst", frames);
        uibench::UntilAnswered();

        // Up to 1,000 orders in all, 200 a second, nobody dismissing a card.
        const int rest = 1000 - Unseen();
        pushed = false;
        pusher = PushSpread(sim, rest, std::chrono::milliseconds(rest * 5), pushed);
        while (!pushed || Unseen() < 1000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            main->repaint();
        }
        pusher.join();
        uibench::UntilAnswered();
        uibench::RunEvents(500);
        CWindowHost* popup = nullptr;
    std::printf("resident memory: %ld KiB with the window open, %ld KiB after 1,000 orders (%d counted, %d cards)\n",
                rssStart, uibench::ResidentKiB(), Unseen(), PopupCards(&popup)->GetCount());

        ::DestroyWindow(hWnd);
        uibench::RunEvents(50);
        CPaintManagerUI::Term();
        StopAllMessagePush(std::chrono::seconds(3));
        windowrequests::WaitAll(std::chrono::seconds(10));
    }
    return 0;
}
