/*
 * Gives windows repeating timers on top of QTimer, one per pair of window and id in the map behind
 * Timers(). SetTimer creates or restarts the entry, each timeout looks the window up again and
 * dispatches WM_TIMER to it, and KillTimer or a timeout that finds the window gone removes the
 * entry.
 */
#include <QTimer>

#include <map>
#include <memory>
#include <utility>

#include "platform/ui/uiapp_qt.h"
#include "platform/ui/uitimer.h"
#include "platform/ui/windowhost_qt.h"

namespace {

using TimerKey = std::pair<HWND, UINT_PTR>;

std::map<TimerKey, std::unique_ptr<QTimer>>& Timers() {
    static std::map<TimerKey, std::unique_ptr<QTimer>> timers;
    return timers;
}

}  // namespace

UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapse) {
    if (!uiapp::HostOf(hWnd)) return 0;
    auto& slot = Timers()[{hWnd, id}];
    // The signal is connected once, on creation; setting the same id again only restarts the
    // QTimer with the new interval.
    if (!slot) {
        slot = std::make_unique<QTimer>();
        QObject::connect(slot.get(), &QTimer::timeout, [hWnd, id] {
            CWindowHost* host = uiapp::HostOf(hWnd);
            if (!host) {
                // The timer may not be freed inside its own signal.
                auto found = Timers().find({hWnd, id});
                if (found != Timers().end()) {
                    found->second->stop();
                    found->second.release()->deleteLater();
                    Timers().erase(found);
                }
                return;
            }
            // Nothing that needs the entry may follow: the handler can have killed this timer.
            host->Dispatch(WM_TIMER, id, 0);
        });
    }
    slot->start(static_cast<int>(elapse));
    return id;
}

bool KillTimer(HWND hWnd, UINT_PTR id) {
    auto found = Timers().find({hWnd, id});
    if (found == Timers().end()) return false;
    found->second->stop();
    // A handler may kill its own timer while the timer's signal runs.
    found->second.release()->deleteLater();
    Timers().erase(found);
    return true;
}
