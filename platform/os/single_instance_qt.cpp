#include "platform/os/single_instance_watch.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/ui/uiapp_qt.h"

namespace qv::os {
namespace {

QPointer<QSocketNotifier> g_notifier;
constexpr int kLookAgainMs = 20;

}  // namespace

bool WatchActivations(SingleInstance& instance, std::function<void()> activate) {
    if (instance.ListenFd() < 0 || !uiapp::EnsureApplication()) return false;
    // Owned by the application: it stops watching when the application goes.
    auto* notifier =
        new QSocketNotifier(instance.ListenFd(), QSocketNotifier::Read, QCoreApplication::instance());
    // A connection that has not spoken yet is looked at again shortly, never waited for.
    auto* again = new QTimer(notifier);
    again->setSingleShot(true);
    again->setInterval(kLookAgainMs);
    auto look = [&instance, again, activate = std::move(activate)] {
        if (instance.TakeActivations()) activate();
        if (instance.Waiting()) again->start();
    };
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, look);
    QObject::connect(again, &QTimer::timeout, notifier, look);
    g_notifier = notifier;
    return true;
}

void StopWatchingActivations() {
    // The descriptor is closed next; a notifier left on it could fire on a
    // reused number.
    delete g_notifier.data();
}

}  // namespace qv::os
