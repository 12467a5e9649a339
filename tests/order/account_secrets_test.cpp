// What reaches the vendor and what reaches the log when a cashier works:
// typed text stays one field and verifies; nothing in the log lets anyone
// test guesses of the password.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>

#include "helper/cdovatrekstring.h"
#include "api/cwaimaiorder.h"
#include "order_sim_fixture.h"

namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

class AccountSecrets : public OrderSimTest {
protected:
    AccountSecrets() {
        setenv("QV_NEW_BASE_URL", sim.base_url().c_str(), 1);
        LoadAppConfig();
    }
    ~AccountSecrets() override {
        unsetenv("QV_NEW_BASE_URL");
        LoadAppConfig();
    }
    vendorsim::RecordedRequest Received(const std::string& path) {
        const std::vector<vendorsim::RecordedRequest> received = sim.requests().To(path);
        EXPECT_EQ(received.size(), 1u);
        return received.empty() ? vendorsim::RecordedRequest{} : received[0];
    }

    const AppConfig& config = GetAppConfig();
};

// Text a person typed, holding the form's own separators, reaches the vendor as
// the one value it was, and the vendor's check of the signature accepts it.
TEST_F(AccountSecrets, TypedTextStaysOneFieldAndVerifies) {
    std::string errmsg;
    ASSERT_TRUE(CQuorvinHttpClient::Login(vendorsim::kDefaultUsername, vendorsim::kDefaultPassword, errmsg));
    const vendorsim::PushedOrder order = sim.PushNewOrder();
    const std::string reason = "其他：售完 a&b=c+d%20 ~";
    EXPECT_TRUE(CWaimaiOrder().FailOrder(order.id, reason));
    const vendorsim::RecordedRequest sent = Received("/waimaiorder/orderfail");
    EXPECT_EQ(sent.fields.at("failed_reason"), reason);
    EXPECT_EQ(sent.fields.count("b"), 0u);

    // A user name that tries to add a field signs in as nobody.
    sim.requests().Clear();
    EXPECT_FALSE(CQuorvinHttpClient::Login("shop01&password=x", vendorsim::kDefaultPassword, errmsg));
    EXPECT_EQ(Received("/login/login").fields.at("username"), "shop01&password=x");
}

// Someone who can read the log tries a small dictionary of passwords against
// everything in it that looks like a digest or a signature: a sign-in and an
// order's fetch and confirmation leave nothing that any guess verifies against.
TEST_F(AccountSecrets, NoPasswordGuessVerifiesAgainstTheLog) {
    std::string errmsg;
    ASSERT_TRUE(CQuorvinHttpClient::Login(vendorsim::kDefaultUsername, vendorsim::kDefaultPassword, errmsg));
    const vendorsim::PushedOrder order = sim.PushNewOrder();
    CWaimaiOrder fetched;
    ASSERT_TRUE(fetched.InitData(order.id, order.order_no));
    ASSERT_TRUE(fetched.ConfirmeOrder(order.id));

    std::set<std::string> tokens;
    const std::string text = log.Text();
    const std::regex hex32("[0-9A-Fa-f]{32}");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), hex32); it != std::sregex_iterator(); ++it) {
        tokens.insert(Upper(it->str()));
    }
    std::vector<std::map<std::string, std::string>> sent;
    for (const vendorsim::RecordedRequest& request : sim.requests().All()) sent.push_back(request.fields);
    ASSERT_GE(sent.size(), 3u);

    for (const std::string guess : {"123456", "password", "12345678", "111111", "000000", "shop01", "qwerty"}) {
        SCOPED_TRACE(guess);
        EXPECT_EQ(text.find("password=" + guess), std::string::npos);
        EXPECT_FALSE(tokens.count(Upper(Md5Hex(guess))));
        // Each request's signature as the guess would make it.
        for (std::map<std::string, std::string> fields : sent) {
            const std::string sign = fields["sign"];
            EXPECT_FALSE(tokens.count(sign)) << "a signature sent is in the log";
            fields.erase("sign");
            fields["password"] = Md5Hex(guess);
            std::string body;
            for (const auto& [name, value] : fields) body += (body.empty() ? "" : "&") + name + "=" + value;
            EXPECT_FALSE(tokens.count(Upper(Md5Hex(Md5Hex(body) + config.sign_salt))));
        }
    }
}

}  // namespace
