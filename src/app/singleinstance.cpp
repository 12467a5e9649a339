/*
 * Lets one process hold the data folder and has it answer later starts, all through the one
 * g_instance. Taking the folder ends this start, lets it run without the check, or makes it the
 * first copy; only the first watches for activations, each of which brings the windows forward. At
 * exit the watching stops first and the folder is released last.
 */
#include "app/singleinstance.h"

#include "base/loginit.h"
#include "platform/os/single_instance_watch.h"
#include "platform/ui/uilib.h"

namespace {

qv::os::SingleInstance g_instance;

}  // namespace

void BringWindowsForward() {
    for (HWND hWnd : GetTopLevelWindows()) {
        if (!IsWindowVisible(hWnd)) {
            // The main window hidden in the notification area comes back the
            // way a click on its icon brings it.
            SendMessage(hWnd, WM_TRAYICON, 0, WM_LBUTTONDOWN);
            continue;
        }
        if (IsIconic(hWnd)) ShowWindow(hWnd, SW_RESTORE);
        SetForegroundWindow(hWnd);
    }
}

std::string InstanceDataFolder() { return GetDataDir() + "/db"; }

bool TakeSingleInstance() {
    switch (g_instance.Acquire(InstanceDataFolder())) {
        case qv::os::SingleInstance::Role::kOther:
            if (g_instance.Error().empty()) {
                LOG_INFO("another copy is already running: brought it forward, exiting");
            } else {
                LOG_INFO("another copy is already running, exiting; it could not be asked to come forward: "
                         << g_instance.Error());
            }
            return false;
        // Being unable to check does not keep the program from starting; such a copy does not
        // watch for later starts.
        case qv::os::SingleInstance::Role::kUnavailable:
            LOG_INFO("no check for another running copy: " << g_instance.Error());
            return true;
        case qv::os::SingleInstance::Role::kFirst:
            break;
    }
    // A failed watch is only logged, since this copy holds the folder all the same.
    if (!qv::os::WatchActivations(g_instance, [] {
            LOG_INFO("another start asked for this window");
            BringWindowsForward();
        })) {
        LOG_INFO("a later start cannot bring this window forward: " << g_instance.Error());
    }
    return true;
}

void StopAnsweringLaterStarts() {
    qv::os::StopWatchingActivations();
    g_instance.StopListening();
}

void ReleaseSingleInstance() { g_instance.Release(); }
