#include "vendorsim/vendor_sim.h"

#include <ctime>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "certificates.h"
#include "form.h"
#include "https_server.h"
#include "temp_dir.h"
#include "vendor_api.h"

namespace vendorsim {
namespace {

const char* const kApiPrefix = "/pos";

HttpResponse FaultyAnswer(const Fault& fault) {
    switch (fault.answer) {
    case FaultAnswer::kHttp500:
        return HtmlPage(500);
    case FaultAnswer::kJsonArray: {
        HttpResponse response;
        response.body = R"([{"errcode":0,"errmsg":"","data":{}}])";
        return response;
    }
    // Both use the fault's own body. Handle does not call this function for kNormal; the case
    // completes the switch.
    case FaultAnswer::kBody:
    case FaultAnswer::kNormal:
        break;
    }
    HttpResponse response;
    response.body = fault.body;
    return response;
}

std::string NewOrderMessage(const Order& order) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    const std::string id = order.Text("id");
    const std::string order_no = order.Text("order_no");
    writer.StartObject();
    writer.Key("msg_type");
    writer.Int(1);
    writer.Key("waimai_order_id");
    writer.String(id.c_str(), static_cast<rapidjson::SizeType>(id.size()));
    writer.Key("waimai_order_no");
    writer.String(order_no.c_str(), static_cast<rapidjson::SizeType>(order_no.size()));
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

class VendorSim::Impl {
public:
    explicit Impl(const VendorSimOptions& options)
        : m_api(m_accounts, m_book),
          m_address(options.listen_address),
          m_certificates(IssueLocalCertificates(m_address)),
          m_ca_file(m_dir.Write("ca.pem", m_certificates.ca_cert_pem)),
          m_push(options.push_port, m_address),
          m_https(m_address, options.https_port, options.keep_alive, options.kept_idle, m_certificates,
                  [this](const HttpRequest& request) { return Handle(request); }) {
        if (options.order_numbers_from_time) m_book.NumberNewOrdersFrom(std::time(nullptr) * 1000LL);
    }

    void Stop() {
        m_https.Stop();
        m_push.Stop();
    }

    std::string BaseUrl() const { return "https://" + m_address + ":" + std::to_string(m_https.port()) + kApiPrefix; }

    HttpResponse Handle(const HttpRequest& request) {
        // Without a "?" find returns npos and substr keeps the whole target. For example,
        // "/pos/login/login?a=1" becomes "/pos/login/login" here and "/login/login" once the
        // prefix is removed.
        std::string path = request.target.substr(0, request.target.find('?'));
        // The added slash keeps a path such as "/position" from counting as being under the
        // prefix.
        const bool under_prefix = path.rfind(std::string(kApiPrefix) + "/", 0) == 0;
        if (under_prefix) {
            path.erase(0, std::char_traits<char>::length(kApiPrefix));
        }
        const FormFields fields = ParseForm(request.body);
        // Logged before an answer is chosen, so requests that meet a fault, a 404 or a 405 are
        // recorded too.
        m_requests.Add({request.method, request.target, path, request.body, fields});

        const Fault fault = m_faults.For(path);
        HttpResponse response;
        // A planned fault wins over the path and method checks, so it also applies to paths
        // outside the prefix and to methods other than POST.
        if (fault.answer != FaultAnswer::kNormal) {
            response = FaultyAnswer(fault);
        } else if (!under_prefix) {
            response = HtmlPage(404);
        } else if (request.method != "POST") {
            response = HtmlPage(405);
        } else {
            response = m_api.Answer(path, fields, RequestUrl(request));
        }
        // The delay is applied to normal answers as well, so a fault can slow a call without
        // changing its content.
        response.delay = fault.delay;
        // Looks the plan up again on each call, so changing the fault can end the hold. The path
        // is captured by value because the callback outlives this function.
        if (fault.held) response.held = [this, path] { return m_faults.For(path).held; };
        return response;
    }

    // The URL the client posted to, which it signed.
    std::string RequestUrl(const HttpRequest& request) const {
        const std::string host = request.Header("Host");
        if (host.empty()) {
            return "https://" + m_address + ":" + std::to_string(m_https.port()) + request.target;
        }
        return "https://" + host + request.target;
    }

    Accounts m_accounts;
    OrderBook m_book;
    RequestLog m_requests;
    FaultPlan m_faults;
    VendorApi m_api;
    TempDir m_dir;
    std::string m_address;
    Certificates m_certificates;
    std::string m_ca_file;
    PushServer m_push;
    HttpsServer m_https;  // last: its threads use everything above
};

VendorSim::VendorSim(VendorSimOptions options) : m_impl(std::make_unique<Impl>(options)) {}

// Stops both servers while all members still exist; calling Stop earlier by hand is allowed.
VendorSim::~VendorSim() { Stop(); }

void VendorSim::Stop() { m_impl->Stop(); }

void VendorSim::SetKeepConnections(bool keep) { m_impl->m_https.SetKeepAlive(keep); }

std::uint16_t VendorSim::https_port() const { return m_impl->m_https.port(); }

std::size_t VendorSim::https_connections() const { return m_impl->m_https.accepted(); }

std::size_t VendorSim::https_open_connections() const { return m_impl->m_https.open(); }

std::string VendorSim::base_url() const { return m_impl->BaseUrl(); }

std::string VendorSim::ca_file() const { return m_impl->m_ca_file; }

std::uint16_t VendorSim::push_port() const { return m_impl->m_push.port(); }

Accounts& VendorSim::accounts() { return m_impl->m_accounts; }

OrderBook& VendorSim::book() { return m_impl->m_book; }

RequestLog& VendorSim::requests() { return m_impl->m_requests; }

FaultPlan& VendorSim::faults() { return m_impl->m_faults; }

PushServer& VendorSim::push() { return m_impl->m_push; }

PushedOrder VendorSim::PushNewOrder() {
    // The order is in the book before the message goes out, so a client can request its details as
    // soon as it hears of it.
    const Order order = m_impl->m_book.CreateNewOrder();
    PushedOrder pushed;
    pushed.id = order.Text("id");
    pushed.order_no = order.Text("order_no");
    // The number of connections addressed; with no client it is 0, and the order stays in the
    // book.
    pushed.clients = m_impl->m_push.PushText(NewOrderMessage(order));
    return pushed;
}

}  // namespace vendorsim
