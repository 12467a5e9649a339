/*
 * Checks that a failed exchange leaves one log line naming the address and the cause, while the
 * caller still gets the short message or result it had before. Failures are provoked in two ways:
 * by pointing the client at a wrong port or CA file, and by planting faults in the simulated
 * vendor server. The log grows through a whole test, so expected line counts are running totals.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim_fixture.h"

namespace {

using namespace std::chrono_literals;

// The cause lines of the log, which the login's "network failed!" alone
// does not give.
std::vector<std::string> CauseLines(const LogCapture& log) { return LoggedAfter(log, "request to "); }

// Puts the lines into one text for an assertion's failure message.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

using FailureCause = SimFixture;

TEST_F(FailureCause, SignInFailureNamesItsCause) {
    const RefusingPort closed;
    // A second simulator serves just for its CA file, which does not vouch for the certificate of
    // the first.
    vendorsim::VendorSim other_shop;
    const struct {
        const char* name;
        // A factory rather than a ready object, because constructing a ClientEnv changes the
        // process environment and reloads the configuration; four built up front would leave the
        // last one's settings in force for every case.
        std::function<std::unique_ptr<ClientEnv>()> env;
        std::string cause;
        std::string url;
    } cases[] = {
        {"closed port", [&] { return std::make_unique<ClientEnv>(closed.BaseUrl(), sim.ca_file()); },
         "Couldn't connect to server", closed.BaseUrl()},
        {"untrusted CA", [&] { return std::make_unique<ClientEnv>(sim.base_url(), ""); },
         "SSL certificate problem", sim.base_url()},
        {"another server's CA", [&] { return std::make_unique<ClientEnv>(sim.base_url(), other_shop.ca_file()); },
         "SSL certificate problem", sim.base_url()},
        {"missing CA file",
         [&] { return std::make_unique<ClientEnv>(sim.base_url(), log.base().File("no-such-ca.pem")); },
         "CA cert", sim.base_url()},
    };
    // Each case adds one failure to the same log, so the expected count rises from 1 to 4.
    int failures = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives until the end of this pass, when its destructor puts the settings back before the
        // next case builds its own.
        const auto env = c.env();
        std::string errmsg;
        EXPECT_FALSE(CQuorvinHttpClient::Login(errmsg));
        // What the cashier sees and the line the log always had stay as they were.
        EXPECT_EQ(errmsg, "network failed!");
        EXPECT_EQ(log.Count("] - network failed!"), ++failures);
        const std::vector<std::string> causes = CauseLines(log);
        ASSERT_EQ(causes.size(), static_cast<std::size_t>(failures)) << Joined(causes);
        // rfind with position 0 matches at the start alone, so the line must begin with the full
        // request address.
        EXPECT_EQ(causes.back().rfind(c.url + "/login/login failed: ", 0), 0u) << causes.back();
        EXPECT_NE(causes.back().find(c.cause), std::string::npos) << causes.back();
    }
    // The port refuses the connection or the TLS set-up fails, so no HTTP request gets as far as
    // the simulator.
    EXPECT_EQ(sim.requests().Size(), 0u);
    std::printf("%s", log.Text().c_str());
}

TEST_F(FailureCause, SlowServerTimesOut) {
    // The 300 ms total limit is far below the two-second delay, so the request ends while the
    // server is still holding its answer.
    SetTransportTimeouts(100ms, 300ms);
    vendorsim::Fault slow;
    slow.delay = 2s;
    sim.faults().Set("/login/login", slow);
    std::string errmsg;
    EXPECT_FALSE(CQuorvinHttpClient::Login(errmsg));
    EXPECT_EQ(errmsg, "network failed!");
    const std::vector<std::string> causes = CauseLines(log);
    ASSERT_EQ(causes.size(), 1u);
    EXPECT_NE(causes[0].find("Timeout was reached"), std::string::npos) << causes[0];
    std::printf("%s", log.Text().c_str());
    EXPECT_NE(causes[0].find("timed out after"), std::string::npos) << causes[0];
}

TEST_F(FailureCause, AnswerThatIsNotOkNamesItsStatusButNotTheQuery) {
    vendorsim::Fault failing;
    failing.answer = vendorsim::FaultAnswer::kHttp500;
    // The fault covers all paths, so the request below gets the error page whatever its address.
    sim.faults().Set(vendorsim::FaultPlan::kAllPaths, failing);
    std::string response;
    // The exchange completed: the caller still gets the page.
    EXPECT_TRUE(CQuorvinHttpClient::RequestOld("/goodstype/getgoodstypelist?token=secret#part", {}, response));
    EXPECT_NE(response.find("<html>"), std::string::npos);
    const std::vector<std::string> causes = CauseLines(log);
    ASSERT_EQ(causes.size(), 1u);
    // The exact match shows that the logged address stops before the question mark: neither the
    // token nor the fragment is kept.
    EXPECT_EQ(causes[0], sim.base_url() + "/goodstype/getgoodstypelist answered with HTTP status 500");

    sim.faults().ClearAll();
    EXPECT_TRUE(CQuorvinHttpClient::RequestOld("/goodstype/getgoodstypelist", {}, response));
    // Still the one line from the earlier failure.
    EXPECT_EQ(CauseLines(log).size(), 1u) << "an answer of 200 is no failure";
}

// A server that keeps sending is cut off: the request fails instead of
// filling the memory, and an answer that is not JSON is logged by size only.
TEST_F(FailureCause, OversizedAnswerFailsTheRequest) {
    // The limit is 4 * 1024 * 1024 = 4194304 bytes. The first body stays 16 bytes below it and the
    // second is one byte above.
    const struct {
        const char* name;
        std::size_t size;
        bool ok;
    } cases[] = {{"just under the limit", 4 * 1024 * 1024 - 16, true}, {"over the limit", 4 * 1024 * 1024 + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vendorsim::Fault huge;
        huge.answer = vendorsim::FaultAnswer::kBody;
        huge.body = std::string(c.size, 'x');
        sim.faults().Set("/goodstype/getgoodstypelist", huge);
        std::string response;
        EXPECT_EQ(CQuorvinHttpClient::RequestOld("/goodstype/getgoodstypelist", {}, response), c.ok);
        // A request cut off at the limit hands back an empty response, not the part received so
        // far.
        EXPECT_EQ(response.size(), c.ok ? c.size : 0u);
    }
    const std::vector<std::string> causes = CauseLines(log);
    // Both cases share the log, so a single line proves that the body under the limit was not
    // reported as a failure.
    ASSERT_EQ(causes.size(), 1u);
    EXPECT_NE(causes[0].find("answer larger than 4 MiB"), std::string::npos) << causes[0];
    EXPECT_EQ(log.Text().find("xxxxxxxx"), std::string::npos);
    // The first response line belongs to the case that completed; its body is replaced by a note
    // of its size.
    EXPECT_EQ(LoggedAfter(log, "response:").front().rfind("(not JSON, ", 0), 0u);
}

}  // namespace
