/*
 * Runs the simulator's push channel over real TCP connections, where both sides exchange frames of
 * 1028 bytes. Most tests use a bare push server; those for new orders start a whole simulator,
 * because a pushed order must also be in its order book. A test connects, waits until the server
 * has counted the client, and only then pushes, since a push reaches just the clients known at
 * that moment. What clients send arrives on the server's side later, so it is waited for as well
 * before it is read.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <stdexcept>

#include "loopback_client.h"
#include "vendorsim/vendor_sim.h"

namespace {

using vendorsim::PushServer;

// Upper limit for each wait on the server; a wait that runs out fails the test.
constexpr std::chrono::seconds kWait{5};

// googletest builds a new fixture object for each test, so each starts with its own server and no
// clients or frames from another.
class PushTest : public ::testing::Test {
protected:
    PushServer push;
};

// The text ends at the first zero byte; without one, find gives npos and substr returns the whole
// frame.
std::string TextOf(const std::string& frame) { return frame.substr(0, frame.find('\0')); }

TEST_F(PushTest, ClientFramesAreRecordedParsedAndLogTheClientIn) {
    LoopbackClient client(push.port());
    ASSERT_TRUE(client.connected());
    // The kernel completes a connection before the server accepts it, so connected() alone does
    // not mean that Clients() has an entry.
    ASSERT_TRUE(push.WaitForClients(1, kWait));
    EXPECT_FALSE(push.Clients().at(0).logged_in);

    client.Send(Frame(R"({"username":"shop01","timestamp":"1557973590","is_login":"1"})"));
    client.Send(Frame(R"({"username":"shop01","timestamp":"1557973600","is_login":"0"})"));
    client.Send(std::string(1028, 'x'));
    // Valid JSON, but an array: is_object must be false for this as well as for text that is no
    // JSON at all.
    client.Send(Frame("[]"));
    ASSERT_TRUE(push.WaitForFrames(4, kWait));

    const auto frames = push.Frames();
    EXPECT_TRUE(frames[0].is_object);
    EXPECT_EQ(frames[0].username, "shop01");
    EXPECT_EQ(frames[0].timestamp, "1557973590");
    EXPECT_EQ(frames[0].is_login, "1");
    EXPECT_EQ(frames[1].is_login, "0");
    EXPECT_EQ(frames[2].text, std::string(1028, 'x')) << "a frame without a zero byte is all text";
    EXPECT_FALSE(frames[2].is_object);
    EXPECT_EQ(frames[3].text, "[]");
    EXPECT_FALSE(frames[3].is_object);
    const auto clients = push.Clients();
    ASSERT_EQ(clients.size(), 1u);
    // The later frame with is_login "0" does not log the client out again.
    EXPECT_TRUE(clients[0].logged_in);
    EXPECT_EQ(clients[0].username, "shop01");
    // Frames that are not JSON objects count too.
    EXPECT_EQ(clients[0].frames, 4u);
    EXPECT_EQ(frames[0].connection, clients[0].connection);
}

TEST(PushNewOrderTest, PlacesAnOpenOrderAndPushesItsIdAndNumberToEveryClient) {
    vendorsim::VendorSim sim;
    LoopbackClient first(sim.push_port());
    LoopbackClient second(sim.push_port());
    ASSERT_TRUE(sim.push().WaitForClients(2, kWait));
    // Taken before the push, because the book may already hold open orders.
    const std::size_t open_before = sim.book().Count(vendorsim::OrderState::kOpen);

    const vendorsim::PushedOrder pushed = sim.PushNewOrder();

    EXPECT_EQ(pushed.clients, 2u);
    const auto order = sim.book().Find(pushed.id);
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ(order->state, vendorsim::OrderState::kOpen);
    EXPECT_EQ(order->Text("order_no"), pushed.order_no);
    EXPECT_EQ(sim.book().Count(vendorsim::OrderState::kOpen), open_before + 1);
    // The newest order comes first on its list.
    EXPECT_EQ(sim.book().List(vendorsim::OrderState::kOpen).front().Text("id"), pushed.id);
    for (LoopbackClient* client : {&first, &second}) {
        const std::string frame = client->Read(1028);
        ASSERT_EQ(frame.size(), 1028u);
        EXPECT_EQ(frame.find_first_not_of('\0', frame.find('\0')), std::string::npos) << "zero padding";
        rapidjson::Document message;
        message.Parse(TextOf(frame).c_str());
        ASSERT_TRUE(message.IsObject()) << TextOf(frame);
        EXPECT_EQ(message["msg_type"].GetInt(), 1);
        // The id and the number travel as JSON strings, while msg_type is a number.
        EXPECT_EQ(message["waimai_order_id"].GetString(), pushed.id);
        EXPECT_EQ(message["waimai_order_no"].GetString(), pushed.order_no);
    }
}

// Numbered from the time, a later run's orders are new to a client that
// kept an earlier run's; the ids follow on, each order's items name it, and
// an id the book already holds is skipped.
TEST(PushNewOrderTest, OrdersNumberedFromTheTimeFollowOnAndSkipTakenIds) {
    vendorsim::VendorSimOptions options;
    options.order_numbers_from_time = true;
    const long long before = std::time(nullptr) * 1000LL;
    vendorsim::VendorSim sim(options);
    const vendorsim::PushedOrder first = sim.PushNewOrder();
    const long long number = std::stoll(first.id);
    EXPECT_GE(number, before);
    // time() drops the fraction of a second: at 1557973590.9 it gives 1557973590, while the order
    // may be numbered 1557973590900. One second more keeps the limit above it.
    EXPECT_LE(number, (std::time(nullptr) + 1) * 1000LL);

    vendorsim::Order taken = *sim.book().Find(first.id);
    // A copy of the first order takes the next id. If the first is 1557973590500, the copy holds
    // ...501 and the second push must move on to ...502.
    taken.text["id"] = std::to_string(number + 1);
    sim.book().Put(taken);
    const vendorsim::PushedOrder second = sim.PushNewOrder();
    EXPECT_EQ(second.id, std::to_string(number + 2));

    for (const vendorsim::PushedOrder& pushed : {first, second}) {
        const auto order = sim.book().Find(pushed.id);
        ASSERT_TRUE(order.has_value());
        EXPECT_EQ(pushed.order_no.size(), 8 + pushed.id.size());
        EXPECT_EQ(pushed.order_no.substr(8), pushed.id);
        // The order number is the date as eight digits followed by the id: an order_date beginning
        // "2019-05-16" gives "20190516".
        EXPECT_EQ(pushed.order_no.substr(0, 8), order->Text("order_date").substr(0, 4) +
                                                    order->Text("order_date").substr(5, 2) +
                                                    order->Text("order_date").substr(8, 2));
        for (const vendorsim::OrderItem& item : order->order_item) EXPECT_EQ(item.order_item_id, pushed.id);
    }
    // Two simulators of one process never give two new orders one id: a
    // client that remembers its run's orders takes each as new.
    vendorsim::VendorSim one;
    vendorsim::VendorSim another;
    const vendorsim::PushedOrder a = one.PushNewOrder();
    const vendorsim::PushedOrder b = another.PushNewOrder();
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a.order_no, b.order_no);
}

TEST_F(PushTest, FramesArriveWholeAndInOrderAndOverlongTextIsRefused) {
    LoopbackClient client(push.port());
    ASSERT_TRUE(push.WaitForClients(1, kWait));
    // Without a zero byte this could not be the frame of a text, so it shows that PushRaw sends
    // the bytes as they are.
    const std::string raw(1028, '\x7f');

    EXPECT_EQ(push.PushText(R"({"msg_type":2})"), 1u);
    EXPECT_EQ(push.PushRaw(raw), 1u);

    EXPECT_EQ(client.Read(1028), Frame(R"({"msg_type":2})"));
    EXPECT_EQ(client.Read(1028), raw);
    // A text of exactly 1028 characters is already too long to push, and raw bytes that do not
    // fill a frame are refused.
    EXPECT_THROW(push.PushText(std::string(1028, 'a')), std::invalid_argument);
    EXPECT_THROW(push.PushRaw("short"), std::invalid_argument);
}

TEST_F(PushTest, PartialFrameEndsTheConnectionMidFrame) {
    LoopbackClient client(push.port());
    ASSERT_TRUE(push.WaitForClients(1, kWait));

    EXPECT_EQ(push.PushPartialAndClose(500), 1u);

    EXPECT_EQ(client.Read(1028).size(), 500u);
    // Tells a closed connection from a read that merely timed out after 500 bytes.
    EXPECT_TRUE(client.AtEnd());
    EXPECT_EQ(push.ClientCount(), 0u);
}

TEST_F(PushTest, DropClosesAfterWhatWasQueuedAndClientsMayReconnect) {
    LoopbackClient client(push.port());
    ASSERT_TRUE(push.WaitForClients(1, kWait));

    push.PushText("{}");
    EXPECT_EQ(push.DropConnections(), 1u);

    // The client is no longer counted even though it has yet to read the queued frame.
    EXPECT_EQ(push.ClientCount(), 0u);
    EXPECT_EQ(client.Read(1028), Frame("{}"));
    EXPECT_TRUE(client.AtEnd());
    LoopbackClient again(push.port());
    // Counts connections since the server started, the dropped one included, whereas
    // WaitForClients looks at those open now.
    EXPECT_TRUE(push.WaitForAccepted(2, kWait));
    EXPECT_TRUE(push.WaitForClients(1, kWait));
}

TEST_F(PushTest, RefusedConnectionsAreAcceptedAgainOnTheSamePort) {
    const std::uint16_t port = push.port();

    push.RefuseConnections();
    // The constructor blocks until the attempt has succeeded or failed, so this outcome is settled
    // before the server accepts again.
    LoopbackClient refused(port);
    push.AcceptConnections();
    LoopbackClient accepted(port);

    EXPECT_FALSE(refused.connected());
    EXPECT_EQ(refused.connect_error(), ECONNREFUSED);
    EXPECT_TRUE(accepted.connected());
    EXPECT_TRUE(push.WaitForClients(1, kWait));
    EXPECT_EQ(push.port(), port);
}

TEST_F(PushTest, StopClosesClientsAndIsIdempotent) {
    LoopbackClient client(push.port());
    ASSERT_TRUE(push.WaitForClients(1, kWait));

    push.Stop();
    push.Stop();

    EXPECT_TRUE(client.AtEnd());
    EXPECT_EQ(push.ClientCount(), 0u);
    // Pushing after Stop reaches nobody and reports 0 instead of throwing.
    EXPECT_EQ(push.PushText("{}"), 0u);
}

}  // namespace
