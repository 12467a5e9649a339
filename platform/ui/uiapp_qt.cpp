/*
 * Owns the Qt application object and the nested event loops that run on it. RunModal and
 * RunMainLoop register a loop on their own stack frame; EndModal and PostQuit set a flag first and
 * then make the loop exit, and the flag decides whether the waiting function returns. Final
 * messages to window objects are queued and delivered from the event loop. The mutex guards just
 * the lifetime of the application object: the loop, modal and final lists have no lock and belong
 * to the UI thread.
 */
#include "platform/ui/uiapp_qt.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/os/log_hook.h"
#include "platform/ui/uibitmap.h"
#include "platform/ui/uihost.h"
#include "platform/ui/uipainter_qt.h"
#include "platform/ui/uiwindow.h"
#include "platform/ui/windowhost_qt.h"

namespace uiapp {

namespace {

// QApplication keeps referring to argc and argv after construction, so they are globals that
// outlive it.
int g_argc = 1;
char g_arg0[] = "quorvin-pos";
char* g_argv[] = {g_arg0, nullptr};
QApplication* g_app = nullptr;
// Held while the application object goes, so a worker's post never reaches a dead one.
// Held to post and to look at the application, so a worker never reads it
// while the UI thread deletes it. Recursive: the UI thread may ask whether it
// is the UI thread while it deletes the application.
std::recursive_mutex g_post_mutex;
// Set once the display check has failed; later calls to EnsureApplication then give up without
// checking again.
bool g_noDisplay = false;

std::vector<QEventLoop*> g_loops;
bool g_quitPending = false;
int g_quitCode = 0;

// One running RunModal call. It lives on that call's stack, so g_modals must drop the pointer
// before the call returns.
struct ModalWait {
    HWND hWnd;
    QEventLoop* loop;
    bool done;
    UINT ret;
};
std::vector<ModalWait*> g_modals;

struct Final {
    HWND hWnd;
    CWindowWnd* pWnd;
};
std::vector<Final> g_finals;

unsigned g_modalStarts = 0;

// A platform other than xcb, such as "offscreen", needs no display variable. xcb needs DISPLAY;
// with no platform named, either DISPLAY or WAYLAND_DISPLAY will do.
bool DisplayUsable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && std::string(platform).rfind("xcb", 0) != 0) return true;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland && !(platform && *platform));
}

}  // namespace

bool EnsureApplication() {
    if (g_app || QApplication::instance()) return true;
    if (g_noDisplay) return false;
    // Checked beforehand because QApplication aborts the process when it cannot connect to a
    // display.
    if (!DisplayUsable()) {
        g_noDisplay = true;
        QV_PLATFORM_LOG("no display to show windows on (DISPLAY is not set)");
        return false;
    }
    g_app = new QApplication(g_argc, g_argv);
    QApplication::setApplicationName(QStringLiteral("quorvin-pos"));
    // Lets a Wayland session match the windows with the installed menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quorvin.pos"));
    // Closing the last window must not end the program's loops; PostQuit does that.
    QApplication::setQuitOnLastWindowClosed(false);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    SetBitmapDecoder(DecodeQtBitmap);
    return true;
}

bool HasApplication() { return QApplication::instance() != nullptr; }

// Acts only on an application made here; one created elsewhere leaves g_app null and is not
// deleted.
void Shutdown() {
    if (!g_app) return;
    // Objects waiting in deleteLater() are destroyed while the application still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::lock_guard<std::recursive_mutex> lock(g_post_mutex);
    delete g_app;
    g_app = nullptr;
}

bool PostToUiThread(std::function<void()> fn) {
    std::lock_guard<std::recursive_mutex> lock(g_post_mutex);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
    return true;
}

bool OnUiThread() {
    std::lock_guard<std::recursive_mutex> lock(g_post_mutex);
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QString ToQ(const std::wstring& text) { return QString::fromStdWString(text); }
std::wstring FromQ(const QString& text) { return text.toStdWString(); }

// The cast gives null for a handle with no host and also for a host of another kind.
CWindowHost* HostOf(HWND hWnd) { return dynamic_cast<CWindowHost*>(WindowHostOf(hWnd)); }
bool IsLiveWindow(HWND hWnd) { return HostOf(hWnd) != nullptr; }
std::vector<HWND> LiveWindows() {
    std::vector<HWND> out;
    for (HWND hWnd : LiveWindowHandles()) {
        if (HostOf(hWnd)) out.push_back(hWnd);
    }
    return out;
}

// The flag is set before the loops are told to exit, so each waiting function sees it when its
// exec() returns. Nested loops unwind from the innermost outwards.
void PostQuit(int code) {
    g_quitPending = true;
    g_quitCode = code;
    for (QEventLoop* loop : g_loops) loop->exit(0);
}
bool QuitPending() { return g_quitPending; }
int QuitCode() { return g_quitCode; }
void ConsumeQuit() { g_quitPending = false; }

// Returns 0 at once without an application, for a dead window or with a quit pending. A quit that
// ends the wait also gives 0, unless EndModal had already set a code.
UINT RunModal(HWND hWnd) {
    if (!HasApplication() || !IsLiveWindow(hWnd) || g_quitPending) return 0;
    QEventLoop loop;
    ModalWait wait{hWnd, &loop, false, 0};
    g_modals.push_back(&wait);
    g_loops.push_back(&loop);
    ++g_modalStarts;
    while (!wait.done && !g_quitPending) loop.exec();
    // Both pointers refer to locals of this call and have to leave the lists before it returns.
    g_loops.erase(std::remove(g_loops.begin(), g_loops.end(), &loop), g_loops.end());
    g_modals.erase(std::remove(g_modals.begin(), g_modals.end(), &wait), g_modals.end());
    return wait.ret;
}

// The window need not be the innermost modal one. An outer wait is marked done now, but its
// RunModal returns only after the loops nested inside it have ended.
void EndModal(HWND hWnd, UINT ret) {
    for (ModalWait* wait : g_modals) {
        if (wait->hWnd == hWnd) {
            wait->done = true;
            wait->ret = ret;
            wait->loop->exit(0);
        }
    }
}

void RunMainLoop() {
    if (!HasApplication()) {
        g_quitPending = false;
        return;
    }
    QEventLoop loop;
    g_loops.push_back(&loop);
    while (!g_quitPending) loop.exec();
    g_loops.erase(std::remove(g_loops.begin(), g_loops.end(), &loop), g_loops.end());
    g_quitPending = false;
    // The loop no longer runs, so finals whose timer has not fired yet are delivered here.
    RunFinals();
}

void QueueFinal(HWND hWnd, CWindowWnd* pWnd) {
    g_finals.push_back(Final{hWnd, pWnd});
    // A zero timer fires from the event loop, after the code that queued the message has returned.
    QTimer::singleShot(0, [] { RunFinals(); });
}

void CancelFinal(CWindowWnd* pWnd) {
    g_finals.erase(std::remove_if(g_finals.begin(), g_finals.end(),
                                  [pWnd](const Final& f) { return f.pWnd == pWnd; }),
                   g_finals.end());
}

// Null runs the whole queue, a handle just that window's entries. The search restarts from the
// front each time because FinalMessage may queue or cancel entries and so invalidate iterators.
void RunFinals(HWND onlyFor) {
    for (;;) {
        auto it = std::find_if(g_finals.begin(), g_finals.end(), [onlyFor](const Final& f) {
            return onlyFor == nullptr || f.hWnd == onlyFor;
        });
        if (it == g_finals.end()) return;
        Final final = *it;
        // Copied and erased before the call, so a nested RunFinals cannot deliver the same message
        // twice.
        g_finals.erase(it);
        final.pWnd->FinalMessage(final.hWnd);
    }
}

HWND TopModal() { return g_modals.empty() ? nullptr : g_modals.back()->hWnd; }
unsigned ModalStarts() { return g_modalStarts; }

}  // namespace uiapp
