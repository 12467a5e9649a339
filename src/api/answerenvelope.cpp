#include "api/answerenvelope.h"

#include "helper/personaldatamask.h"
#include "base/loginit.h"

namespace {

void LogAt(const AnswerCallSite& site, const std::string& text) {
    LogLineAt(site.file, site.line, site.function, text);
}

bool IsInteger(const rapidjson::Value& value) { return value.IsInt64() || value.IsUint64(); }

thread_local std::string t_lastRefusal;
thread_local bool t_lastRefused = false;

}  // namespace

bool ParseAnswer(const std::string& response, rapidjson::Document& doc, const AnswerCallSite& site) {
    t_lastRefusal.clear();
    t_lastRefused = false;
    doc.Parse<rapidjson::kParseIterativeFlag>(response.data(), response.size());
    if (doc.HasParseError()) {
        LogAt(site, "parse response error!");
        return false;
    }
    return true;
}

bool HasEnvelope(const rapidjson::Document& doc, const AnswerCallSite& site) {
    if (doc.IsObject()) {
        const auto errcode = doc.FindMember("errcode");
        const auto errmsg = doc.FindMember("errmsg");
        if (errcode != doc.MemberEnd() && IsInteger(errcode->value) && errmsg != doc.MemberEnd() &&
            errmsg->value.IsString() && doc.HasMember("data")) {
            return true;
        }
    }
    LogAt(site, "json error!");
    return false;
}

bool IsAccepted(const rapidjson::Document& doc, const AnswerCallSite& site) {
    if (!doc.IsObject()) {
        return false;
    }
    const auto errcode = doc.FindMember("errcode");
    if (errcode == doc.MemberEnd() || !IsInteger(errcode->value)) {
        return false;
    }
    if (errcode->value.IsInt64() && errcode->value.GetInt64() == 0) {
        return true;
    }
    std::string message;
    const auto errmsg = doc.FindMember("errmsg");
    if (errmsg != doc.MemberEnd() && errmsg->value.IsString()) {
        message.assign(errmsg->value.GetString(), errmsg->value.GetStringLength());
    }
    // The vendor's text may quote a customer's number.
    LogAt(site, "response failed! message:" + MaskPersonalData(message));
    t_lastRefusal = message;
    t_lastRefused = true;
    return false;
}

std::string LastRefusalMessage() { return t_lastRefusal; }

bool LastAnswerRefused() { return t_lastRefused; }

const rapidjson::Value* AnswerData(const rapidjson::Document& doc) {
    if (!doc.IsObject()) {
        return nullptr;
    }
    const auto data = doc.FindMember("data");
    if (data == doc.MemberEnd() || !data->value.IsObject()) {
        return nullptr;
    }
    return &data->value;
}
