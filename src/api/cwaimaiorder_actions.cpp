#include <map>

#include "api/cquorvinhttpclient.h"
#include "api/answerenvelope.h"
#include "api/cwaimaiorder.h"

namespace {

// The transport's own result is not needed: a failed post leaves an empty
// body, which the parse check turns into false.
bool PostAction(const char* path, const std::map<std::string, std::string>& params,
                const AnswerCallSite& site) {
    std::string response;
    CQuorvinHttpClient::RequestOld(path, params, response);
    rapidjson::Document doc;
    return ParseAnswer(response, doc, site) && HasEnvelope(doc, site) && IsAccepted(doc, site);
}

}  // namespace

bool CWaimaiOrder::ConfirmeOrder(std::string id) {
    return PostAction("/waimaiorder/orderconfirm", {{"id", id}}, QV_ANSWER_SITE);
}

bool CWaimaiOrder::SuccessOrder(std::string id) {
    return PostAction("/waimaiorder/ordersucceeded", {{"id", id}}, QV_ANSWER_SITE);
}

bool CWaimaiOrder::FailOrder(std::string id, std::string failed_reason) {
    return PostAction("/waimaiorder/orderfail", {{"id", id}, {"failed_reason", failed_reason}},
                      QV_ANSWER_SITE);
}

bool CWaimaiOrder::AgreeRefund(std::string order_id) {
    return PostAction("/waimaiorder/agreerefund", {{"order_id", order_id}}, QV_ANSWER_SITE);
}

bool CWaimaiOrder::DisagreeRefund(std::string order_id) {
    return PostAction("/waimaiorder/disagreerefund", {{"order_id", order_id}}, QV_ANSWER_SITE);
}
