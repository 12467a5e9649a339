#pragma once
// The vendor's platform in a simulated shop day: the shops' orders, their
// details and confirmations, and each sign-in's way to them.
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "print/engine/printengine_ports.h"

namespace sim {

class Vendor {
public:
    struct Order {
        std::string id;
        std::string order_no;
        std::string account;
        std::string status = "未处理";
        std::int64_t placed_ms = 0;  // real time of its first push
        int confirmations = 0;
    };
    explicit Vendor(std::mt19937_64& rng) : m_rng(rng) {}
    int fetch_failure_percent = 0;
    int confirm_failure_percent = 0;

    // What one sign-in asks the vendor with: its session is the account's,
    // whatever account a call names.
    std::shared_ptr<OrderFetcher> Fetcher(const std::string& account);
    std::shared_ptr<ConfirmationSender> Sender(const std::string& account);

    Order& Add(const std::string& account, std::int64_t placed_ms);
    std::map<std::string, Order>& Orders() { return m_orders; }
    const Order* Find(const std::string& id) const;
    // The shop's new-order list: placed, still unhandled, oldest first.
    std::vector<NamedOrder> NewOrders(const std::string& account, std::int64_t now_ms) const;

    // Asked as a sign-in of another shop.
    std::vector<std::string> foreign_calls;
    // Ids it never had, and how often each was asked for.
    std::map<std::string, int> unknown_fetches;
    int unknown_confirms = 0;

    bool Fetch(const std::string& session, const std::string& order_id, CWaimaiOrder& order, bool& refused);
    bool Confirm(const std::string& session, const std::string& order_id);

private:
    std::mt19937_64& m_rng;
    std::map<std::string, Order> m_orders;
    int m_next = 1;
};

}  // namespace sim
