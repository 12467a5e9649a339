#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>

#include "dispatch_fixture.h"
#include "base/params.h"

namespace {

using PushConnectionTest = DispatchTest;

std::string ClientMessagePattern(const char* is_login) {
    return std::string(R"(^\{"username":"shop01","timestamp":"[0-9]+","is_login":")") + is_login +
           R"("\}$)";
}

TEST_F(PushConnectionTest, LogsInOnConnectThenSendsKeepAlives) {
    const std::time_t before = std::time(nullptr);
    StartDispatcher();
    ASSERT_TRUE(m_sim.push().WaitForFrames(3, kLoadedMachineWait));

    const auto frames = m_sim.push().Frames();
    EXPECT_EQ(frames[0].is_login, "1");
    EXPECT_THAT(frames[0].text, ::testing::MatchesRegex(ClientMessagePattern("1")));
    EXPECT_GE(std::atoll(frames[0].timestamp.c_str()), before);
    EXPECT_LE(std::atoll(frames[0].timestamp.c_str()), std::time(nullptr));
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_THAT(frames[i].text, ::testing::MatchesRegex(ClientMessagePattern("0"))) << i;
        EXPECT_EQ(frames[i].connection, frames[0].connection);
    }
    // The first connection is made without a failure line.
    EXPECT_EQ(m_log.Count("write err info:"), 0);
}

TEST_F(PushConnectionTest, ReconnectsAndLogsInAgainAfterTheServerDrops) {
    StartDispatcher();
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    ASSERT_TRUE(m_sim.push().WaitForFrames(1, kLoadedMachineWait));
    m_sim.push().DropConnections();

    ASSERT_TRUE(m_sim.push().WaitForAccepted(2, kLoadedMachineWait));
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const auto& frame : m_sim.push().Frames()) {
                if (frame.connection != 1) return true;
            }
            return false;
        },
        5s));
    for (const auto& frame : m_sim.push().Frames()) {
        if (frame.connection == 1) continue;
        EXPECT_EQ(frame.is_login, "1") << "the first frame on the new connection is the login";
        break;
    }
    EXPECT_GE(m_log.Count("read err:"), 1);
    // Reading resumes on the new connection by itself.
    SetFlags(false, true, false, false);
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    m_sim.push().PushText(NewOrderText("after-drop", "1"));
    // Taken in: its details are asked for before any confirmation.
    EXPECT_TRUE(WaitUntil([&] { return !RequestedIds(kDetailPath).empty(); }, kLoadedMachineWait));
}

TEST_F(PushConnectionTest, UnreachableServerRetriesAndLogsUntilItAccepts) {
    m_sim.push().RefuseConnections();
    SetFlags(true, true, true, true);
    StartDispatcher();

    ASSERT_TRUE(WaitForLog("write err info:Connection refused", 2, kLoadedMachineWait));
    ASSERT_TRUE(WaitForLog("read err:", 2, kLoadedMachineWait));
    EXPECT_EQ(m_sim.requests().Size(), 0u);
    EXPECT_TRUE(m_sound->Plays().empty());

    m_sim.push().AcceptConnections();
    ASSERT_TRUE(m_sim.push().WaitForFrames(1, kLoadedMachineWait));
    EXPECT_EQ(m_sim.push().Frames()[0].is_login, "1");
}

TEST_F(PushConnectionTest, MessageTooLongForAFrameIsRefusedNotCut) {
    SetCurrentUser(std::string(1100, 'u'), "secret");
    StartDispatcher();

    ASSERT_TRUE(WaitForLog("push message refused", 2, kLoadedMachineWait));
    EXPECT_GE(m_log.Count("write err info:"), 1);
    EXPECT_TRUE(m_sim.push().Frames().empty());
}

// With the production pauses a stop must still end the blocked read and
// every wait at once, or the dispatcher would stay alive for seconds.
TEST_F(PushConnectionTest, StopEndsABlockedReadAndFreesTheDispatcher) {
    MessagePushIntervals intervals;
    intervals.read_error_pause = 20ms;  // the first read may come before the connection
    SetFlags(true, true, false, false);
    StartDispatcher(intervals);
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    m_sim.push().PushText(NewOrderText("1", "1"));
    // Handled: the receive worker is back in a blocked read, the voice worker
    // in its 8-second pause and the keep-alive worker in its 10-second one.
    ASSERT_TRUE(WaitUntil([&] { return !RequestedIds(kDetailPath).empty(); }, kLoadedMachineWait));
    ASSERT_TRUE(m_sound->WaitForPlays(1, kLoadedMachineWait));
    const int read_errors = m_log.Count("read err:");

    m_push->Stop();
    m_push = nullptr;
    const bool prompt = WaitFreed(3s);
    // Past this point nothing may log: the log capture ends with the test.
    ASSERT_TRUE(prompt || WaitFreed(10s)) << "the dispatcher did not free itself";
    EXPECT_TRUE(prompt) << "a pause outlived the stop";
    // A read ended by the stop is not logged as an error.
    EXPECT_EQ(m_log.Count("read err:"), read_errors);
}

// Frames the server may send, each followed by a valid new order: the
// client must react to each as listed and keep reading. A frame that is no
// JSON object means the stream is out of step: the client reconnects, and
// the next order comes on the new connection.
TEST_F(PushConnectionTest, ServerFramesAreHandledAndReadingGoesOn) {
    struct Case {
        const char* name;
        std::string frame;               // a whole frame, or
        std::string text;                // a text to frame
        std::vector<std::string> confirmed;  // ids taken in (their details asked for) before "next"
        const char* log;                 // a line it must log, or null
        bool reconnects = false;
    };
    std::string full = R"({"msg_type":1,"waimai_order_id":"full","waimai_order_no":"9","pad":")";
    full += std::string(kPushFrameSize - full.size() - 2, 'p') + "\"}";
    const Case cases[] = {
        {"new order", "", NewOrderText("12345", "67890"), {"12345"}, nullptr},
        {"another msg_type", "", R"({"msg_type":2,"waimai_order_id":"2","waimai_order_no":"2"})", {}, nullptr},
        {"array", "", "[]", {}, "message 非法！", true},
        {"not json", "", "this is no json", {}, "message 非法！", true},
        {"string msg_type", "", R"({"msg_type":"1","waimai_order_id":"3","waimai_order_no":"3"})", {},
         "msg_type missing or not an integer"},
        {"numeric id", "", R"({"msg_type":1,"waimai_order_id":4,"waimai_order_no":"4"})", {},
         "waimai_order_id or waimai_order_no missing"},
        // A forged frame must not add fields to the signed confirmation.
        {"ampersand in id", "", R"({"msg_type":1,"waimai_order_id":"5&status=9","waimai_order_no":"5"})", {},
         "not a plain id"},
        {"1028 bytes without a zero", full, "", {"full"}, nullptr},
    };
    ASSERT_EQ(full.size(), kPushFrameSize);
    SetFlags(false, true, false, false);
    // The ids are unknown to the sim, which refuses their details: no retry
    // may come within the test.
    m_engine_options.engine.retry_first = 1min;
    StartDispatcher();
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));

    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int logged_before = c.log ? m_log.Count(c.log) : 0;
        const std::size_t accepted = m_sim.push().AcceptedCount();
        if (!c.frame.empty()) {
            m_sim.push().PushRaw(c.frame);
        } else {
            m_sim.push().PushText(c.text);
        }
        if (c.reconnects) {
            ASSERT_TRUE(m_sim.push().WaitForAccepted(accepted + 1, kLoadedMachineWait));
            ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
            ASSERT_TRUE(WaitUntil(
                [&] {
                    const auto clients = m_sim.push().Clients();
                    return !clients.empty() && clients.back().logged_in;
                },
                5s));
        }
        const std::string next = "next-" + std::to_string(&c - cases);
        m_sim.push().PushText(NewOrderText(next, "1"));
        expected.insert(expected.end(), c.confirmed.begin(), c.confirmed.end());
        expected.push_back(next);
        ASSERT_TRUE(WaitUntil([&] { return RequestedIds(kDetailPath).size() >= expected.size(); }, kLoadedMachineWait))
            << LogTail();
        // Three fetches run at a time: in any order.
        std::vector<std::string> fetched = RequestedIds(kDetailPath);
        std::sort(fetched.begin(), fetched.end());
        std::vector<std::string> sorted = expected;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(fetched, sorted);
        if (c.log) {
            EXPECT_EQ(m_log.Count(c.log), logged_before + 1);
        }
    }
}

TEST_F(PushConnectionTest, ShortReadIsAReadErrorNotAMessage) {
    SetFlags(false, true, false, false);
    StartDispatcher();
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    m_sim.push().PushPartialAndClose(500);

    ASSERT_TRUE(WaitForLog("read err:", 1, kLoadedMachineWait));
    ASSERT_TRUE(m_sim.push().WaitForAccepted(2, kLoadedMachineWait));
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    m_sim.push().PushText(NewOrderText("after-short-read", "1"));
    ASSERT_TRUE(WaitUntil([&] { return !RequestedIds(kDetailPath).empty(); }, kLoadedMachineWait));
    EXPECT_EQ(RequestedIds(kDetailPath).front(), "after-short-read");
    EXPECT_EQ(m_log.Count("message 非法！"), 0);
}

}  // namespace
