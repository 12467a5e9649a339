// The live workspace under pushed orders, against the vendor simulator on
// loopback: the time from a push frame to the new-order pop-up drawn with
// its card; the UI thread's frame time (event processing plus a repaint)
// while 200 orders arrive in one second; the resident memory after those
// 230 orders. Each waits for the cards it counts to be drawn, and the whole
// run gives up after LIMIT_SECONDS (150) saying how far it came. Run it on
// a display (bench/live_workspace_bench.sh starts Xvfb).
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "print/engine/printengine_host.h"
#include "helper/cdovatrekstring.h"
#include "push/cmessagepush_registry.h"
#include "platform/ui/uiapp_qt.h"
#include "platform/ui/windowhost_qt.h"
#include "ui_bench_support.h"
#include "ui/windows/cmainwnd.h"

using uibench::Clock;
using uibench::Ms;

namespace {

// The pop-up keeps the newest 20 cards.
constexpr std::size_t kCardsKept = 20;
// The push link's flood guard counts the orders of the last minute.
constexpr auto kPushWindow = std::chrono::seconds(61);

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

// The orders whose cards have been drawn in the pop-up. The pop-up keeps only
// its newest cards, so they are looked at after every frame, and each order
// counts once, when its card was first on screen.
class DrawnCards {
public:
    // Repaints the pop-up, if there is one, and notes the cards it drew.
    void Look() {
        CWindowHost* host = nullptr;
        CContainerUI* cards = PopupCards(&host);
        if (!cards) return;
        host->repaint();
        for (int i = 0; i < cards->GetCount(); ++i) m_drawn.insert(cards->GetItemAt(i)->GetUserData());
    }
    bool Drawn(const std::string& id) const { return m_drawn.count(CDovatrekString::Utf8ToUnicode(id)) > 0; }
    std::size_t Count() const { return m_drawn.size(); }

private:
    std::unordered_set<std::wstring> m_drawn;
};

// A bench that waits for what never comes stops at its time limit and says so.
class Limit {
public:
    explicit Limit(std::chrono::seconds total) : m_end(Clock::now() + total), m_total(total) {}
    bool Passed() const { return Clock::now() > m_end; }
    long Seconds() const { return static_cast<long>(m_total.count()); }

private:
    Clock::time_point m_end;
    std::chrono::seconds m_total;
};

// Orders pushed from a thread of its own, `count` spread evenly over `span`.
class Pusher {
public:
    Pusher(vendorsim::VendorSim& sim, int count, std::chrono::milliseconds span)
        : m_thread([this, &sim, count, span] {
              const auto start = Clock::now();
              for (int i = 0; i < count; ++i) {
                  std::this_thread::sleep_until(start + span * i / count);
                  const std::string id = sim.PushNewOrder().id;
                  std::lock_guard<std::mutex> lock(m_mutex);
                  m_ids.push_back(id);
              }
              m_done = true;
          }) {}
    ~Pusher() { m_thread.join(); }

    // True once every order is pushed and the newest ones' cards, as many
    // as the pop-up keeps, were drawn: an older card may have been left out
    // for a newer one before it was ever shown.
    bool NewestDrawn(const DrawnCards& drawn) {
        if (!m_done) return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::size_t newest = std::min(m_ids.size(), kCardsKept);
        return std::all_of(m_ids.end() - newest, m_ids.end(), [&](const std::string& id) { return drawn.Drawn(id); });
    }
    std::size_t Drawn(const DrawnCards& drawn) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::count_if(m_ids.begin(), m_ids.end(), [&](const std::string& id) { return drawn.Drawn(id); });
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_ids;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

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

        PrintEngineHost engine;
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

        DrawnCards drawn;
        const Limit limit(std::chrono::seconds(getenv("LIMIT_SECONDS") ? atoi(getenv("LIMIT_SECONDS")) : 150));
        int status = 0;
        const auto gaveUp = [&](const char* what, std::size_t shown, std::size_t pushed) {
            std::printf("%s: gave up at the %ld s limit, %zu of %zu cards drawn\n", what, limit.Seconds(), shown,
                        pushed);
            status = 1;
        };

        std::vector<double> toPopup;
        for (int i = 0; i < runs && !status; ++i) {
            const auto start = Clock::now();
            const std::string id = sim.PushNewOrder().id;
            while (!drawn.Drawn(id) && !limit.Passed()) {
                QApplication::processEvents(QEventLoop::AllEvents, 1);
                drawn.Look();
            }
            if (!drawn.Drawn(id)) gaveUp("push frame -> pop-up card drawn", toPopup.size(), i + 1);
            toPopup.push_back(Ms(Clock::now() - start));
            uibench::UntilAnswered();
        }
        uibench::Report("push frame -> pop-up card drawn", toPopup);

        // 200 orders in one second: every frame of the UI thread meanwhile.
        // The push link takes in at most 200 orders it does not know a
        // minute, so the burst waits until the orders above are a minute old.
        const auto waitedOut = Clock::now() + kPushWindow;
        while (Clock::now() < waitedOut && !limit.Passed()) QApplication::processEvents(QEventLoop::AllEvents, 50);
        std::vector<double> frames;
        const auto burst = Clock::now();
        {
            Pusher pusher(sim, 200, std::chrono::seconds(1));
            while (!pusher.NewestDrawn(drawn) && !limit.Passed()) {
                const auto start = Clock::now();
                QApplication::processEvents(QEventLoop::AllEvents);
                main->repaint();
                drawn.Look();
                frames.push_back(Ms(Clock::now() - start));
            }
            if (!pusher.NewestDrawn(drawn)) gaveUp("200 orders in 1 s", pusher.Drawn(drawn), 200);
            std::printf("200 orders in 1 s: the newest %zu cards drawn after %.0f ms (%zu of the 200 had a card)\n",
                        kCardsKept, Ms(Clock::now() - burst), pusher.Drawn(drawn));
        }
        uibench::Report("UI frame (events + repaint) during the burst", frames);
        uibench::UntilAnswered();

        uibench::UntilAnswered();
        uibench::RunEvents(500);
        std::printf("resident memory: %ld KiB with the window open, %ld KiB after %d orders (%zu had a card)\n",
                    rssStart, uibench::ResidentKiB(), runs + 200, drawn.Count());

        ::DestroyWindow(hWnd);
        uibench::RunEvents(50);
        CPaintManagerUI::Term();
        StopAllMessagePush(std::chrono::seconds(3));
        windowrequests::WaitAll(std::chrono::seconds(10));
        return status;
    }
}
