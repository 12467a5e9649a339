// Requests as the vendor receives them, and what the log keeps of them: the
// signatures are right on the wire and nowhere in the log.
#include <gtest/gtest.h>

#include <ctime>
#include <regex>

#include "helper/cdovatrekstring.h"
#include "sim_fixture.h"

namespace {

// Helpers that take the single recorded request apart. They return values, so they use EXPECT and
// ADD_FAILURE; the ASSERT macros work in void functions only.
class RequestSigning : public SimFixture {
protected:
    // The one request the sim received to `path`.
    vendorsim::RecordedRequest Received(const std::string& path) {
        const std::vector<vendorsim::RecordedRequest> received = sim.requests().To(path);
        EXPECT_EQ(received.size(), 1u);
        // After a wrong count the test goes on with an empty record instead of reading past the
        // end of the list.
        return received.empty() ? vendorsim::RecordedRequest{} : received[0];
    }
    // The timestamp sent, checked to be the current time.
    std::string SentTimestamp(const std::string& body, std::time_t before, std::time_t after) {
        std::smatch match;
        // Requiring an ampersand on both sides means the timestamp may be neither the first nor
        // the last field of the body.
        if (!std::regex_search(body, match, std::regex("&timestamp=([0-9]+)&"))) {
            ADD_FAILURE() << "no timestamp in " << body;
            return std::string();
        }
        EXPECT_GE(std::stoll(match[1]), before);
        EXPECT_LE(std::stoll(match[1]), after);
        return match[1];
    }

    const AppConfig& config = GetAppConfig();
};

TEST_F(RequestSigning, RequestNewSignsTheLoginFieldsWithTheSalt) {
    CQuorvinHttpClient::SetAccount("shop01", "s3cret&pw");
    std::string response;
    const std::time_t before = std::time(nullptr);
    // The caller's own username field must give way to that of the account, as the expected body
    // below shows.
    CQuorvinHttpClient::RequestNew("/login/login", {{"username", "intruder"}}, response);
    const std::string body = Received("/login/login").body;
    const std::string timestamp = SentTimestamp(body, before, std::time(nullptr));

    // The password travels as its lower-case MD5 digest, so its ampersand needs no encoding.
    const std::string digest = Md5Hex("s3cret&pw");
    const std::string head = "dvt_appid=" + config.app_id + "&machinecode=" + config.machine_code +
                             "&nonce=" + config.nonce + "&password=" + digest;
    const std::string tail = "&timestamp=" + timestamp + "&username=shop01";
    // The salt from the configuration is the secret part here: it goes into the second hash and
    // does not appear among the fields.
    const std::string sign = Upper(Md5Hex(Md5Hex(head + tail) + config.sign_salt));
    EXPECT_EQ(body, head + "&sign=" + sign + tail);

    // The logged form keeps the order of the fields but leaves out password and sign.
    EXPECT_EQ(LoggedAfter(log, "postString:"),
              std::vector<std::string>{"/login/login dvt_appid=" + config.app_id + "&machinecode=" +
                                       config.machine_code + "&nonce=" + config.nonce + tail});
    // The digest is searched for in both cases of letters. For the password the part before the
    // ampersand is enough, which also catches a copy with the rest encoded.
    for (const std::string& secret : {sign, digest, Upper(digest), std::string("s3cret")}) {
        EXPECT_EQ(log.Text().find(secret), std::string::npos) << secret;
    }
}

TEST_F(RequestSigning, RequestOldSignsTheUrlButDoesNotSendIt) {
    CQuorvinHttpClient::SetAccount("shop01", "s3cret&pw");
    std::string response;
    const std::time_t before = std::time(nullptr);
    // The remark contains the form's own separators, to tell the encoded text that is sent from
    // the plain text that is signed.
    CQuorvinHttpClient::RequestOld("/waimaiorder/getorderdetail",
                                   {{"order_id", "1001"}, {"remark", "a&b=c"}, {"username", "intruder"}}, response);
    const vendorsim::RecordedRequest received = Received("/waimaiorder/getorderdetail");
    const std::string& body = received.body;
    const std::string timestamp = SentTimestamp(body, before, std::time(nullptr));
    EXPECT_EQ(received.fields.at("remark"), "a&b=c");
    // Left unencoded, "a&b=c" would have arrived as remark=a plus an extra field b.
    EXPECT_EQ(received.fields.count("b"), 0u);

    const std::string head = "machinecode=" + config.machine_code + "&nonce=" + config.nonce +
                             "&order_id=1001&remark=a&b=c";
    // The full address is signed as a field named url, in its place by name between timestamp and
    // username, although the body does not carry it.
    const std::string signed_body = head + "&timestamp=" + timestamp + "&url=" + sim.base_url() +
                                    "/waimaiorder/getorderdetail&username=shop01";
    // Signed differently from RequestNew: the upper-case MD5 of the password takes the place of
    // the salt, and the form is hashed once together with it.
    const std::string key = Upper(Md5Hex("s3cret&pw"));
    const std::string sign = Upper(Md5Hex(signed_body + key));
    // Sent encoded, so the remark stays one field; signed as the fields read.
    std::string sent_head = head;
    // Replaces the five characters of the remark with their percent-encoded form, the one
    // difference between the signed and the sent head.
    sent_head.replace(sent_head.find("a&b=c"), 5, "a%26b%3Dc");
    EXPECT_EQ(body, sent_head + "&sign=" + sign + "&timestamp=" + timestamp + "&username=shop01");

    // The remark is free text: the log has its size only.
    EXPECT_EQ(LoggedAfter(log, "postString:"),
              std::vector<std::string>{"/waimaiorder/getorderdetail machinecode=" + config.machine_code +
                                       "&nonce=" + config.nonce + "&order_id=1001&remark=(5 bytes)&timestamp=" +
                                       timestamp + "&username=shop01"});
    // The word "password" must be missing too, since this kind of request has no such field.
    for (const std::string& secret : {sign, key, std::string("password"), std::string("a&b=c")}) {
        EXPECT_EQ(log.Text().find(secret), std::string::npos) << secret;
    }
}

TEST_F(RequestSigning, EachRequestTakesTheAccountSetLast) {
    CQuorvinHttpClient::SetAccount("shop02", "other");
    std::string response;
    CQuorvinHttpClient::RequestOld("/goodstype/getgoodstypelist", {}, response);
    const vendorsim::RecordedRequest sent = Received("/goodstype/getgoodstypelist");
    EXPECT_EQ(sent.fields.at("username"), "shop02");
    // Rebuilds the signed text from what arrived: sign is taken out, since it cannot cover itself,
    // and url is put back. The map iterates in order of name, which is the order the signature
    // needs.
    std::map<std::string, std::string> fields = sent.fields;
    fields.erase("sign");
    fields["url"] = sim.base_url() + "/goodstype/getgoodstypelist";
    std::string signed_body;
    // An ampersand goes before each field but the first, so the text has none at either end.
    for (const auto& [name, value] : fields) signed_body += (signed_body.empty() ? "" : "&") + name + "=" + value;
    // The expected key comes from "other", so a signature made with an earlier account's password
    // would fail here.
    EXPECT_EQ(sent.fields.at("sign"), Upper(Md5Hex(signed_body + Upper(Md5Hex("other")))));
}

}  // namespace
