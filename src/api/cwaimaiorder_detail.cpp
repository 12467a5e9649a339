#include "api/cwaimaiorder.h"

#include <map>

#include "base/loginit.h"
#include "api/cquorvinhttpclient.h"
#include "api/orderdetailanswer.h"
#include "api/orderdetailsink.h"

bool CWaimaiOrder::InitData(std::string id, std::string order_no) {
    std::map<std::string, std::string> params;
    params["id"] = id;
    params["order_no"] = order_no;
    std::string response;
    const bool sent = CQuorvinHttpClient::RequestOld("/waimaiorder/getorderdetail", params, response);
    if (!sent) {
        LOG_INFO("网络请求出错");
    }
    const bool filled = ReadOrderDetailAnswer(response, *this) && sent;
    if (filled) PassOrderDetail(response);
    return filled;
}
