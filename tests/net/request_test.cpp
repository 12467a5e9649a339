/*
 * Calls CQuorvinHttpClient::RequestOld against the fixture's simulator and checks both ends of the
 * exchange: the answer text handed to the caller and the request as the simulator recorded it.
 * Errcode reduces an answer to one number, so a test can tell an accepted call from an error page.
 * The last test has four threads send requests at once and counts the accepted answers of each.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <thread>
#include <vector>

#include "sim_fixture.h"

namespace {

const char kGoodsTypes[] = "/goodstype/getgoodstypelist";

// Returns -100 when the answer is not JSON, has a root other than an object, or lacks an integer
// "errcode", so an HTML error page cannot pass for the 0 of an accepted call.
int Errcode(const std::string& answer) {
    rapidjson::Document document;
    document.Parse(answer.data(), answer.size());
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("errcode") ||
        !document["errcode"].IsInt()) {
        return -100;
    }
    return document["errcode"].GetInt();
}

using RequestOld = SimFixture;

TEST_F(RequestOld, ServerAcceptsTheSignatureAndGetsNoUrlOrPassword) {
    std::string response;
    ASSERT_TRUE(CQuorvinHttpClient::RequestOld(kGoodsTypes, {}, response));
    EXPECT_EQ(Errcode(response), 0) << response;

    const auto requests = sim.requests().To(kGoodsTypes);
    ASSERT_EQ(requests.size(), 1u);
    // The caller's path has no "/pos"; the target that arrives does.
    EXPECT_EQ(requests[0].target, "/pos/goodstype/getgoodstypelist");
    EXPECT_EQ(requests[0].fields.count("url"), 0u);
    EXPECT_EQ(requests[0].fields.count("password"), 0u);
    EXPECT_EQ(requests[0].fields.count("sign"), 1u);
}

// A value holding the form's separators is sent encoded, read back whole by
// the vendor, and the signature over the value as it reads still verifies.
TEST_F(RequestOld, ValuesAreSentEncodedAndReadBackWhole) {
    std::string response;
    ASSERT_TRUE(CQuorvinHttpClient::RequestOld(kGoodsTypes, {{"note", "a&b=c 100%+中"}}, response));
    ASSERT_EQ(sim.requests().Size(), 1u);
    const vendorsim::RecordedRequest sent = sim.requests().All()[0];
    // The separators "&", "=" and "%" become %26, %3D and %25, a space becomes %20 rather than
    // "+", and the Chinese character goes out as its three UTF-8 bytes.
    EXPECT_NE(sent.body.find("&note=a%26b%3Dc%20100%25%2B%E4%B8%AD&"), std::string::npos) << sent.body;
    EXPECT_EQ(sent.fields.at("note"), "a&b=c 100%+中");
    // Had the "&" been sent raw, the form would have split there and shown a field "b".
    EXPECT_EQ(sent.fields.count("b"), 0u);
    EXPECT_EQ(Errcode(response), 0) << response;
}

TEST_F(RequestOld, ErrorPagesCompleteTheExchange) {
    std::string response;
    // True means that an answer came back, not that the call was accepted: a 404 or 500 page still
    // counts, so callers have to look at the body.
    EXPECT_TRUE(CQuorvinHttpClient::RequestOld("/no/such/call", {}, response));
    EXPECT_NE(response.find("404"), std::string::npos) << response;

    vendorsim::Fault failing;
    failing.answer = vendorsim::FaultAnswer::kHttp500;
    sim.faults().Set(kGoodsTypes, failing);
    EXPECT_TRUE(CQuorvinHttpClient::RequestOld(kGoodsTypes, {}, response));
    EXPECT_NE(response.find("<html>"), std::string::npos) << response;
    EXPECT_EQ(Errcode(response), -100);
}

TEST_F(RequestOld, ThreadsRequestAtTheSameTime) {
    const int kThreads = 4;
    const int kEach = 3;
    // One slot per thread, so the threads count without a lock.
    std::vector<int> accepted(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &accepted] {
            for (int i = 0; i < kEach; ++i) {
                std::string response;
                if (CQuorvinHttpClient::RequestOld(kGoodsTypes, {{"page", std::to_string(i)}}, response) &&
                    Errcode(response) == 0) {
                    ++accepted[t];
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(accepted, std::vector<int>(kThreads, kEach));
    EXPECT_EQ(sim.requests().Size(), static_cast<std::size_t>(kThreads * kEach));
}

}  // namespace
