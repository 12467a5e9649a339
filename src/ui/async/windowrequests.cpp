#include "ui/async/windowrequests.h"

#include <utility>

#include "ui/async/requestpool.h"

namespace windowrequests {
namespace {

RequestPool& TheRequests() {
    static RequestPool requests(
        [](RequestPool::Window window, RequestPool::Ticket ticket) {
            ::PostMessage(static_cast<HWND>(const_cast<void*>(window)), WM_REQUEST_DONE,
                          static_cast<WPARAM>(ticket), 0);
        },
        [](RequestPool::Window window) { return ::IsWindow(static_cast<HWND>(const_cast<void*>(window))) != 0; });
    return requests;
}

void StartIn(RequestPool::Lane lane, HWND hWnd, std::function<Apply()> request) {
    if (!::IsWindow(hWnd)) {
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

void Finish(WPARAM ticket) { TheRequests().Finish(ticket); }

int Pending(HWND hWnd) { return TheRequests().Pending(hWnd); }

bool Idle() { return TheRequests().Idle(); }

bool WaitAll(std::chrono::milliseconds deadline) { return TheRequests().WaitAll(deadline); }

}  // namespace windowrequests
