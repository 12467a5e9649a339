/*
 * Connects the signed forms to the TLS client and turns replies into JSON that tests can inspect.
 */
#include "sim_fixture.h"

HttpReply VendorSimTest::Post(const std::string& path, const Form& form) {
    return TlsPost(sim.https_port(), sim.ca_file(), "/pos" + path, Join(form));
}

rapidjson::Document VendorSimTest::Call(const std::string& path, const Form& form) {
    rapidjson::Document answer;
    const HttpReply reply = Post(path, form);
    if (!reply.ok) {
        // Records the failure without leaving the calling test, which therefore goes on with a
        // null document.
        ADD_FAILURE() << path << ": " << reply.error;
        return answer;
    }
    answer.Parse(reply.body.c_str(), reply.body.size());
    if (answer.HasParseError()) {
        ADD_FAILURE() << path << " answered no JSON: " << reply.body;
        answer.SetNull();
    }
    return answer;
}

rapidjson::Document VendorSimTest::CallSigned(const std::string& path, Form params) {
    // Signs the same path that is then requested, as the server checks the two against each other.
    return Call(path, SignedOrderCall(std::move(params), sim.base_url() + path));
}

int Errcode(const rapidjson::Document& answer) {
    if (!answer.IsObject() || !answer.HasMember("errcode") || !answer["errcode"].IsInt()) {
        // Lets callers compare codes without first checking the document's shape.
        return -999;
    }
    return answer["errcode"].GetInt();
}
