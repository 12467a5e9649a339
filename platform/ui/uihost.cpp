/*
 * Keeps the process-wide table that maps window handles to their hosts. A host registers to get a
 * handle, is looked up by it, and must unregister before it dies, since the table stores a bare
 * pointer.
 */
#include "platform/ui/uihost.h"

#include <algorithm>
#include <cstdint>

namespace {

struct LiveHost {
    HWND hWnd;
    IWindowHostUI* host;
};

std::vector<LiveHost>& Hosts() {
    static std::vector<LiveHost> hosts;
    return hosts;
}

// Incremented before use, so the first handle is 1 and null stays free to mean no window.
std::uintptr_t g_lastHandle = 0;

}  // namespace

HWND RegisterWindowHost(IWindowHostUI* pHost) {
    // A counter, never an address: a new window may live where a dead one did.
    const HWND hWnd = reinterpret_cast<HWND>(++g_lastHandle);
    Hosts().push_back(LiveHost{hWnd, pHost});
    return hWnd;
}

void UnregisterWindowHost(IWindowHostUI* pHost) {
    auto& hosts = Hosts();
    hosts.erase(std::remove_if(hosts.begin(), hosts.end(), [pHost](const LiveHost& h) { return h.host == pHost; }),
                hosts.end());
}

IWindowHostUI* WindowHostOf(HWND hWnd) {
    if (!hWnd) return nullptr;
    for (const LiveHost& h : Hosts()) {
        if (h.hWnd == hWnd) return h.host;
    }
    return nullptr;
}

std::vector<HWND> LiveWindowHandles() {
    std::vector<HWND> out;
    for (const LiveHost& h : Hosts()) out.push_back(h.hWnd);
    return out;
}
