// The UI thread while the cashier presses 打印 during a burst of pushed
// orders: 200 orders pushed in one second against vendor-sim, printed on a
// FIFO receipt printer and a loopback kitchen printer, while the detail
// page's 打印 (everything) is pressed every 25 ms through the window's own
// input path. Reports the UI thread's longest stall: the longest one event
// took on its own (time in the events a nested loop inside it handled is
// theirs), during the presses and over the whole burst. Run it on a display
// (bench/print_stall.sh starts Xvfb).
#include <atomic>
#include <thread>

#if __has_include("print/engine/printengine_host.h")
#include "print/engine/printengine_host.h"
#define QV_ENGINE_HOST 1
#endif
#include "escposview/fifo_printer.h"
#include "escposview/kitchen_printer.h"
#include "platform/os/usb_printer.h"
#include "platform/ui/uiapp_qt.h"
#include "platform/ui/windowhost_qt.h"
#include "print/layout/cposprinter.h"
#include "print/settings/chufangprinter.h"
#include "push/cmessagepush_registry.h"
#include "support/bench_world.h"
#include "support/ui/uitestseam.h"
#include "ui/controls/orderlistui.h"
#include "ui/controls/waimaiorderitemui.h"
#include "ui/windows/cmainwnd.h"
#include "ui/windows/handprint.h"
#include "ui/windows/slipguard.h"
#include "ui_bench_support.h"

using uibench::Clock;
using uibench::Ms;

namespace {

// Times each event's own handling on the UI thread.
class TimedApp : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        m_open.push_back({Clock::now(), Clock::duration::zero()});
        const bool handled = QApplication::notify(receiver, event);
        const Open done = m_open.back();
        m_open.pop_back();
        const Clock::duration total = Clock::now() - done.start;
        if (!m_open.empty()) m_open.back().nested += total;
        const double own = Ms(total - done.nested);
        if (measuring) longest = std::max(longest, own);
        if (pressing) longest_pressing = std::max(longest_pressing, own);
        return handled;
    }

    bool measuring = false;
    bool pressing = false;
    double longest = 0;
    double longest_pressing = 0;

private:
    struct Open {
        Clock::time_point start;
        Clock::duration nested;
    };
    std::vector<Open> m_open;
};

}  // namespace

int main(int argc, char** argv) {
    TimedApp app(argc, argv);
    // What the printer code writes to the standard output goes nowhere.
    std::FILE* report = OpenBenchReport();
    if (!report) return 1;
    uibench::Session session;
    int status = 0;
    {
        vendorsim::VendorSim sim;
        uibench::Session::UseSim(sim);
        SetParam("setting_is_new_waimai_dialog", "0", false);
        SetParam("setting_is_new_waimai_voice", "0", false);
        SetParam("setting_is_new_waimai_autoconfirm", "0", false);
        SetParam("setting_is_new_waimai_printer", "1", false);
        SetParam("setting_is_new_waimai_chufang_printer", "1", false);
        HandPrintRepeatGuard::SetWindow(std::chrono::milliseconds(0));
        SetSlipWindow(std::chrono::milliseconds(0));
        const std::string base = GetDataDir();
        std::filesystem::create_directories(base + "/sys/lp0");
        std::filesystem::create_directories(base + "/dev");
        qv::os::OverrideUsbPaths(base + "/sys", base + "/dev");
        qv::escposview::FifoPrinter usb(base + "/dev/lp0");
        qv::escposview::KitchenPrinter kitchen("127.0.0.2", 0);
        CPosPrinter::SetChufangPort(kitchen.Port());
        AddChufangPrinter("1700000000", "热菜", "127.0.0.2", "80", "0", "0", "", false);
        sim.book().Clear();
        sim.book().CreateNewOrder();

#ifdef QV_ENGINE_HOST
        PrintEngineHost engine;
#endif
        auto* wnd = new CMainWnd();
        HWND hWnd = wnd->Create(nullptr, L"Quorvin收银软件", UI_WNDSTYLE_FRAME, 0, 0, 1366, 768);
        if (!hWnd) {
            std::fprintf(stderr, "no display\n");
            return 1;
        }
        ::ShowWindow(hWnd, SW_SHOWMAXIMIZED);
        if (!sim.push().WaitForClients(1, std::chrono::seconds(10))) {
            std::fprintf(stderr, "the dispatcher did not connect\n");
            return 1;
        }
        uibench::RunEvents(1000);
        uibench::UntilAnswered();
        CPaintManagerUI& pm = *UiTest::ManagerOf(hWnd);
        CWindowHost* host = uiapp::HostOf(hWnd);
        // The detail page of the one order, filled: its 打印 prints what it shows.
        auto* list = pm.FindControl<OrderListUI>(L"orderlist");
        auto* row = list ? dynamic_cast<CWaimaiOrderItemUI*>(list->GetItemAt(0)) : nullptr;
        if (!row || !UiTest::Click(row->FindSubControl(L"waimai_order_list_info"))) {
            std::fprintf(stderr, "no order to open\n");
            return 1;
        }
        uibench::UntilAnswered();
        uibench::RunEvents(300);

        std::atomic<int> pushed{0};
        std::thread pusher([&] {
            const auto start = Clock::now();
            for (int i = 0; i < 200; ++i) {
                std::this_thread::sleep_until(start + i * std::chrono::milliseconds(5));
                sim.PushNewOrder();
                ++pushed;
            }
        });
        std::vector<double> presses;
        auto next_press = Clock::now();
        app.measuring = true;
        const auto end = Clock::now() + std::chrono::seconds(3);
        while (Clock::now() < end) {
            if (Clock::now() >= next_press && pushed < 200) {
                UiTest::AnswerNextMenu(static_cast<UINT>(HandPrintChoice::kAll));
                const auto start = Clock::now();
                app.pressing = true;
                UiTest::Click(pm, L"waimai_order_info_page_print");
                app.pressing = false;
                presses.push_back(Ms(Clock::now() - start));
                next_press = Clock::now() + std::chrono::milliseconds(25);
            }
            QApplication::processEvents(QEventLoop::AllEvents);
            host->repaint();
        }
        app.measuring = false;
        pusher.join();
        std::fprintf(report,
                     "打印 pressed %zu times during 200 orders in 1 s: the UI thread's longest stall %.2f ms while "
                     "pressing, %.2f ms over the burst (a press with what ran inside it: median %.2f ms)\n",
                     presses.size(), app.longest_pressing, app.longest, uibench::Percentile(presses, 0.5));
        if (presses.empty()) status = 1;

        ::DestroyWindow(hWnd);
        uibench::RunEvents(50);
        StopAllMessagePush(std::chrono::seconds(5));
        windowrequests::WaitAll(std::chrono::seconds(10));
        usb.Stop();
        kitchen.Stop();
    }
    CPaintManagerUI::Term();
    std::fclose(report);
    return status;
}
