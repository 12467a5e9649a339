/*
 * Checks the sign-in from the form on the wire to the result, the caller's message and the log.
 * The simulated vendor answers normally or with a planted fault, and the tests then compare what
 * it recorded with what the client reported. Three outcomes are kept apart: accepted, refused with
 * the server's own text, and failed, where an unreadable answer and a broken connection give
 * different fixed messages. One test also holds a login open to check which account signs requests
 * made meanwhile.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "helper/cdovatrekstring.h"
#include "sim_fixture.h"

namespace {

using vendorsim::Fault;
using vendorsim::FaultAnswer;

const char kLoginPath[] = "/login/login";
const char kIllegal[] = "message 非法！";
// MD5 of the simulator's default password "123456".
const char kPasswordDigest[] = "e14fcd72fc01736928c70c08a0328de5";

class Login : public SimFixture {
protected:
    // Plants the answer for the login path alone; other paths keep their normal behaviour. The
    // body matters for kBody, while the other kinds used here leave it empty.
    void AnswerLoginWith(FaultAnswer answer, const std::string& body = std::string()) {
        Fault fault;
        fault.answer = answer;
        fault.body = body;
        sim.faults().Set(kLoginPath, fault);
    }

    // A sentinel: a successful login must leave the caller's message as it was, which an empty
    // string could not show.
    std::string errmsg = "untouched";
};

TEST_F(Login, AcceptedAccountSendsTheSignedLoginForm) {
    // The two clock readings bracket the call, so the timestamp sent can be checked without
    // knowing its exact second.
    const std::time_t before = std::time(nullptr);
    EXPECT_TRUE(CQuorvinHttpClient::Login(errmsg));
    const std::time_t after = std::time(nullptr);
    EXPECT_EQ(errmsg, "untouched");
    EXPECT_EQ(log.Count("login success!"), 1);

    const auto requests = sim.requests().To(kLoginPath);
    ASSERT_EQ(requests.size(), 1u);
    const auto& fields = requests[0].fields;
    ASSERT_EQ(fields.count("timestamp"), 1u);
    const std::string timestamp = fields.at("timestamp");
    EXPECT_GE(std::stoll(timestamp), before);
    EXPECT_LE(std::stoll(timestamp), after);

    const AppConfig& config = GetAppConfig();
    // The fields stand in order of name. The signature is computed without itself and then
    // inserted between password and timestamp, hence the split into head and tail.
    const std::string head = "dvt_appid=" + config.app_id + "&machinecode=" + config.machine_code +
                             "&nonce=" + config.nonce + "&password=" + kPasswordDigest;
    const std::string tail = "&timestamp=" + timestamp + "&username=" + vendorsim::kDefaultUsername;
    // Two rounds of MD5: the lower-case digest of the form is joined with the salt and hashed
    // again, and the result is put in upper case.
    const std::string sign = Upper(Md5Hex(Md5Hex(head + tail) + config.sign_salt));
    EXPECT_EQ(requests[0].body, head + "&sign=" + sign + tail);
    EXPECT_EQ(requests[0].target, "/pos/login/login");
    EXPECT_EQ(log.Count("response:{\"errcode\":0"), 1);
}

TEST_F(Login, WrongPasswordGivesTheServersMessage) {
    CQuorvinHttpClient::SetAccount(vendorsim::kDefaultUsername, "654321");
    EXPECT_FALSE(CQuorvinHttpClient::Login(errmsg));
    EXPECT_EQ(errmsg, "用户名或密码错误");
    EXPECT_EQ(log.Count("login failed! message:用户名或密码错误"), 1);
    EXPECT_EQ(log.Count("login success!"), 0);
}

// An integer errcode other than -1 counts as accepted, even with a message beside it. A refusal
// needs -1 together with a text errmsg; an answer that breaks the expected form gives the fixed
// illegal-message text. The fraction 0.5 must not be rounded down to an accepted 0.
TEST_F(Login, ReadsOnlyErrcodeMinusOneAsRefusal) {
    const struct {
        const char* name;
        FaultAnswer answer;
        std::string body;
        bool accepted;
        std::string errmsg;
    } cases[] = {
        {"errcode 1 with a message", FaultAnswer::kBody, R"({"errcode":1,"errmsg":"账号即将到期"})", true,
         "untouched"},
        {"errcode 0 alone", FaultAnswer::kBody, R"({"errcode":0})", true, "untouched"},
        {"errcode -1", FaultAnswer::kBody, R"({"errcode":-1,"errmsg":"账号已停用","data":{}})", false,
         "账号已停用"},
        {"HTTP 500 page", FaultAnswer::kHttp500, "", false, kIllegal},
        {"JSON array", FaultAnswer::kJsonArray, "", false, kIllegal},
        {"empty body", FaultAnswer::kBody, "", false, kIllegal},
        {"text after the object", FaultAnswer::kBody, R"({"errcode":0}x)", false, kIllegal},
        {"no errcode", FaultAnswer::kBody, R"({"errmsg":"","data":{}})", false, kIllegal},
        {"errcode as text", FaultAnswer::kBody, R"({"errcode":"0"})", false, kIllegal},
        {"errcode as fraction", FaultAnswer::kBody, R"({"errcode":0.5})", false, kIllegal},
        {"-1 without errmsg", FaultAnswer::kBody, R"({"errcode":-1})", false, kIllegal},
        {"-1 with a numeric errmsg", FaultAnswer::kBody, R"({"errcode":-1,"errmsg":7})", false, kIllegal},
    };
    int illegal = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.errmsg == kIllegal) ++illegal;
        AnswerLoginWith(c.answer, c.body);
        // The log is shared by all cases, so success is measured as the change since this reading.
        const int successes = log.Count("login success!");
        std::string message = "untouched";
        EXPECT_EQ(CQuorvinHttpClient::Login(message), c.accepted);
        EXPECT_EQ(message, c.errmsg);
        EXPECT_EQ(log.Count("login success!"), successes + (c.accepted ? 1 : 0));
    }
    // The marker before the text ties the count to log messages that start with it.
    EXPECT_EQ(log.Count(std::string("] - ") + kIllegal), illegal);
    EXPECT_EQ(log.Count("login failed! message:账号已停用"), 1);
}

// A sign-in while requests of the previous one are still being made: they
// keep the account that is signed in until the vendor accepts the new one.
TEST_F(Login, AccountChangesOnlyOnceTheVendorAcceptsIt) {
    const char kGoodsTypes[] = "/goodstype/getgoodstypelist";
    // The account exists under this password, so the first case is refused for its wrong password
    // and not for an unknown name.
    sim.accounts().Add("shop02", "654321");
    const struct {
        const char* name;
        const char* username;
        const char* password;
        bool accepted;
        const char* signed_after;  // the account of requests after the login
    } cases[] = {
        {"refused", "shop02", "wrong", false, vendorsim::kDefaultUsername},
        {"accepted", "shop02", "654321", true, "shop02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the default account again, whatever the case before it left signed
        // in.
        CQuorvinHttpClient::SetAccount(vendorsim::kDefaultUsername, vendorsim::kDefaultPassword);
        sim.requests().Clear();
        Fault held;
        // A held answer keeps the login pending until the fault is cleared, which gives the test a
        // window to send another request.
        held.held = true;
        sim.faults().Set(kLoginPath, held);

        // Starts as the opposite of the expected result, so the check below fails unless the
        // thread has really stored one.
        bool accepted = !c.accepted;
        std::string message;
        // The login needs its own thread because it blocks until the held answer is released
        // further down.
        std::thread login([&] { accepted = CQuorvinHttpClient::Login(c.username, c.password, message); });
        // While the login is being answered, a worker of the previous sign-in asks.
        ASSERT_TRUE(sim.requests().WaitFor(1, std::chrono::seconds(5)));
        std::string during;
        EXPECT_TRUE(CQuorvinHttpClient::RequestOld(kGoodsTypes, {}, during));
        // Releases the held answer. This has to come before the join, which would otherwise wait
        // for a login that is still held.
        sim.faults().Clear(kLoginPath);
        // The thread writes accepted and message by reference, so both may be read only after it
        // has ended.
        login.join();
        EXPECT_EQ(accepted, c.accepted) << message;

        std::string after;
        EXPECT_TRUE(CQuorvinHttpClient::RequestOld(kGoodsTypes, {}, after));
        const auto requests = sim.requests().To(kGoodsTypes);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].fields.at("username"), vendorsim::kDefaultUsername);
        // A good errcode shows that name and signature matched: a new name signed with the old
        // password would not pass as the old account.
        EXPECT_NE(during.find("\"errcode\":0"), std::string::npos) << during;
        EXPECT_EQ(requests[1].fields.at("username"), c.signed_after);
        EXPECT_NE(after.find("\"errcode\":0"), std::string::npos) << after;
    }
}

TEST_F(Login, NotFoundPageIsAnIllegalMessage) {
    // LoadAppConfig picks up the changed variable; setting the environment alone would leave the
    // client on the earlier address.
    setenv("QV_NEW_BASE_URL", (sim.base_url() + "/missing").c_str(), 1);
    LoadAppConfig();
    EXPECT_FALSE(CQuorvinHttpClient::Login(errmsg));
    EXPECT_EQ(errmsg, kIllegal);
    ASSERT_EQ(sim.requests().Size(), 1u);
    EXPECT_EQ(sim.requests().All()[0].target, "/pos/missing/login/login");
}

TEST_F(Login, ServerOfAnUnknownAuthorityIsANetworkFailure) {
    // An empty CA file name unsets the bundle variable, so the simulator's own authority is no
    // longer configured as trusted.
    ClientEnv system_trust(sim.base_url(), "");
    EXPECT_FALSE(CQuorvinHttpClient::Login(errmsg));
    EXPECT_EQ(errmsg, "network failed!");
    EXPECT_EQ(log.Count("] - network failed!"), 1);
    EXPECT_EQ(log.Count("login success!"), 0);
    // The connection fails during the TLS set-up, before the login form with its password digest
    // is sent.
    EXPECT_EQ(sim.requests().Size(), 0u);
}

TEST_F(Login, RefusedConnectionIsANetworkFailure) {
    // Declared before the environment that points at it, so the port stays reserved until that
    // environment is gone.
    RefusingPort port;
    ClientEnv refused(port.BaseUrl(), sim.ca_file());
    EXPECT_FALSE(CQuorvinHttpClient::Login(errmsg));
    EXPECT_EQ(errmsg, "network failed!");
}

TEST_F(Login, SlowAnswerEndsAtTheTotalTimeOut) {
    Fault slow;
    slow.delay = std::chrono::seconds(5);
    sim.faults().Set(kLoginPath, slow);
    // The first limit is as long as the delay, which leaves the 400 ms total limit as the one that
    // ends the request.
    SetTransportTimeouts(std::chrono::seconds(5), std::chrono::milliseconds(400));

    EXPECT_FALSE(CQuorvinHttpClient::Login(errmsg));
    EXPECT_EQ(errmsg, "network failed!");
    // The request was sent and the answer awaited: the total time-out ended it.
    EXPECT_EQ(sim.requests().Size(), 1u);
}

}  // namespace
