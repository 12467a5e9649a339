// The push link proven alive: a dead, silent or garbled connection is
// replaced within seconds, and a stop never waits on a connect.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "base/appconfig.h"
#include "dispatch_fixture.h"
#include "vendorsim/fault_plan.h"

namespace {

using PushLinkTest = DispatchTest;

TEST_F(PushLinkTest, ADeadOrGarbledConnectionIsReplacedAndLoggedOnce) {
    struct Case {
        const char* name;
        std::function<void(vendorsim::PushServer&)> fault;
        std::function<void(vendorsim::PushServer&)> mend;
        const char* log;
    };
    const Case cases[] = {
        {"dropped", [](vendorsim::PushServer& s) { s.DropConnections(); }, nullptr, "push link down: "},
        {"short frame", [](vendorsim::PushServer& s) { s.PushPartialAndClose(500); }, nullptr,
         "push link down: "},
        {"silent", [](vendorsim::PushServer& s) { s.SetKeepAliveAnswers(false); },
         [](vendorsim::PushServer& s) { s.SetKeepAliveAnswers(true); }, "push link down: no frame for"},
        {"stops reading", [](vendorsim::PushServer& s) { s.SetReading(false); },
         [](vendorsim::PushServer& s) { s.SetReading(true); }, "push link down: no frame for"},
    };
    SetFlags(false, true, false, false);
    MessagePushIntervals intervals = FastIntervals();
    intervals.silence_limit = 1s;
    StartDispatcher(intervals);
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t accepted = m_sim.push().AcceptedCount();
        const int down = m_log.Count(c.log);
        const int back = m_log.Count("push link back after");
        // A keep-alive answered on this link: the server is known to answer.
        ASSERT_TRUE(WaitUntil([&] {
            for (const auto& client : m_sim.push().Clients()) {
                if (client.connection == static_cast<int>(accepted) && client.frames >= 3) return true;
            }
            return false;
        }, kLoadedMachineWait));
        c.fault(m_sim.push());
        if (c.mend) {
            ASSERT_TRUE(WaitForLog(c.log, down + 1, kLoadedMachineWait)) << LogTail();
            c.mend(m_sim.push());
        }
        ASSERT_TRUE(m_sim.push().WaitForAccepted(accepted + 1, kLoadedMachineWait));
        ASSERT_TRUE(WaitForLog("push link back after", back + 1, kLoadedMachineWait));
        EXPECT_EQ(m_log.Count(c.log), down + 1);
        // The new connection carries orders again.
        ASSERT_TRUE(WaitUntil([&] {
            for (const auto& client : m_sim.push().Clients()) {
                if (client.logged_in && client.connection > static_cast<int>(accepted)) return true;
            }
            return false;
        }, kLoadedMachineWait));
        const std::size_t confirmed = RequestedIds(kConfirmPath).size();
        const vendorsim::PushedOrder order = m_sim.PushNewOrder();
        ASSERT_TRUE(WaitUntil([&] { return RequestedIds(kConfirmPath).size() > confirmed; }, kLoadedMachineWait));
        EXPECT_EQ(RequestedIds(kConfirmPath).back(), order.id);
    }
}

// The silence that ended the first link, as its log line gives it.
long long FirstSilenceMs(const std::string& log) {
    const std::string marker = "push link down: no frame for ";
    const std::size_t at = log.find(marker);
    if (at == std::string::npos) return -1;
    return std::stoll(log.substr(at + marker.size()));
}

// A server that takes the connection and never answers a keep-alive is one
// whose protocol has no answers: it is kept for the long limit, not dropped
// at the short one, then left and reconnected.
TEST_F(PushLinkTest, AServerThatNeverAnswersIsKeptForTheLongLimitThenReconnected) {
    m_sim.push().SetKeepAliveAnswers(false);
    SetFlags(false, true, false, false);
    MessagePushIntervals intervals = FastIntervals();
    intervals.silence_limit = 100ms;
    intervals.quiet_server_limit = 1500ms;
    StartDispatcher(intervals);
    ASSERT_TRUE(WaitForLog("push link down: no frame for", 1, kLoadedMachineWait));
    EXPECT_GE(FirstSilenceMs(m_log.Text()), 1500);
    ASSERT_TRUE(m_sim.push().WaitForAccepted(2, kLoadedMachineWait));
    m_sim.push().SetKeepAliveAnswers(true);
    const vendorsim::PushedOrder order = m_sim.PushNewOrder();
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<std::string> ids = RequestedIds(kConfirmPath);
        return std::find(ids.begin(), ids.end(), order.id) != ids.end();
    }, kLoadedMachineWait)) << LogTail();
}

TEST_F(PushLinkTest, RefusedReconnectsAreRetriedSoonWithGrowingPauses) {
    MessagePushIntervals intervals = FastIntervals();
    intervals.reconnect_first = 100ms;
    intervals.reconnect_max = 400ms;
    StartDispatcher(intervals);
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    m_sim.push().RefuseConnections();
    m_sim.push().DropConnections();
    const auto start = std::chrono::steady_clock::now();
    // 100, 200, 400, 400 ms (each up to a fifth longer): five attempts.
    ASSERT_TRUE(WaitForLog("write err info:", 5, kLoadedMachineWait));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 1100ms);
    EXPECT_LT(took, 1100ms * 6 / 5 + 500ms);
    EXPECT_EQ(m_log.Count("push link down"), 1);
    m_sim.push().AcceptConnections();
    ASSERT_TRUE(WaitForLog("push link back after", 1, kLoadedMachineWait));
}

// A listener whose backlog is full takes no more connections: a connect to
// it neither succeeds nor fails until the kernel gives up. The push host is
// pointed at it.
class HangingListener {
public:
    HangingListener() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.6", &address.sin_addr);
        socklen_t length = sizeof address;
        m_ready = bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  listen(m_listener, 0) == 0 &&
                  getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
                  connect(m_queued, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        setenv("QV_PUSH_HOST", "127.0.0.6", 1);
        m_port = address.sin_port;
        setenv("QV_PUSH_PORT", std::to_string(ntohs(address.sin_port)).c_str(), 1);
        LoadAppConfig();
    }
    ~HangingListener() {
        close(m_queued);
        close(m_listener);
    }
    bool Ready() const { return m_ready; }
    // Connects to it the kernel is still trying to make.
    int Connecting() const {
        char port[8];
        std::snprintf(port, sizeof port, ":%04X", ntohs(m_port));
        std::ifstream tcp("/proc/net/tcp");
        int connecting = 0;
        for (std::string line; std::getline(tcp, line);) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            if (remote.size() > 5 && remote.compare(remote.size() - 5, 5, port) == 0 && state == "02") ++connecting;
        }
        return connecting;
    }

private:
    const int m_listener = socket(AF_INET, SOCK_STREAM, 0);
    const int m_queued = socket(AF_INET, SOCK_STREAM, 0);
    bool m_ready = false;
    in_port_t m_port = 0;
};

// The dispatcher's first connect hangs on such a listener.
class PushLinkConnecting : public PushLinkTest {
protected:
    // Started against the listener, with a minute before the connect gives
    // up; returns once the connect is under way.
    void StartConnecting() {
        m_listener = std::make_unique<HangingListener>();
        ASSERT_TRUE(m_listener->Ready());
        MessagePushIntervals intervals = FastIntervals();
        intervals.connect_timeout = 60s;
        StartDispatcher(intervals);
        ASSERT_TRUE(WaitUntil([&] { return m_listener->Connecting() > 0; }, kLoadedMachineWait));
    }

private:
    std::unique_ptr<HangingListener> m_listener;
};

TEST_F(PushLinkConnecting, AStopDuringAConnectEndsItAtOnce) {
    ASSERT_NO_FATAL_FAILURE(StartConnecting());
    m_push->Stop();
    m_push = nullptr;
    const bool prompt = WaitFreed(1s);
    ASSERT_TRUE(prompt || WaitFreed(60s));
    EXPECT_TRUE(prompt) << "the stop waited for the connect";
}

// While the first connect is under way nothing has failed: the receive
// worker waits for the link instead of logging reads it could not make
// (with these intervals, one every 20 ms).
TEST_F(PushLinkConnecting, NoReadErrorWhileTheFirstConnectIsUnderWay) {
    ASSERT_NO_FATAL_FAILURE(StartConnecting());
    ASSERT_FALSE(m_push->GetPushLinkStatus().connected);
    ASSERT_EQ(m_log.Count("write err info:"), 0) << "the connect is still under way";
    EXPECT_EQ(m_log.Count("read err:"), 0) << LogTail();
    EXPECT_EQ(m_log.Count("push read from"), 0);
}

TEST_F(PushLinkTest, ARefusedConfirmationIsRetriedWithoutHoldingUpPrinting) {
    m_sim.faults().Set(kConfirmPath, {0ms, vendorsim::FaultAnswer::kHttp500, ""});
    SetFlags(false, true, false, true);
    StartDispatcher();
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    const vendorsim::PushedOrder order = m_sim.PushNewOrder();
    ASSERT_TRUE(WaitForLog("auto confirm failed, retry in 20 ms, order no:" + order.order_no, 1, kLoadedMachineWait));
    ASSERT_TRUE(m_kitchen->WaitForJobs(1, kLoadedMachineWait));
    ASSERT_TRUE(WaitForLog("auto confirm failed, retry in 40 ms, order no:" + order.order_no, 1, kLoadedMachineWait));
    m_sim.faults().Clear(kConfirmPath);
    ASSERT_TRUE(WaitUntil([&] { return m_sim.book().Find(order.id)->state == vendorsim::OrderState::kConfirmed; },
                          5s));
    const int failures = m_log.Count("auto confirm failed");
    ASSERT_TRUE(WaitUntil([&] { return m_push->PrintEngineIdle(); }, kLoadedMachineWait));
    EXPECT_EQ(m_log.Count("auto confirm failed"), failures) << "no retry after the confirmation went through";
}

}  // namespace
