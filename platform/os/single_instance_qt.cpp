#include "platform/os/single_instance_qt.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include "platform/ui/uiapp_qt.h"

namespace qv::os {

bool WatchActivations(SingleInstance& instance, std::function<void()> activate) {
    if (instance.ListenFd() < 0 || !uiapp::EnsureApplication()) return false;
    // Owned by the application: it stops watching when the application goes.
    auto* notifier =
        new QSocketNotifier(instance.ListenFd(), QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [&instance, activate = std::move(activate)] {
                         if (instance.TakeActivations()) activate();
                     });
    return true;
}

}  // namespace qv::os
