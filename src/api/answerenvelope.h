#pragma once
#include <rapidjson/document.h>

#include <string>

// Where a check was asked for: its log line names the caller, not this helper.
struct AnswerCallSite {
    const char* file;
    int line;
    const char* function;
};
#define QV_ANSWER_SITE (AnswerCallSite{__FILE__, __LINE__, __func__})

// The three checks every API answer goes through, each logging its own line.
// Callers chain them (stop at the first false) or, like the detail fetch, go on
// reading "data" after a failed envelope check.

// Parses `response` into `doc`; "parse response error!" when it is not one
// JSON document. Parsing is iterative, so no nesting depth exhausts the stack.
bool ParseAnswer(const std::string& response, rapidjson::Document& doc, const AnswerCallSite& site);

// True when the root is an object with an integer "errcode", a text "errmsg"
// and a "data"; otherwise "json error!".
bool HasEnvelope(const rapidjson::Document& doc, const AnswerCallSite& site);

// True when "errcode" is the integer 0. A nonzero integer logs
// "response failed! message:" followed by "errmsg" (empty when not a text);
// any other "errcode" is false without a line, HasEnvelope having said so.
bool IsAccepted(const rapidjson::Document& doc, const AnswerCallSite& site);

// The "errmsg" of the last answer this thread saw refused by IsAccepted;
// empty when the last answer checked was not refused by the server (no
// answer, not JSON, or accepted). For telling the cashier what failed.
std::string LastRefusalMessage();

// The last answer this thread checked with IsAccepted carried a nonzero
// "errcode": the server answered, and said no.
bool LastAnswerRefused();

// The answer's "data" object, or null when the root or "data" is no object.
const rapidjson::Value* AnswerData(const rapidjson::Document& doc);
