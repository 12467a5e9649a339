/*
 * Plays the vendor's side of a simulated day: orders sit in one map by id, and the fetchers and
 * senders it hands out tie each call to the account they were made for. Both paths end in Fetch or
 * Confirm, which look the order up, note a call from the wrong session and then roll the shared
 * random generator. The sequence of calls therefore decides which of them fail.
 */
#include "support/engine/sim_vendor.h"

#include <algorithm>

#include "api/cwaimaiorder.h"

namespace sim {

namespace {

// Holds the vendor by reference, so the vendor must outlive the fetchers it hands out.
class SessionFetcher : public OrderFetcher {
public:
    SessionFetcher(Vendor& vendor, std::string account) : m_vendor(vendor), m_account(std::move(account)) {}
    bool Fetch(const std::string& order_id, const std::string& order_no, const std::string& account,
               CWaimaiOrder& order) override {
        bool refused = false;
        return FetchDetails(order_id, order_no, account, order, refused);
    }
    bool FetchDetails(const std::string& order_id, const std::string&, const std::string& account,
                      CWaimaiOrder& order, bool& refused) override {
        // A wrong account in the call is only noted; the fetch still goes out under the session's
        // own account.
        if (account != m_account) m_vendor.foreign_calls.push_back("fetch of " + order_id + " named " + account);
        return m_vendor.Fetch(m_account, order_id, order, refused);
    }

private:
    Vendor& m_vendor;
    const std::string m_account;
};

class SessionSender : public ConfirmationSender {
public:
    SessionSender(Vendor& vendor, std::string account) : m_vendor(vendor), m_account(std::move(account)) {}
    bool Confirm(const std::string& order_id, const std::string&) override { return m_vendor.Confirm(m_account, order_id); }

private:
    Vendor& m_vendor;
    const std::string m_account;
};

}  // namespace

std::shared_ptr<OrderFetcher> Vendor::Fetcher(const std::string& account) {
    return std::make_shared<SessionFetcher>(*this, account);
}

std::shared_ptr<ConfirmationSender> Vendor::Sender(const std::string& account) {
    return std::make_shared<SessionSender>(*this, account);
}

Vendor::Order& Vendor::Add(const std::string& account, std::int64_t placed_ms) {
    Order order;
    // The first order gets id "9100001" and number "1"; m_next may move on only after both have
    // used it.
    order.id = "9" + std::to_string(100000 + m_next);
    order.order_no = std::to_string(m_next++);
    order.account = account;
    order.placed_ms = placed_ms;
    // Later additions do not move a map's elements, so the returned reference stays usable.
    return m_orders[order.id] = order;
}

const Vendor::Order* Vendor::Find(const std::string& id) const {
    auto it = m_orders.find(id);
    return it == m_orders.end() ? nullptr : &it->second;
}

bool Vendor::Fetch(const std::string& session, const std::string& order_id, CWaimaiOrder& order, bool& refused) {
    auto it = m_orders.find(order_id);
    // The vendor answers for an order it does not have: "订单不存在".
    refused = it == m_orders.end();
    // An unknown id is settled before the roll, so it takes no draw from the generator.
    if (refused) {
        ++unknown_fetches[order_id];
        return false;
    }
    if (it->second.account != session) foreign_calls.push_back("fetch of " + order_id + " as " + session);
    const int roll = static_cast<int>(m_rng() % 100);
    // With fetch_failure_percent at 10, rolls 0 to 9 fail with refused still false, 10 to 12
    // answer with the first order in the map, and 13 to 99 with the one asked for.
    if (roll < fetch_failure_percent) return false;
    // Now and then the answer names another order.
    const Order& answer = roll < fetch_failure_percent + 3 ? m_orders.begin()->second : it->second;
    order.id = answer.id;
    order.order_no = answer.order_no;
    order.order_status = answer.status;
    return true;
}

bool Vendor::Confirm(const std::string& session, const std::string& order_id) {
    auto it = m_orders.find(order_id);
    if (it == m_orders.end()) {
        ++unknown_confirms;
        return false;
    }
    if (it->second.account != session) foreign_calls.push_back("confirmation of " + order_id + " as " + session);
    if (static_cast<int>(m_rng() % 100) < confirm_failure_percent) return false;
    // A repeated confirmation leaves the status alone but still adds to the count.
    if (it->second.status == "未处理") it->second.status = "已确认";
    ++it->second.confirmations;
    return true;
}

std::vector<NamedOrder> Vendor::NewOrders(const std::string& account, std::int64_t now_ms) const {
    std::vector<const Order*> listed;
    for (const auto& o : m_orders) {
        if (o.second.account == account && o.second.status == "未处理" && o.second.placed_ms <= now_ms) {
            listed.push_back(&o.second);
        }
    }
    // Orders placed at the same moment keep the map's order, which is by id.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Order* a, const Order* b) { return a->placed_ms < b->placed_ms; });
    std::vector<NamedOrder> result;
    for (const Order* o : listed) result.push_back(NamedOrder{o->id, o->order_no});
    return result;
}

}  // namespace sim
