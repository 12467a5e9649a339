// Workspace timings: a click on a list option until the page of rows is
// painted (with the vendor simulator answering on loopback), the same page
// drawn from an answer already received (the network taken out), and a click
// on a row's detail button until the detail page is painted. Prints the
// median and the 99th percentile of each over RUNS clicks (default 50).
// Run it on a display (bench/workspace.sh starts Xvfb).
#include "print/engine/printengine_host.h"
#include "ui/controls/orderlistui.h"
#include "helper/cdovatrekstring.h"
#include "push/cmessagepush_registry.h"
#include "platform/ui/uiapp_qt.h"
#include "platform/ui/windowhost_qt.h"
#include "ui_bench_support.h"
#include "ui/windows/cmainwnd.h"

using uibench::Clock;
using uibench::Ms;

int main() {
    const int runs = getenv("RUNS") ? std::max(2, atoi(getenv("RUNS"))) : 50;
    uibench::Session session;
    int status = 0;
    {
        vendorsim::VendorSim sim;
        uibench::Session::UseSim(sim);
        // Reprints and new orders are not what is measured here.
        SetParam("setting_is_new_waimai_printer", "0", false);
        SetParam("setting_is_new_waimai_chufang_printer", "0", false);
        SetParam("setting_is_new_waimai_dialog", "0", false);

        PrintEngineHost engine;
        auto* wnd = new CMainWnd();
        HWND hWnd = wnd->Create(nullptr, L"Quorvin收银软件", UI_WNDSTYLE_FRAME, 0, 0, 1024, 768);
        if (!hWnd) {
            std::fprintf(stderr, "no display\n");
            return 1;
        }
        ::ShowWindow(hWnd, SW_SHOWMAXIMIZED);
        uibench::RunEvents(500);
        uibench::UntilAnswered();
        CWindowHost* host = uiapp::HostOf(hWnd);
        CPaintManagerUI& pm = *host->Manager();
        auto* list = pm.FindControl<OrderListUI>(L"orderlist");

        // Two lists of more than 20 orders, chosen in turn.
        const wchar_t* const options[] = {L"waimai_success_switch", L"waimai_open_switch"};
        std::vector<double> listClicks;
        for (int i = 0; i < runs; ++i) {
            CControlUI* option = pm.FindControl(options[i % 2]);
            pm.EnsureLayout();
            const auto start = Clock::now();
            uibench::ClickAt(host, option);
            uibench::UntilAnswered();
            host->repaint();
            listClicks.push_back(Ms(Clock::now() - start));
            if (list->GetCount() != 20) {
                std::fprintf(stderr, "expected 20 rows, got %d\n", list->GetCount());
                status = 1;
            }
        }

        std::string answer;
        CQuorvinHttpClient::RequestOld("/waimaiorder/getopenlist", {{"page", "1"}}, answer);
        std::vector<double> drawOnly;
        for (int i = 0; i < runs; ++i) {
            const auto start = Clock::now();
            list->ShowAnswer(answer);
            host->repaint();
            drawOnly.push_back(Ms(Clock::now() - start));
        }

        std::vector<double> detail;
        for (int i = 0; i < runs; ++i) {
            pm.EnsureLayout();
            auto* row = static_cast<CContainerUI*>(list->GetItemAt(i % list->GetCount()));
            const auto start = Clock::now();
            uibench::ClickAt(host, row->FindSubControl(L"waimai_order_list_info"));
            uibench::UntilAnswered();
            host->repaint();
            detail.push_back(Ms(Clock::now() - start));
            pm.EnsureLayout();
            uibench::ClickAt(host, pm.FindControl(L"waimai_order_info_page_return"));
            uibench::UntilAnswered();
        }

        uibench::Report("list option click -> 20 rows painted (loopback)", listClicks);
        uibench::Report("list answer -> 20 rows painted (no network)", drawOnly);
        uibench::Report("detail button click -> detail page painted", detail);
        ::DestroyWindow(hWnd);
        uibench::RunEvents(50);
        CPaintManagerUI::Term();
        StopAllMessagePush(std::chrono::seconds(3));
        windowrequests::WaitAll(std::chrono::seconds(10));
    }
    return status;
}
