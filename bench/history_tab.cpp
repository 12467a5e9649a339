// The print history tab with a long day in the journal: N entries today
// (argument, default 10000). Measures, on the UI thread (this thread):
//  - the main window's creation (the dispatcher starts inside it);
//  - a click on the history tab to the page drawn, first and again;
//  - a click on "更多" to the longer page drawn, where the page has one;
//  - the UI thread's CPU with the tab open and nothing happening for IDLE_S
//    seconds (default 10), and resident memory before and after; then the
//    same idle time on the order list, for comparison.
// Needs a display (bench/history_tab.sh runs it under Xvfb).
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "print/engine/printengine_host.h"
#include "base/loginit.h"
#include "push/cmessagepush_registry.h"
#include "support/ui/uitestseam.h"
#include "print/journal/printjournal.h"
#include "ui_bench_support.h"
#include "ui/windows/cmainwnd.h"

namespace {

using uibench::Clock;
using uibench::Ms;
using uibench::PaintWatch;

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// `count` finished entries, all of today, written as one transaction.
bool SeedJournal(int count) {
    const std::int64_t now = JournalNowMs();
    {
        CPrintJournal journal;
        if (!journal.Open(now, 7LL * 24 * 3600 * 1000)) return false;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open((GetDataDir() + "/db/pos.db").c_str(), &db) != SQLITE_OK) return false;
    time_t t = time(nullptr);
    tm local{};
    localtime_r(&t, &local);
    const std::int64_t since_midnight = (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 1000LL;
    const std::int64_t step = std::max<std::int64_t>(1, std::min<std::int64_t>(20000, since_midnight / count));
    sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO pos_print_journal(order_id,order_no,target,state,source,attempts,created_ms,"
                       "updated_ms,note,account) VALUES(?,?,?,?,'push',1,?,?,?,'shop01');",
                       -1, &stmt, nullptr);
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(900000 + i / 2);
        const std::string no = "2026" + std::to_string(10000000 + i / 2);
        const bool failed = i % 20 == 0;
        const std::int64_t at = now - (count - i) * step;
        sqlite3_bind_text(stmt, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, no.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, i % 2 ? "chufang:1716000001" : "shouyin", -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 4, failed ? "failed" : "printed", -1, SQLITE_STATIC);
        sqlite3_bind_int64(stmt, 5, at);
        sqlite3_bind_int64(stmt, 6, at + 500);
        sqlite3_bind_text(stmt, 7, failed ? kFailGaveUp : "", -1, SQLITE_STATIC);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    const bool ok = sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Clicks the control and runs the events until the window has painted.
double ClickUntilPainted(CPaintManagerUI& pm, const wchar_t* name, double* cpu_ms = nullptr) {
    PaintWatch watch;
    QApplication::instance()->installEventFilter(&watch);
    const double cpu = ThreadCpuMs();
    const Clock::time_point clicked = Clock::now();
    UiTest::Click(pm, name);
    UiTest::WaitFor([&watch] { return watch.painted; }, 10000);
    const double ms = Ms(Clock::now() - clicked);
    if (cpu_ms) *cpu_ms = ThreadCpuMs() - cpu;
    QApplication::instance()->removeEventFilter(&watch);
    return ms;
}

// Runs the event loop asleep between events, as the client's own loop does.
void Idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int entries = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int idle_s = std::getenv("IDLE_S") ? std::atoi(std::getenv("IDLE_S")) : 10;
    uibench::Session session;
    vendorsim::VendorSim sim;
    uibench::Session::UseSim(sim);
    if (!CPaintManagerUI::IsAvailable()) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    if (!SeedJournal(entries)) {
        std::fprintf(stderr, "the journal could not be seeded\n");
        return 1;
    }

    // The process's print engine, opened on the seeded journal.
    PrintEngineHost engine;
    const double create_cpu = ThreadCpuMs();
    const Clock::time_point created = Clock::now();
    auto* main = new CMainWnd();
    HWND hWnd = main->Create(nullptr, L"Quorvin收银软件", UI_WNDSTYLE_FRAME, 0, 0, 0, 1366, 768);
    const double create_ms = Ms(Clock::now() - created);
    const double create_cpu_ms = ThreadCpuMs() - create_cpu;
    ::ShowWindow(hWnd, SW_SHOW);
    // The first list, the push link and its recovery settle first.
    uibench::UntilAnswered();
    uibench::RunEvents(2000);
    CPaintManagerUI& pm = *UiTest::ManagerOf(hWnd);

    double first_cpu = 0;
    const double first = ClickUntilPainted(pm, L"main_history", &first_cpu);
    auto* list = pm.FindControl<CContainerUI>(L"print_history_list");
    const int rows = list ? list->GetCount() : -1;
    std::vector<double> again;
    for (int i = 0; i < 5; ++i) {
        ClickUntilPainted(pm, L"main_waimai");
        uibench::RunEvents(50);
        again.push_back(ClickUntilPainted(pm, L"main_history"));
    }
    double more = -1;
    int more_rows = -1;
    if (CControlUI* bar = pm.FindControl(L"print_history_more_bar"); bar && bar->IsVisible()) {
        more = ClickUntilPainted(pm, L"print_history_more");
        more_rows = list->GetCount();
        // Back to one page, as the cashier finds it on the next visit.
        ClickUntilPainted(pm, L"main_waimai");
        ClickUntilPainted(pm, L"main_history");
    }

    uibench::RunEvents(300);
    const long rss_open = uibench::ResidentKiB();
    const double idle_cpu = ThreadCpuMs();
    const Clock::time_point idle_start = Clock::now();
    Idle(idle_s * 1000);
    const double idle_ms = Ms(Clock::now() - idle_start);
    const double idle_cpu_ms = ThreadCpuMs() - idle_cpu;
    const long rss_idle = uibench::ResidentKiB();
    // The same time on the order list, for what the window costs without the history.
    ClickUntilPainted(pm, L"main_waimai");
    uibench::RunEvents(300);
    const double list_cpu = ThreadCpuMs();
    const Clock::time_point list_start = Clock::now();
    Idle(idle_s * 1000);
    const double list_pct = 100.0 * (ThreadCpuMs() - list_cpu) / Ms(Clock::now() - list_start);

    std::printf("print history tab, %d journal entries today (%d rows shown)\n", entries, rows);
    std::printf("  main window created (dispatcher started inside):  %7.1f ms wall, %7.1f ms UI-thread CPU\n",
                create_ms, create_cpu_ms);
    std::printf("  history tab clicked -> drawn, first:              %7.1f ms wall, %7.1f ms UI-thread CPU\n", first,
                first_cpu);
    std::printf("  history tab clicked -> drawn, again (median of 5): %6.1f ms\n", Median(again));
    if (more >= 0) std::printf("  \"更多\" clicked -> %d rows drawn:                 %7.1f ms\n", more_rows, more);
    std::printf("  idle %.0f s with the tab open: UI thread %.3f %% of a core (%.3f %% on the order list)\n",
                idle_ms / 1000, 100.0 * idle_cpu_ms / idle_ms, list_pct);
    std::printf("  resident memory: %ld KiB at open, %ld KiB after the idle time (%+ld KiB)\n", rss_open, rss_idle,
                rss_idle - rss_open);

    DestroyWindow(hWnd);
    UiTest::ProcessEvents();
    StopAllMessagePush(std::chrono::seconds(5));
    windowrequests::WaitAll(std::chrono::seconds(10));
    CPaintManagerUI::Term();
    return 0;
}
