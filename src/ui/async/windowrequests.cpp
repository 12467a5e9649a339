/*
 * Ties one process-wide RequestPool to windows. A request runs in the pool; when its turn to be
 * applied comes, the pool's first callback posts to the window, and there Finish runs for the
 * ticket, followed by the window's answered hook. The second callback lets the pool ask whether a
 * window still exists.
 */
#include "ui/async/windowrequests.h"

#include <map>
#include <utility>

#include "ui/async/posttowindow.h"
#include "ui/async/requestpool.h"

namespace windowrequests {
namespace {

HWND AsWindow(RequestPool::Window window) { return static_cast<HWND>(const_cast<void*>(window)); }

// Touched on the UI thread only.
std::map<HWND, std::function<void()>>& AnsweredHooks() {
    static std::map<HWND, std::function<void()>> hooks;
    return hooks;
}

void Answered(HWND hWnd) {
    // Looked up with find, so a window without a hook gains no empty entry.
    const auto hook = AnsweredHooks().find(hWnd);
    if (hook != AnsweredHooks().end() && hook->second) hook->second();
}

RequestPool& TheRequests() {
    static RequestPool requests(
        [](RequestPool::Window window, RequestPool::Ticket ticket) {
            PostToWindow(AsWindow(window), [window, ticket] {
                TheRequests().Finish(ticket);
                // After Finish, so the hook sees the state the answer left behind.
                Answered(AsWindow(window));
            });
        },
        [](RequestPool::Window window) { return ::IsWindow(AsWindow(window)); });
    return requests;
}

void StartIn(RequestPool::Lane lane, HWND hWnd, std::function<Apply()> request) {
    if (!::IsWindow(hWnd)) {
        // The caller waits here for the whole request; an empty Apply means there is nothing to
        // apply.
        if (Apply apply = request()) apply();
        return;
    }
    TheRequests().Start(hWnd, std::move(request), lane);
}

}  // namespace

void Start(HWND hWnd, std::function<Apply()> request) {
    StartIn(RequestPool::Lane::kCashier, hWnd, std::move(request));
}

void StartBackground(HWND hWnd, std::function<Apply()> request) {
    StartIn(RequestPool::Lane::kBackground, hWnd, std::move(request));
}

void OnAnswered(HWND hWnd, std::function<void()> answered) {
    if (answered) {
        AnsweredHooks()[hWnd] = std::move(answered);
    } else {
        AnsweredHooks().erase(hWnd);
    }
}

int Pending(HWND hWnd) { return TheRequests().Pending(hWnd); }

bool Idle() { return TheRequests().Idle(); }

bool WaitAll(std::chrono::milliseconds deadline) { return TheRequests().WaitAll(deadline); }

}  // namespace windowrequests
