/*
 * Shows notes through the session bus's notification service without waiting for its answers. Show
 * sends a note at once or, while the capabilities or an earlier answer for the same key are
 * outstanding, parks it in `pending`; the handler of that answer then sends it. The id in each
 * Notify answer is stored in both directions, so the next note under the key replaces the shown
 * one and a click finds its key. No lock guards this state, so calls and answers have to run on
 * one thread.
 */
#include "platform/os/desktop_notify.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include <sys/stat.h>

#include <cstdlib>
#include <map>

#include "platform/os/desktop_notify_receiver.h"
#include "platform/ui/uiapp_qt.h"

namespace qv::os {

namespace {

const char kService[] = "org.freedesktop.Notifications";
const char kPath[] = "/org/freedesktop/Notifications";
const char kInterface[] = "org.freedesktop.Notifications";
// The urgency hint's values.
constexpr unsigned char kNormal = 1;
constexpr unsigned char kCritical = 2;

// A session bus to talk to, without starting one: with no address set the
// bus library would try to launch a bus of its own.
bool HaveSessionBus() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS")) return *address != '\0';
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat bus{};
    // With XDG_RUNTIME_DIR at /run/user/1000 this looks for the socket /run/user/1000/bus.
    return runtime && ::stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode);
}

}  // namespace

struct DesktopNotifier::Impl {
    // Parent of the call watchers and context of their lambdas, so answers still outstanding when
    // Impl is destroyed are not delivered to it.
    NotificationSignals receiver;
    ActionHandler handler;
    // Asked once; notes wait for the answer, so that the first has its actions.
    bool caps_known = false;
    bool actions_supported = false;
    bool connected = false;
    // The service's id of each key's note, and back.
    std::map<std::string, unsigned> ids;
    std::map<unsigned, std::string> keys;
    // A note shown while the previous one's id is still on its way: the newest wins.
    std::map<std::string, Note> pending;
    std::map<std::string, bool> in_flight;

    QDBusConnection Bus() { return QDBusConnection::sessionBus(); }

    void Connect() {
        if (connected) return;
        connected = true;
        QDBusConnection bus = Bus();
        if (!bus.isConnected()) return;
        bus.connect(kService, kPath, kInterface, "ActionInvoked", &receiver, SLOT(ActionInvoked(uint, QString)));
        bus.connect(kService, kPath, kInterface, "NotificationClosed", &receiver,
                    SLOT(NotificationClosed(uint, uint)));
        receiver.on_action = [this](unsigned id, const QString& action) {
            // An id missing from `keys`, such as that of another program's note, is ignored.
            const auto key = keys.find(id);
            if (key != keys.end() && handler) handler(key->second, action.toStdString());
        };
        receiver.on_closed = [this](unsigned id) {
            const auto key = keys.find(id);
            if (key == keys.end()) return;
            ids.erase(key->second);
            keys.erase(key);
        };
        QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kInterface, "GetCapabilities");
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask), &receiver);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &receiver, [this](QDBusPendingCallWatcher* call) {
            QDBusPendingReply<QStringList> reply = *call;
            if (!reply.isError()) actions_supported = reply.value().contains(QStringLiteral("actions"));
            call->deleteLater();
            caps_known = true;
            // Emptied before sending: a note left in `pending` would be sent a second time by its
            // own answer's handler.
            const std::map<std::string, Note> waiting = std::move(pending);
            pending.clear();
            for (const auto& [key, note] : waiting) Send(key, note);
        });
    }

    // Needs `in_flight` clear for the key, since only one answer per key is tracked.
    void Send(const std::string& key, const Note& note) {
        QStringList actions;
        if (actions_supported) {
            for (const auto& [action, caption] : note.actions) {
                // The service expects one flat list with each action followed by its caption.
                actions << QString::fromStdString(action) << uiapp::ToQ(caption);
            }
        }
        QVariantMap hints;
        // The hint has to travel as a byte; a plain int would go out as another D-Bus type.
        hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(note.critical ? kCritical : kNormal));
        const auto shown = ids.find(key);
        // 0 asks for a new note.
        const unsigned replaces = shown == ids.end() ? 0 : shown->second;
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
        call << QStringLiteral("Quorvin收银软件") << replaces << QString() << uiapp::ToQ(note.summary)
             << uiapp::ToQ(note.body) << actions << hints << -1;
        in_flight[key] = true;
        auto* watcher = new QDBusPendingCallWatcher(Bus().asyncCall(call), &receiver);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &receiver,
                         [this, key](QDBusPendingCallWatcher* answer) {
                             QDBusPendingReply<uint> reply = *answer;
                             answer->deleteLater();
                             in_flight.erase(key);
                             if (!reply.isError()) {
                                 const auto old = ids.find(key);
                                 // The service may answer with a new id: if the key moves from 7
                                 // to 9, 7 must no longer lead to it.
                                 if (old != ids.end()) keys.erase(old->second);
                                 ids[key] = reply.value();
                                 keys[reply.value()] = key;
                             }
                             // Runs after an error too, so a waiting note is not stuck behind a
                             // failed one.
                             const auto next = pending.find(key);
                             if (next == pending.end()) return;
                             const Note note = next->second;
                             pending.erase(next);
                             Send(key, note);
                         });
    }
};

// Without an application or a bus the question is left to the first Show, which calls Connect
// itself.
DesktopNotifier::DesktopNotifier() : m_impl(std::make_unique<Impl>()) {
    // Asked now, so that the first note does not wait for the answer.
    if (uiapp::HasApplication() && HaveSessionBus()) m_impl->Connect();
}

// Defined here because unique_ptr needs the complete Impl to delete it.
DesktopNotifier::~DesktopNotifier() = default;

void DesktopNotifier::Show(const std::string& key, const Note& note) {
    if (!uiapp::EnsureApplication() || !HaveSessionBus()) return;
    m_impl->Connect();
    if (!m_impl->Bus().isConnected()) return;
    // Sent after the one on its way, so that it replaces that note instead of stacking.
    if (!m_impl->caps_known || m_impl->in_flight.count(key)) {
        // With A on its way, B and then C under the same key leave only C here, and C then
        // replaces A.
        m_impl->pending[key] = note;
        return;
    }
    m_impl->Send(key, note);
}

void DesktopNotifier::SetActionHandler(ActionHandler handler) { m_impl->handler = std::move(handler); }

}  // namespace qv::os
