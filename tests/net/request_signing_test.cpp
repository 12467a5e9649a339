#include <gtest/gtest.h>

#include <ctime>
#include <regex>

#include "client_env.h"
#include "helper/cdovatrekstring.h"

namespace {

// The requests go to a refusing port: the signed bodies are read from the log.
class RequestSigning : public ::testing::Test {
protected:
    RequestSigning() { CQuorvinHttpClient::SetAccount("shop01", "s3cret&pw"); }

    // The timestamp of the first logged body, checked to be the current time.
    std::string LoggedTimestamp(std::time_t before, std::time_t after) {
        const std::vector<std::string> bodies = LoggedAfter(log, "postString:");
        std::smatch match;
        if (bodies.empty() || !std::regex_search(bodies[0], match, std::regex("&timestamp=([0-9]+)&"))) {
            ADD_FAILURE() << "no timestamp in the log:\n" << log.Text();
            return std::string();
        }
        const long long timestamp = std::stoll(match[1]);
        EXPECT_GE(timestamp, before);
        EXPECT_LE(timestamp, after);
        return match[1];
    }

    RefusingPort port;
    ClientEnv env{port.BaseUrl(), ""};
    LogCapture log;
    const AppConfig& config = GetAppConfig();
    const std::regex upper_hex{"[0-9A-F]{32}"};
};

TEST_F(RequestSigning, RequestNewSignsTheLoginFieldsWithTheSalt) {
    std::string response = "left over";
    const std::time_t before = std::time(nullptr);
    EXPECT_FALSE(CQuorvinHttpClient::RequestNew("/login/login", {{"username", "intruder"}}, response));
    const std::string timestamp = LoggedTimestamp(before, std::time(nullptr));
    EXPECT_EQ(response, "");

    const std::string digest = Md5Hex("s3cret&pw");
    const std::string head = "dvt_appid=" + config.app_id + "&machinecode=" + config.machine_code +
                             "&nonce=" + config.nonce + "&password=";
    const std::string tail = "&timestamp=" + timestamp + "&username=shop01";
    const std::string sign = Upper(Md5Hex(Md5Hex(head + digest + tail) + config.sign_salt));
    const std::string masked = std::string(32, '*');

    EXPECT_EQ(LoggedAfter(log, "postString:"),
              (std::vector<std::string>{head + masked + tail,
                                        head + masked + "&sign=" + sign + tail}));
    EXPECT_EQ(LoggedAfter(log, "sign:"), std::vector<std::string>{sign});
    EXPECT_TRUE(std::regex_match(sign, upper_hex)) << sign;
    EXPECT_EQ(LoggedAfter(log, "response:"), std::vector<std::string>{""});
    EXPECT_EQ(log.Text().find(digest), std::string::npos);
    EXPECT_EQ(log.Text().find("s3cret"), std::string::npos);
}

TEST_F(RequestSigning, RequestOldSignsTheUrlButDoesNotSendIt) {
    std::string response;
    const std::time_t before = std::time(nullptr);
    EXPECT_FALSE(CQuorvinHttpClient::RequestOld(
        "/waimaiorder/getorderdetail",
        {{"order_id", "1001"}, {"remark", "a&b=c"}, {"username", "intruder"}}, response));
    const std::string timestamp = LoggedTimestamp(before, std::time(nullptr));

    const std::string head = "machinecode=" + config.machine_code + "&nonce=" + config.nonce +
                             "&order_id=1001&remark=a&b=c";
    const std::string signed_body = head + "&timestamp=" + timestamp + "&url=" + port.BaseUrl() +
                                    "/waimaiorder/getorderdetail&username=shop01";
    const std::string key = Upper(Md5Hex("s3cret&pw"));
    const std::string sign = Upper(Md5Hex(signed_body + key));

    EXPECT_EQ(LoggedAfter(log, "postString:"),
              (std::vector<std::string>{signed_body, head + "&sign=" + sign + "&timestamp=" + timestamp +
                                                         "&username=shop01"}));
    EXPECT_EQ(LoggedAfter(log, "sign:"), std::vector<std::string>{sign});
    EXPECT_TRUE(std::regex_match(sign, upper_hex)) << sign;
    EXPECT_EQ(log.Text().find(key), std::string::npos);
    EXPECT_EQ(log.Text().find("password"), std::string::npos);
}

TEST_F(RequestSigning, EachRequestTakesTheAccountSetLast) {
    CQuorvinHttpClient::SetAccount("shop02", "other");
    std::string response;
    EXPECT_FALSE(CQuorvinHttpClient::RequestOld("/goodstype/getgoodstypelist", {}, response));
    const std::vector<std::string> bodies = LoggedAfter(log, "postString:");
    ASSERT_EQ(bodies.size(), 2u);
    const std::string signed_body = bodies[0];
    EXPECT_NE(signed_body.find("&username=shop02"), std::string::npos);
    EXPECT_EQ(LoggedAfter(log, "sign:"),
              std::vector<std::string>{Upper(Md5Hex(signed_body + Upper(Md5Hex("other"))))});
}

}  // namespace
