/*
 * Checks the simulator's signature rules for its two kinds of call, login and order calls, and the
 * host names its certificate covers. Each refusal case starts from a correctly signed form and
 * spoils one thing, so an acceptance points at the exact rule that was not enforced. The forms
 * come from SignedLogin and SignedOrderCall, travel through the fixture's Call over TLS, and are
 * judged by errcode and errmsg in the answer.
 */
#include <functional>

#include "sim_fixture.h"

namespace {

using SignatureTest = VendorSimTest;

// Paths are given without "/pos", which the fixture's Post puts in front.
const char* const kLogin = "/login/login";
const char* const kGoods = "/goodstype/getgoodstypelist";

TEST_F(SignatureTest, LoginAcceptsTheClientsSignatureForEveryKnownAccount) {
    // The non-ASCII password shows that the digest is taken over the password's bytes as they
    // stand.
    sim.accounts().Add("shop02", "秘密pass");

    EXPECT_EQ(Errcode(Call(kLogin, SignedLogin())), 0);
    EXPECT_EQ(Errcode(Call(kLogin, SignedLogin("shop02", "秘密pass"))), 0);
}

TEST_F(SignatureTest, LoginRefusesEveryFlawWithCodeMinusOneAndAReason) {
    struct Case {
        const char* flaw;
        std::function<Form()> form;
    };
    const Case cases[] = {
        {"wrong password", [] { return SignedLogin("shop01", "654321"); }},
        {"unknown user", [] { return SignedLogin("shop99", "123456"); }},
        {"other app id", [] { return SignedLogin("shop01", "123456", std::string(32, 'a')); }},
        {"other salt", [] { return SignedLogin("shop01", "123456", vendorsim::kAppId, "not-the-salt!!!!!"); }},
        {"no sign", [] {
             Form form = SignedLogin();
             form.erase("sign");
             return form;
         }},
        {"lower-case sign", [] {
             Form form = SignedLogin();
             // Same digest, wrong case: the comparison must be case-sensitive.
             for (char& c : form["sign"]) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
             return form;
         }},
        {"field changed after signing", [] {
             Form form = SignedLogin();
             // The form was signed with timestamp 1700000000, so the signature no longer fits the
             // fields.
             form["timestamp"] = "1700000001";
             return form;
         }},
        {"sign over the body without salt", [] {
             Form form = SignedLogin();
             // Join walks the whole map, so the old sign has to go first or it would become part
             // of the signed text.
             form.erase("sign");
             form["sign"] = Upper(Md5Hex(Md5Hex(Join(form))));
             return form;
         }},
        {"password digest in capitals", [] {
             Form form = SignedLogin();
             form.erase("sign");
             form["password"] = Upper(form["password"]);
             // Signed again over the changed password field, so the signature fits and only the
             // digest's case is left to refuse.
             form["sign"] = Upper(Md5Hex(Md5Hex(Join(form)) + vendorsim::kSignSalt));
             return form;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flaw);
        const rapidjson::Document answer = Call(kLogin, c.form());
        // Also stops on a failed exchange, where Errcode gives -999, before the lookup below
        // touches a null document.
        ASSERT_EQ(Errcode(answer), -1);
        ASSERT_TRUE(answer["errmsg"].IsString());
        EXPECT_STRNE(answer["errmsg"].GetString(), "");
    }
}

TEST_F(SignatureTest, OrderCallsAcceptTheClientsSignatureOverTheirOwnUrl) {
    const rapidjson::Document answer = CallSigned(kGoods);

    ASSERT_EQ(Errcode(answer), 0);
    // The server's record of the request shows what really went over the wire: url takes part in
    // the signature but is not sent.
    const auto fields = sim.requests().To(kGoods).at(0).fields;
    EXPECT_EQ(fields.count("url"), 0u) << "the test sends no url, as the client";
}

TEST_F(SignatureTest, OrderCallsRefuseEveryFlawWithANonZeroCodeAndAReason) {
    const std::string url = sim.base_url() + kGoods;
    struct Case {
        const char* flaw;
        Form form;
    };
    Form no_url = SignedOrderCall({}, url);
    no_url.erase("sign");
    // Correct key and order, only the url pair is missing from the signed text.
    no_url["sign"] = Upper(Md5Hex(Join(no_url) + Upper(Md5Hex("123456"))));
    Form lower_key = SignedOrderCall({}, url);
    {
        // Works on a copy so that url enters the signed text but not the form that is sent.
        Form text = lower_key;
        text.erase("sign");
        text["url"] = url;
        lower_key["sign"] = Upper(Md5Hex(Join(text) + Md5Hex("123456")));
    }
    Form changed = SignedOrderCall({{"page", "2"}}, url);
    // Signed with page 2 but sent with page 3.
    changed["page"] = "3";
    Form no_sign = SignedOrderCall({}, url);
    no_sign.erase("sign");

    const Case cases[] = {
        {"wrong password", SignedOrderCall({}, url, "shop01", "654321")},
        {"unknown user", SignedOrderCall({}, url, "shop99", "123456")},
        {"url of another path", SignedOrderCall({}, sim.base_url() + "/waimaiorder/getopenlist")},
        {"url on another host", SignedOrderCall({}, "https://localhost:1/pos" + std::string(kGoods))},
        {"url left out of the signed text", no_url},
        {"key in lower case", lower_key},
        {"field changed after signing", changed},
        {"no sign", no_sign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flaw);
        const rapidjson::Document answer = Call(kGoods, c.form);
        // Needed because Errcode's -999 for a missing answer would pass the non-zero check below.
        ASSERT_TRUE(answer.IsObject());
        EXPECT_NE(Errcode(answer), 0);
        ASSERT_TRUE(answer["errmsg"].IsString());
        EXPECT_STRNE(answer["errmsg"].GetString(), "");
        // A refusal must not hand out the list next to its error code.
        EXPECT_FALSE(answer["data"].HasMember("goods_types"));
    }
}

TEST_F(SignatureTest, ServerCertificateNamesLoopbackAndLocalhostOnly) {
    struct Case {
        const char* host;
        bool verifies;
    };
    const Case cases[] = {{"127.0.0.1", true}, {"localhost", true}, {"127.0.0.2", false}, {"example.com", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        const HttpReply reply = TlsPost(sim.https_port(), sim.ca_file(), "/pos/login/login", "", c.host);
        EXPECT_EQ(reply.ok, c.verifies) << reply.error;
    }
}

}  // namespace
