#include <rapidjson/document.h>

#include "helper/personaldatamask.h"
#include "base/loginit.h"
#include "api/cquorvinhttpclient.h"

namespace {

const char kNetworkFailed[] = "network failed!";
const char kIllegalMessage[] = "message 非法！";

bool Reject(const char* reason, std::string& errmsg) {
    LOG_INFO(reason);
    errmsg = reason;
    return false;
}

}  // namespace

bool CQuorvinHttpClient::LoginAs(const std::string& username, const std::string& password,
                                 std::string& errmsg) {
    std::string response;
    if (!RequestNewAs(username, password, "/login/login", {}, response)) {
        return Reject(kNetworkFailed, errmsg);
    }

    rapidjson::Document answer;
    answer.Parse(response.data(), response.size());
    if (answer.HasParseError() || !answer.IsObject()) return Reject(kIllegalMessage, errmsg);
    const auto errcode = answer.FindMember("errcode");
    if (errcode == answer.MemberEnd() || !errcode->value.IsInt()) {
        return Reject(kIllegalMessage, errmsg);
    }
    if (errcode->value.GetInt() == -1) {
        const auto message = answer.FindMember("errmsg");
        if (message == answer.MemberEnd() || !message->value.IsString()) {
            return Reject(kIllegalMessage, errmsg);
        }
        const std::string text(message->value.GetString(), message->value.GetStringLength());
        LOG_INFO("login failed! message:" << MaskPersonalData(text));
        errmsg = text;
        return false;
    }
    LOG_INFO("login success!");
    return true;
}
