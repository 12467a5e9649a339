/*
 * Answers the vendor's API calls from form fields, using the accounts for passwords and the order
 * book for data and state changes. Answer first rejects unknown paths, then sends the login to its
 * own check and all other calls through the order signature check before OrderCall picks the
 * action. Results and refusals share one JSON envelope, where errcode 0 means success, -1 a
 * refused login and 1 another refused call. Unknown paths get an HTML 404 page instead.
 */
#include "vendor_api.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "order_json.h"
#include "signature.h"
#include "vendorsim/client_identity.h"

namespace vendorsim {
namespace {

constexpr std::size_t kRowsPerPage = 20;
const char* const kLoginPath = "/login/login";

// {"errcode":..,"errmsg":..,"data":{..}} with data written by fill (or empty).
HttpResponse Envelope(int errcode, const std::string& errmsg,
                      const std::function<void(JsonWriter&)>& fill = nullptr) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("errcode");
    writer.Int(errcode);
    writer.Key("errmsg");
    writer.String(errmsg.c_str(), static_cast<rapidjson::SizeType>(errmsg.size()));
    writer.Key("data");
    // The callback must write exactly one complete JSON value, since the "data" key has just been
    // written and the object is closed right after it.
    if (fill) {
        fill(writer);
    } else {
        writer.StartObject();
        writer.EndObject();
    }
    writer.EndObject();
    HttpResponse response;
    response.body.assign(buffer.GetString(), buffer.GetSize());
    return response;
}

// A missing field and an empty one look the same to the caller. Code that must tell them apart,
// such as the checks for "sign", uses find directly.
std::string Field(const FormFields& fields, const std::string& name) {
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

bool IsListPath(const std::string& path, OrderState& state) {
    // The order states are the numbers 1 to 7; a state outside this range would have no list call.
    // The output argument is set only on a match.
    for (int s = 1; s <= 7; ++s) {
        if (ListPath(static_cast<OrderState>(s)) == path) {
            state = static_cast<OrderState>(s);
            return true;
        }
    }
    return false;
}

// A new call needs an entry here as well as a branch in OrderCall, or Answer rejects it before its
// signature is looked at.
bool IsKnownPath(const std::string& path) {
    static const char* const kPaths[] = {
        "/login/login",
        "/waimaiorder/getorderdetail",
        "/waimaiorder/orderconfirm",
        "/waimaiorder/ordersucceeded",
        "/waimaiorder/orderfail",
        "/waimaiorder/agreerefund",
        "/waimaiorder/disagreerefund",
        "/goodstype/getgoodstypelist",
    };
    for (const char* known : kPaths) {
        if (path == known) {
            return true;
        }
    }
    OrderState state;
    return IsListPath(path, state);
}

HttpResponse ListPage(const OrderBook& book, OrderState state, const FormFields& fields) {
    const std::vector<Order> orders = book.List(state);
    // Pages count from 1. A missing page, text that is not a number, zero and negative values all
    // become page 1.
    const long page = std::max(1L, std::strtol(Field(fields, "page").c_str(), nullptr, 10));
    // With 45 orders, page 3 covers indexes 40 to 44. Page 4 would start at 60, which is cut to
    // 45, so first equals last and the rows are empty.
    const std::size_t first = std::min(orders.size(), static_cast<std::size_t>(page - 1) * kRowsPerPage);
    const std::size_t last = std::min(orders.size(), first + kRowsPerPage);
    return Envelope(0, "", [&](JsonWriter& writer) {
        writer.StartObject();
        writer.Key("count");
        // The count is the total over all pages, written as a JSON string and not as a number.
        writer.String(std::to_string(orders.size()).c_str());
        writer.Key("rows");
        writer.StartArray();
        for (std::size_t i = first; i < last; ++i) {
            WriteOrderRow(writer, orders[i], state == OrderState::kRefund);
        }
        writer.EndArray();
        writer.EndObject();
    });
}

// A refused action is still an ordinary envelope; its reason travels in errmsg.
HttpResponse ActionAnswer(const ActionResult& result) {
    return result.ok ? Envelope(0, "") : Envelope(1, result.errmsg);
}

}  // namespace

VendorApi::VendorApi(const Accounts& accounts, OrderBook& book) : m_accounts(accounts), m_book(book) {}

HttpResponse VendorApi::Answer(const std::string& path, const FormFields& fields, const std::string& url) const {
    // Checked before the signature, so an unknown path gets the 404 page whatever its fields are.
    if (!IsKnownPath(path)) {
        return HtmlPage(404);
    }
    if (path == kLoginPath) {
        return Login(fields);
    }
    const std::string error = SignatureError(fields, url);
    if (!error.empty()) {
        return Envelope(1, error);
    }
    return OrderCall(path, fields);
}

// The checks run in a fixed order and the first failure decides the message. The signature here
// does not depend on the account, so it is checked before the user is looked up.
HttpResponse VendorApi::Login(const FormFields& fields) const {
    auto sign = fields.find("sign");
    if (sign == fields.end()) {
        return Envelope(-1, "缺少签名");
    }
    if (Field(fields, "dvt_appid") != kAppId) {
        return Envelope(-1, "应用ID错误");
    }
    if (Field(fields, "nonce") != kNonce) {
        return Envelope(-1, "nonce错误");
    }
    FormFields unsigned_fields = fields;
    // The signature cannot cover itself, so it is removed from a copy; the iterator into the
    // original fields stays valid for the comparison.
    unsigned_fields.erase("sign");
    if (sign->second != LoginSign(unsigned_fields)) {
        return Envelope(-1, "签名错误");
    }
    const auto password = m_accounts.PasswordOf(Field(fields, "username"));
    // The client sends the MD5 of the password in lowercase digits. An unknown user and a wrong
    // password give the same message.
    if (!password || Md5Hex(*password) != Field(fields, "password")) {
        return Envelope(-1, "用户名或密码错误");
    }
    return Envelope(0, "");
}

std::string VendorApi::SignatureError(const FormFields& fields, const std::string& url) const {
    auto sign = fields.find("sign");
    if (sign == fields.end()) {
        return "缺少签名";
    }
    if (Field(fields, "nonce") != kNonce) {
        return "nonce错误";
    }
    // The password is part of the signed text, so the account must be found before the signature
    // can be computed. Unlike in the login, an unknown user has its own message.
    const auto password = m_accounts.PasswordOf(Field(fields, "username"));
    if (!password) {
        return "用户不存在";
    }
    FormFields signed_fields = fields;
    signed_fields.erase("sign");
    // The URL takes part in the signature as a field of its own, replacing a "url" field sent by
    // the client.
    signed_fields["url"] = url;
    if (sign->second != OrderSign(signed_fields, *password)) {
        return "签名错误";
    }
    return {};
}

HttpResponse VendorApi::OrderCall(const std::string& path, const FormFields& fields) const {
    OrderState state;
    if (IsListPath(path, state)) {
        return ListPage(m_book, state, fields);
    }
    if (path == "/waimaiorder/getorderdetail") {
        const auto order = m_book.Find(Field(fields, "id"));
        // Both keys must match: a valid id with another order's number is answered as if the order
        // did not exist.
        if (!order || order->Text("order_no") != Field(fields, "order_no")) {
            return Envelope(1, "订单不存在");
        }
        return Envelope(0, "", [&](JsonWriter& writer) { WriteOrderDetail(writer, *order); });
    }
    if (path == "/goodstype/getgoodstypelist") {
        // Fetched before the envelope is built; the callback runs inside Envelope, so capturing
        // the list by reference is enough.
        const std::vector<GoodsType> types = m_book.GoodsTypes();
        return Envelope(0, "", [&](JsonWriter& writer) {
            writer.StartObject();
            writer.Key("goods_types");
            writer.StartArray();
            for (const GoodsType& type : types) {
                writer.StartObject();
                writer.Key("type_id");
                writer.String(type.type_id.c_str(), static_cast<rapidjson::SizeType>(type.type_id.size()));
                writer.Key("name");
                writer.String(type.name.c_str(), static_cast<rapidjson::SizeType>(type.name.size()));
                writer.EndObject();
            }
            writer.EndArray();
            writer.EndObject();
        });
    }
    if (path == "/waimaiorder/orderconfirm") {
        return ActionAnswer(m_book.Confirm(Field(fields, "id")));
    }
    if (path == "/waimaiorder/ordersucceeded") {
        return ActionAnswer(m_book.Succeed(Field(fields, "id")));
    }
    if (path == "/waimaiorder/orderfail") {
        return ActionAnswer(m_book.Fail(Field(fields, "id"), Field(fields, "failed_reason")));
    }
    if (path == "/waimaiorder/agreerefund") {
        // The refund calls name the order in "order_id", whereas the calls above use "id".
        return ActionAnswer(m_book.AgreeRefund(Field(fields, "order_id")));
    }
    if (path == "/waimaiorder/disagreerefund") {
        return ActionAnswer(m_book.DisagreeRefund(Field(fields, "order_id")));
    }
    // Answer lets only known paths through, so this is reached only if a path is listed in
    // IsKnownPath without a branch here.
    return HtmlPage(404);
}

}  // namespace vendorsim
