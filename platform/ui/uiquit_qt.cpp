/*
 * Turns SIGTERM into an ordinary quit on the UI thread: the handler writes a byte to a pipe, which
 * wakes a socket notifier in the event loop, and that posts the quit message.
 */
#include "platform/ui/uiquit.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "platform/os/log_hook.h"
#include "platform/ui/uiapp_qt.h"
#include "platform/ui/uiwinapi.h"

namespace {

// The handler may only write to a pipe; the UI thread reads the other end.
int g_pipe[2] = {-1, -1};

void OnTerminate(int) {
    // write may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

void Drain() {
    char buffer[64];
    // Ends when the non-blocking pipe is empty; leftover bytes would fire the notifier again.
    while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
    }
}

}  // namespace

bool QuitOnTerminationSignal() {
    if (!uiapp::EnsureApplication()) return false;
    if (g_pipe[0] >= 0) return true;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        QV_PLATFORM_LOG("termination signal cannot be watched: no pipe");
        return false;
    }
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        Drain();
        QV_PLATFORM_LOG("termination requested, quitting");
        PostQuitMessage(0);
    });
    // Installed last, so the handler cannot run before the pipe exists.
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0;
}
