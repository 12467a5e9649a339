// Notes through the desktop's notification service, on a session bus of the
// test's own (dbus-run-session) with a stand-in for the service that records
// every call. The checks run in a child copy of this program inside that bus.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/desktop_notify.h"
#include "platform/ui/uiapp_qt.h"
#include "support/ui/uitestseam.h"

namespace {

// Set only for the child. Its presence alone tells the two roles apart; the value is not looked
// at.
constexpr const char* kInsideEnv = "QV_NOTIFY_TEST_BUS";
const char kPath[] = "/org/freedesktop/Notifications";
const char kInterface[] = "org.freedesktop.Notifications";

// Runs this same binary again under dbus-run-session, limited to the DesktopNotifyInside tests,
// and takes its exit status as the result. The tests inside skip themselves without the
// environment variable, and this one skips itself with it, so the child cannot start another
// child.
TEST(DesktopNotifyTest, NotesReachTheServiceOnABusOfTheTestsOwn) {
    if (std::getenv(kInsideEnv)) GTEST_SKIP() << "inside the child";
    if (std::system("command -v dbus-run-session >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "dbus-run-session is not installed (package dbus-bin)";
    }
    char self[4096] = {};
    // readlink does not terminate the string. The zeroed buffer and the one byte held back make
    // sure that it ends.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const pid_t child = fork();
    if (child == 0) {
        setenv(kInsideEnv, "1", 1);
        // The child needs no display with this platform plugin.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execlp("dbus-run-session", "dbus-run-session", "--", self, "--gtest_filter=DesktopNotifyInside.*", nullptr);
        // Reached only if exec fails. _exit leaves out the exit handlers and buffered output that
        // the fork copied from the parent.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 127 means the session did not start, which says nothing about the notifier, so the test is
    // skipped rather than failed.
    if (WEXITSTATUS(status) == 127) GTEST_SKIP() << "dbus-run-session could not start a bus";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks on the test's own bus failed";
}

// Answers as a notification service does and records each Notify.
class FakeService : public QDBusVirtualObject {
public:
    struct Call {
        unsigned replaces = 0;
        QString summary;
        QStringList actions;
        // -1 means the note carried no urgency hint, which keeps that apart from 0, the low level.
        int urgency = -1;
    };

    // `actions` decides whether the service lists "actions" among its capabilities.
    explicit FakeService(bool actions) : m_actions(actions) {}

    // Returning true claims the message as answered; false leaves any other method to QtDBus,
    // which replies with an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == QLatin1String("GetCapabilities")) {
            QStringList caps{QStringLiteral("body")};
            if (m_actions) caps << QStringLiteral("actions");
            connection.send(message.createReply(QVariant(caps)));
            return true;
        }
        if (message.member() == QLatin1String("Notify")) {
            const QList<QVariant> args = message.arguments();
            Call call;
            // Positions follow the Notify signature: 1 is the id to replace, 3 the summary, 5 the
            // actions and 6 the hints. value() yields an empty variant for a missing argument, so
            // a short call is recorded with defaults.
            call.replaces = args.value(1).toUInt();
            call.summary = args.value(3).toString();
            call.actions = args.value(5).toStringList();
            // A map arrives from the bus still packed as a QDBusArgument, so it has to be unpacked
            // with qdbus_cast.
            const QVariantMap hints = qdbus_cast<QVariantMap>(args.value(6));
            if (hints.contains(QStringLiteral("urgency"))) call.urgency = hints.value(QStringLiteral("urgency")).toInt();
            calls.push_back(call);
            // A replacement keeps the id it names; a new note gets the next one, starting at 1. 0
            // is never handed out, as it means "replaces nothing".
            const unsigned id = call.replaces ? call.replaces : ++m_lastId;
            connection.send(message.createReply(QVariant::fromValue(id)));
            return true;
        }
        return false;
    }
    QString introspect(const QString&) const override { return QString(); }

    std::vector<Call> calls;

private:
    const bool m_actions;
    unsigned m_lastId = 0;
};

class DesktopNotifyInside : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv(kInsideEnv)) GTEST_SKIP() << "run by DesktopNotifyTest on its own bus";
        ASSERT_TRUE(uiapp::EnsureApplication());
    }

    // The service on a connection of its own, as another process would be.
    QDBusConnection Serve(FakeService& service) {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("service"));
        EXPECT_TRUE(bus.registerVirtualObject(kPath, &service));
        EXPECT_TRUE(bus.registerService(kInterface));
        return bus;
    }
};

// Shows two notes under one key, then an update of it and a note under another key, and finally
// plays the user pressing a button.
TEST_F(DesktopNotifyInside, ANoteIsReplacedNotStackedAndItsActionComesBack) {
    FakeService service(true);
    QDBusConnection bus = Serve(service);
    qv::os::DesktopNotifier notifier;
    std::vector<std::string> acted;
    notifier.SetActionHandler([&](const std::string& key, const std::string& action) { acted.push_back(key + "/" + action); });

    notifier.Show("order:1", {L"新订单 #112", L"顾客 王先生", true, {{"view", L"查看"}, {"accept", L"接单"}}});
    // Waiting for each of the first two calls fixes their places in `calls`, so they can be
    // checked by index below.
    ASSERT_TRUE(UiTest::WaitFor([&] { return service.calls.size() == 1; }, 5000));
    notifier.Show("order:1", {L"新订单 #112", L"顾客 王先生", true, {{"view", L"查看"}, {"accept", L"接单"}}});
    ASSERT_TRUE(UiTest::WaitFor([&] { return service.calls.size() == 2; }, 5000));
    notifier.Show("order:1", {L"#112 已接单", L"", false, {{"view", L"查看"}}});
    notifier.Show("printer:k1", {L"后厨1 缺纸，3 张待打", L"", false, {}});
    ASSERT_TRUE(UiTest::WaitFor([&] { return service.calls.size() == 4; }, 5000));

    EXPECT_EQ(service.calls[0].replaces, 0u);
    EXPECT_EQ(service.calls[0].urgency, 2) << "critical";
    // Actions travel as one flat list of key, label, key, label.
    EXPECT_EQ(service.calls[0].actions, (QStringList{"view", "查看", "accept", "接单"}))
        << "the first note waits for the service's capabilities";
    // The id is read from the second call instead of being assumed; it is the one the service
    // returned for the first note.
    const unsigned first = service.calls[1].replaces;
    EXPECT_NE(first, 0u) << "the second note of the order replaces the first";
    // The two last went out in either order: one waited for its order's id.
    auto called = [&](const QString& summary) {
        for (const FakeService::Call& call : service.calls) {
            if (call.summary == summary) return call;
        }
        return FakeService::Call{};
    };
    EXPECT_EQ(called(QStringLiteral("#112 已接单")).replaces, first);
    EXPECT_EQ(called(QStringLiteral("#112 已接单")).urgency, 1);
    EXPECT_EQ(called(QStringLiteral("后厨1 缺纸，3 张待打")).replaces, 0u) << "another key is a note of its own";

    // Sent on the service's connection with the note's id and the action key. The handler must get
    // the test's own key back for that id, giving "order:1/accept".
    QDBusMessage invoked = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ActionInvoked"));
    invoked << first << QStringLiteral("accept");
    ASSERT_TRUE(bus.send(invoked));
    ASSERT_TRUE(UiTest::WaitFor([&] { return !acted.empty(); }, 5000));
    EXPECT_EQ(acted, std::vector<std::string>{"order:1/accept"});
}

// The note offers an action, but the service does not list the capability, so the call must arrive
// with an empty action list.
TEST_F(DesktopNotifyInside, AServiceWithoutActionsGetsNone) {
    FakeService service(false);
    Serve(service);
    qv::os::DesktopNotifier notifier;
    notifier.Show("order:2", {L"新订单 #113", L"", true, {{"view", L"查看"}}});
    ASSERT_TRUE(UiTest::WaitFor([&] { return service.calls.size() == 1; }, 5000));
    EXPECT_TRUE(service.calls[0].actions.isEmpty());
}

}  // namespace
