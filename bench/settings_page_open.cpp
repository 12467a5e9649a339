// Opening the settings page with 10 kitchen printers and 30 goods categories:
// the main window fills the page (the category fetch answered by vendor-sim on
// loopback), then a click on the settings tab until the page is drawn.
// Needs a display (bench/settings_page_open.sh runs it under Xvfb).
#include <QApplication>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "print/engine/printengine_host.h"
#include "push/cmessagepush_registry.h"
#include "support/log_capture.h"
#include "support/ui/uitestseam.h"
#include "ui_bench_support.h"
#include "ui/windows/cmainwnd.h"

namespace {

using uibench::Clock;
using uibench::Ms;
using uibench::PaintWatch;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    const int runs = std::getenv("RUNS") ? std::atoi(std::getenv("RUNS")) : 15;
    LogCapture log;
    vendorsim::VendorSim sim;
    std::vector<vendorsim::GoodsType> types;
    for (int i = 1; i <= 30; ++i) types.push_back({std::to_string(100 + i), "分类" + std::to_string(i)});
    sim.book().SetGoodsTypes(types);
    CQuorvinHttpClient::GlobalInit();
    uibench::Session::UseSim(sim);
    for (int i = 0; i < 10; ++i) {
        AddChufangPrinter(std::to_string(1716000000 + i), "厨房" + std::to_string(i), "10.0.0." + std::to_string(i + 2),
                          i % 2 ? "80" : "58", "0", "1", "101,105," + std::to_string(110 + i), i == 9);
    }
    if (!CPaintManagerUI::IsAvailable()) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }

    PrintEngineHost engine;
    std::vector<double> fill, draw;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point created = Clock::now();
        auto* main = new CMainWnd();
        HWND hWnd = main->Create(nullptr, L"Quorvin收银软件", UI_WNDSTYLE_FRAME, 0, 0, 0, 1366, 768);
        // The rows are there at once; their category names come with the answer.
        uibench::UntilAnswered();
        fill.push_back(Ms(Clock::now() - created));
        UiTest::ProcessEvents();
        CPaintManagerUI& pm = *UiTest::ManagerOf(hWnd);
        auto* list = pm.FindControl<CContainerUI>(L"setting_chufang_printer_list");
        if (!list || list->GetCount() != 10) {
            std::fprintf(stderr, "the page shows %d printers, not 10\n", list ? list->GetCount() : -1);
            return 1;
        }
        // The only window on screen is the main window: its next paint is the page drawn.
        PaintWatch watch;
        QApplication::instance()->installEventFilter(&watch);
        const Clock::time_point clicked = Clock::now();
        UiTest::Click(pm, L"main_setting");
        UiTest::Click(pm, L"setting_chufang_printer_switch");
        UiTest::WaitFor([&watch] { return watch.painted; }, 5000);
        draw.push_back(Ms(Clock::now() - clicked));
        QApplication::instance()->removeEventFilter(&watch);
        DestroyWindow(hWnd);
        UiTest::ProcessEvents();
        StopAllMessagePush(std::chrono::seconds(5));
        windowrequests::WaitAll(std::chrono::seconds(10));
    }
    std::printf("settings page, 10 kitchen printers, 30 categories, %d runs\n", runs);
    std::printf("  window created and page filled (category fetch on loopback): median %.1f ms, max %.1f ms\n",
                Median(fill), *std::max_element(fill.begin(), fill.end()));
    std::printf("  click on the settings tab to page drawn:                      median %.1f ms, max %.1f ms\n",
                Median(draw), *std::max_element(draw.begin(), draw.end()));
    CPaintManagerUI::Term();
    CQuorvinHttpClient::GlobalCleanup();
    return 0;
}
