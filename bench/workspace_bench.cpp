// Workspace timings: a click on a list option until the page of rows is
// painted (with the vendor simulator answering on loopback), the same page
// drawn from an answer already received (the network taken out), and a click
// on a row's detail button until the detail page is painted. Prints the
// median and the 99th percentile of each over RUNS clicks (default 50).
// Run it on a display (bench/workspace.sh starts Xvfb).
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "appconfig.h"
#include "control/orderlistui.h"
#include "helper/cdovatrekstring.h"
#include "loginit.h"
#include "network/cmessagepush_registry.h"
#include "network/cquorvinhttpclient.h"
#include "params.h"
#include "platform/os/paths.h"
#include "platform/ui/uiapp_qt.h"
#include "platform/ui/uilib.h"
#include "platform/ui/windowhost_qt.h"
#include "vendorsim/vendor_sim.h"
#include "wnd/cmainwnd.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double p99 = ms[std::min(ms.size() - 1, static_cast<std::size_t>(ms.size() * 0.99))];
    std::printf("%-52s median %7.2f ms   p99 %7.2f ms   (%zu runs)\n", what, median, p99, ms.size());
}

// A left click at the control's centre, through the window's own input path.
void ClickAt(QWidget* host, CControlUI* control) {
    const RECT& rc = control->GetPos();
    const QPointF local((rc.left + rc.right) / 2.0, (rc.top + rc.bottom) / 2.0);
    const QPointF global = host->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(host, &release);
}

void Settle(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main() {
    const int runs = getenv("RUNS") ? std::max(2, atoi(getenv("RUNS"))) : 50;
    char pattern[] = "/tmp/qv-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string base = pattern;
    qv::os::OverrideExecutableDir(base);
    setenv("XDG_DATA_HOME", (base + "/userdata").c_str(), 1);

    // Logged as the client logs: every request writes its lines.
    CLogInit log_init;
    log_init.Init();
    CQuorvinHttpClient::GlobalInit();
    int status = 0;
    {
        vendorsim::VendorSim sim;
        setenv("no_proxy", "127.0.0.1", 1);
        setenv("QV_OLD_BASE_URL", sim.base_url().c_str(), 1);
        setenv("QV_NEW_BASE_URL", sim.base_url().c_str(), 1);
        setenv("QV_CA_BUNDLE", sim.ca_file().c_str(), 1);
        setenv("QV_PUSH_HOST", "127.0.0.1", 1);
        setenv("QV_PUSH_PORT", std::to_string(sim.push_port()).c_str(), 1);
        LoadAppConfig();
        LoadParams();
        // Reprints and new orders are not what is measured here.
        SetParam("setting_is_new_waimai_printer", "0", false);
        SetParam("setting_is_new_waimai_chufang_printer", "0", false);
        SetCurrentUser(vendorsim::kDefaultUsername, vendorsim::kDefaultPassword);
        CQuorvinHttpClient::SetAccount(vendorsim::kDefaultUsername, vendorsim::kDefaultPassword);

        CPaintManagerUI::SetInstance(GetModuleHandle(nullptr));
        CPaintManagerUI::SetResourcePath(CDovatrekString::Utf8ToUnicode(QV_SOURCE_DIR "/skin"));
        auto* wnd = new CMainWnd();
        HWND hWnd = wnd->Create(nullptr, L"Quorvin收银软件", UI_WNDSTYLE_FRAME, 0, 0, 1024, 768);
        if (!hWnd) {
            std::fprintf(stderr, "no display\n");
            return 1;
        }
        ::ShowWindow(hWnd, SW_SHOWMAXIMIZED);
        Settle(500);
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
            ClickAt(host, option);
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
            ClickAt(host, row->FindSubControl(L"waimai_order_list_info"));
            host->repaint();
            detail.push_back(Ms(Clock::now() - start));
            // A second click right after an order request is dropped on purpose.
            Settle(300);
            pm.EnsureLayout();
            ClickAt(host, pm.FindControl(L"waimai_order_info_page_return"));
            Settle(20);
        }

        Report("list option click -> 20 rows painted (loopback)", listClicks);
        Report("list answer -> 20 rows painted (no network)", drawOnly);
        Report("detail button click -> detail page painted", detail);
        ::DestroyWindow(hWnd);
        Settle(50);
        CPaintManagerUI::Term();
        StopAllMessagePush(std::chrono::seconds(3));
    }
    CQuorvinHttpClient::GlobalCleanup();
    std::filesystem::remove_all(base);
    return status;
}
