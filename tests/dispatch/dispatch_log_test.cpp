/*
 * Runs the dispatcher against the simulated vendor and judges it by its captured log. One test
 * follows an order from push to printed receipt and compares the two texts; the other refuses the
 * push connection and waits for the lines that report it.
 */
#include <gtest/gtest.h>

#include <string>

#include "dispatch_fixture.h"
#include "escposview/decoder.h"
#include "escposview/text_format.h"

namespace {

using DispatchLogTest = DispatchTest;

TEST_F(DispatchLogTest, PushedOrderIsLoggedWithoutThePersonalDataTheReceiptShows) {
    vendorsim::Order order = PlaceOrder();
    order.text["is_selftake"] = "0";
    order.text["customer_name"] = "欧阳小雨";
    order.text["phone"] = "13812345555";
    order.text["address"] = "文三路259号3幢502室";
    order.text["memo"] = "到楼下打15912340000";
    order.text["courier_id"] = "8801";
    order.text["courier_name"] = "Zhao Lei";
    order.text["courier_phone"] = "13700001111";
    order.text["courier"] = "钱师傅";
    order.text["tax_payer_id"] = "110101199003071234";
    order.text["receiver_lng"] = "120.123456";
    order.text["receiver_lat"] = "30.654321";
    order.text["customer_id"] = "77123";
    // PlaceOrder hands back a copy, so the edited fields reach the simulator through this Put. It
    // has to come before the push, which carries just the id and order number; the rest arrives
    // with the detail fetch.
    m_sim.book().Put(order);
    SetFlags(false, false, true, false);
    StartDispatcher();
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    m_sim.push().PushText(NewOrderText(order.Text("id"), order.Text("order_no")));
    ASSERT_TRUE(m_usb->WaitForJobs(1, kLoadedMachineWait));
    StopDispatcher();

    const std::string receipt =
        qv::escposview::FormatText(qv::escposview::Decode(m_usb->Jobs().at(0).bytes));
    const std::string log = m_log.Text();
    // The detail answer was logged, readable enough to follow the order.
    EXPECT_NE(log.find("response:{\"errcode\":0"), std::string::npos);
    EXPECT_NE(log.find("\"order_no\":\"" + order.Text("order_no") + "\""), std::string::npos);
    EXPECT_EQ(log.find("\"phone\""), std::string::npos) << "free text is left out, not masked";
    // Each value must be on the receipt as well as absent from the log; otherwise a field that was
    // never delivered would pass. The last one is a number embedded in the memo, so it also covers
    // personal data inside free text.
    for (const char* printed : {"欧阳小雨", "13812345555", "文三路259号3幢502室", "15912340000"}) {
        SCOPED_TRACE(printed);
        EXPECT_NE(receipt.find(printed), std::string::npos) << receipt;
        EXPECT_EQ(log.find(printed), std::string::npos);
    }
    for (const char* courier : {"Zhao Lei", "13700001111", "钱师傅", "110101199003071234", "120.123456",
                                "30.654321", "77123"}) {
        EXPECT_EQ(log.find(courier), std::string::npos) << courier;
    }
}

TEST_F(DispatchLogTest, PushFailuresNameTheServer) {
    // Refused before the dispatcher starts, so that its first connection attempt already fails.
    m_sim.push().RefuseConnections();
    StartDispatcher();
    const std::string server = "127.0.0.1:" + std::to_string(m_sim.push_port());
    EXPECT_TRUE(WaitForLog("push connection to " + server + " failed: Connection refused", 1, kLoadedMachineWait));
    EXPECT_TRUE(WaitForLog("push read from " + server + " failed: ", 1, kLoadedMachineWait));
}

}  // namespace
