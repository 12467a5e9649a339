#pragma once
// The notification service's signals, received on the UI thread.
#include <QObject>
#include <QString>

#include <functional>

namespace qv::os {

class NotificationSignals : public QObject {
    Q_OBJECT
public:
    std::function<void(unsigned id, const QString& action)> on_action;
    std::function<void(unsigned id)> on_closed;

public slots:
    void ActionInvoked(uint id, const QString& action) {
        if (on_action) on_action(id, action);
    }
    void NotificationClosed(uint id, uint /*reason*/) {
        if (on_closed) on_closed(id);
    }
};

}  // namespace qv::os
