/*
 * Drives the simulated vendor server over TLS and checks what it does when told to misbehave.
 * Faults are set per path on the fixture's sim: they replace, delay or hold an answer until
 * cleared. Post gives the raw reply and Call the parsed JSON, so the test of malformed answers
 * uses Post. The order book and the request log are read directly to see what a call did besides
 * answering.
 */
#include <chrono>
#include <functional>
#include <future>

#include "sim_fixture.h"

namespace {

using vendorsim::Fault;
using vendorsim::FaultAnswer;
using vendorsim::FaultPlan;
using vendorsim::OrderState;

using FaultTest = VendorSimTest;

const char* const kConfirm = "/waimaiorder/orderconfirm";

bool IsJsonArray(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    return !document.HasParseError() && document.IsArray();
}

TEST_F(FaultTest, MisbehavingAnswersReplaceTheApiWithoutChangingTheBook) {
    const std::string broken = R"({"errcode":0,"errmsg":)";
    struct Case {
        const char* name;
        Fault fault;
        int status;
        std::function<bool(const std::string&)> body_ok;
    };
    const Case cases[] = {
        {"HTTP 500", {{}, FaultAnswer::kHttp500, ""}, 500,
         [](const std::string& body) { return body.rfind("<!DOCTYPE html>", 0) == 0; }},
        {"JSON array", {{}, FaultAnswer::kJsonArray, ""}, 200, IsJsonArray},
        {"broken JSON", {{}, FaultAnswer::kBody, broken}, 200, [&](const std::string& body) { return body == broken; }},
    };
    const std::string id = sim.book().List(OrderState::kOpen).front().Text("id");
    // One signed form serves all the calls. The order is still open after each faulty answer, and
    // the last call, with the fault cleared, confirms it, which shows that the form was good
    // throughout.
    const Form form = SignedOrderCall({{"id", id}}, sim.base_url() + kConfirm);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.faults().Set(kConfirm, c.fault);

        const HttpReply reply = Post(kConfirm, form);

        ASSERT_TRUE(reply.ok) << reply.error;
        EXPECT_EQ(reply.status, c.status);
        EXPECT_TRUE(c.body_ok(reply.body)) << reply.body;
        EXPECT_EQ(sim.book().Find(id)->state, OrderState::kOpen);
    }

    sim.faults().Clear(kConfirm);
    EXPECT_EQ(Errcode(Call(kConfirm, form)), 0);
}

TEST_F(FaultTest, AFaultForAllPathsGivesWayToAPathsOwn) {
    sim.faults().Set(FaultPlan::kAllPaths, {{}, FaultAnswer::kHttp500, ""});
    // A path's own entry wins even if it is the ordinary answer, so kNormal exempts the login from
    // the general fault.
    sim.faults().Set("/login/login", {{}, FaultAnswer::kNormal, ""});

    EXPECT_EQ(Post("/goodstype/getgoodstypelist", {}).status, 500);
    EXPECT_EQ(Errcode(Call("/login/login", SignedLogin())), 0);

    sim.faults().ClearAll();
    EXPECT_EQ(Errcode(CallSigned("/goodstype/getgoodstypelist")), 0);
}

TEST_F(FaultTest, UnknownPathsGetAnHtml404) {
    for (const char* target : {"/pos/waimaiorder/nosuchcall", "/waimaiorder/getopenlist", "/"}) {
        SCOPED_TRACE(target);
        const HttpReply reply = TlsPost(sim.https_port(), sim.ca_file(), target, "a=1");
        ASSERT_TRUE(reply.ok) << reply.error;
        EXPECT_EQ(reply.status, 404);
        EXPECT_NE(reply.body.find("<html>"), std::string::npos);
    }
}

TEST_F(FaultTest, ADelayedAnswerComesNoSoonerThanItsDelay) {
    const auto delay = std::chrono::milliseconds(150);
    Fault slow;
    slow.delay = delay;
    sim.faults().Set("/login/login", slow);

    const auto start = std::chrono::steady_clock::now();
    const rapidjson::Document answer = Call("/login/login", SignedLogin());

    // A lower bound alone, since a busy machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, delay);
    EXPECT_EQ(Errcode(answer), 0);
}

TEST_F(FaultTest, AHeldAnswerComesOnlyOnceTheTestLetsItGo) {
    Fault held;
    held.held = true;
    sim.faults().Set("/login/login", held);

    auto answer = std::async(std::launch::async, [this] { return Call("/login/login", SignedLogin()); });
    // Waiting until the request has arrived makes the 200 ms below measure the hold and not the
    // connecting.
    ASSERT_TRUE(sim.requests().WaitFor(1, std::chrono::seconds(5)));
    EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    EXPECT_EQ(Errcode(CallSigned("/goodstype/getgoodstypelist")), 0) << "other paths are not held";

    // Clearing the fault also releases the answer already being held.
    sim.faults().Clear("/login/login");
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(Errcode(answer.get()), 0);
}

TEST_F(FaultTest, EveryRequestIsRecordedAsReceived) {
    // Split at & and then at the first =, this gives failed_reason the value a=b, x an empty
    // value, and nothing for the gap between the two &. The raw body is kept as well.
    const std::string body = "id=7&failed_reason=a=b&x&&username=shop01";
    TlsPost(sim.https_port(), sim.ca_file(), "/pos/waimaiorder/orderfail", body);
    TlsPost(sim.https_port(), sim.ca_file(), "/elsewhere", "");

    ASSERT_TRUE(sim.requests().WaitFor(2, std::chrono::seconds(5)));
    const auto requests = sim.requests().All();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/pos/waimaiorder/orderfail");
    // The path is the target without its /pos prefix; a target without the prefix stays as it is.
    EXPECT_EQ(requests[0].path, "/waimaiorder/orderfail");
    EXPECT_EQ(requests[0].body, body);
    const std::map<std::string, std::string> fields{
        {"id", "7"}, {"failed_reason", "a=b"}, {"x", ""}, {"username", "shop01"}};
    EXPECT_EQ(requests[0].fields, fields);
    EXPECT_EQ(requests[1].path, "/elsewhere");
    EXPECT_EQ(sim.requests().To("/waimaiorder/orderfail").size(), 1u);

    sim.requests().Clear();
    EXPECT_EQ(sim.requests().Size(), 0u);
}

}  // namespace
