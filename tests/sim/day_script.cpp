#include "sim/day_world.h"

namespace shopday {

void Day::Script() {
    const int orders = 10 + static_cast<int>(Rand(31));
    const bool second_shop = Chance(15);
    for (int i = 0; i < orders; ++i) {
        const std::string account = second_shop && Chance(20) ? kShops[1] : kShops[0];
        const std::int64_t placed = Rand(kDay);
        sim::Vendor::Order& order = m_vendor.Add(account, m_start + placed);
        if (Chance(5)) {
            // The cashier prints it from the list before its push comes.
            m_hand_first.insert(order.id);
            At(placed + 10 * kSecond, Event{Kind::kHandPrint, order.id});
            At(placed + 60 * kSecond, Event{Kind::kPush, order.id});
        } else {
            At(placed + Rand(5 * kSecond), Event{Kind::kPush, order.id});
        }
        if (Chance(10)) At(placed + Rand(10 * kMinute), Event{Kind::kPush, order.id});
        if (Chance(5)) At(placed + Rand(3 * kMinute), Event{Kind::kCancel, order.id});
        if (Chance(5)) At(placed + Rand(kDay), Event{Kind::kHandPrint, order.id});
        if (Chance(3)) At(placed + Rand(2 * kMinute), Event{Kind::kConfirmByHand, order.id});
    }
    // Frames forged for orders taken by another counter, delivering, done, or
    // in an empty or unknown state: nothing of them prints or is confirmed.
    if (m_forger() % 100 < 30) {
        const char* const states[] = {"已确认", "配送中", "交易成功", "", "待定"};
        for (std::uint64_t i = 1 + m_forger() % 3; i > 0; --i) {
            const std::int64_t placed = static_cast<std::int64_t>(m_forger() % kDay);
            sim::Vendor::Order& order = m_vendor.Add(kShops[0], m_start + placed);
            order.status = states[m_forger() % 5];
            m_forged.insert(order.id);
            At(placed + static_cast<std::int64_t>(m_forger() % (5 * kSecond)), Event{Kind::kPush, order.id});
        }
    }
    // And for ids the vendor never had, some named twice.
    for (std::uint64_t i = m_forger() % 4; i > 0; --i) {
        const std::string id = "8" + std::to_string(i);
        At(static_cast<std::int64_t>(m_forger() % kDay), Event{Kind::kForgedId, id});
        if (m_forger() % 2) At(static_cast<std::int64_t>(m_forger() % kDay), Event{Kind::kForgedId, id});
    }
    for (int i = Rand(4); i > 0; --i) {
        const std::int64_t when = Rand(kDay);
        At(when, Event{Kind::kLinkDown});
        At(when + kMinute + Rand(15 * kMinute), Event{Kind::kLinkUp});
    }
    // Without a journal orders are known in memory only until the next
    // start: such a day has none.
    m_disk.unreadable = Chance(5);
    m_crash_budget = m_disk.unreadable ? 0 : static_cast<int>(Rand(6));
    // Each draw in a statement of its own: the order of a call's arguments is
    // the compiler's, and a seed must play the same day in every build.
    for (int i = 0; i < m_crash_budget; ++i) {
        const Kind kind = Chance(30) ? Kind::kPowerCut : Kind::kCrash;
        At(Rand(kDay), Event{kind});
    }
    for (int i = Chance(20) && !m_disk.unreadable ? 1 + Rand(2) : 0; i > 0; --i) At(Rand(kDay), Event{Kind::kRestart});
    for (const std::string& target : sim::Printers::All()) {
        for (int i = Rand(4); i > 0; --i) {
            const std::int64_t mood = Rand(sim::kPrinterMoods);
            At(Rand(kDay), Event{Kind::kMood, "", target, mood});
        }
    }
    if (Chance(15)) At(Rand(kDay), Event{Kind::kDelete, "", sim::Printers::All()[2]});
    if (Chance(10)) {
        const std::int64_t when = Rand(kDay);
        At(when, Event{Kind::kDiskFull});
        At(when + kMinute + Rand(10 * kMinute), Event{Kind::kDiskFine});
    }
    if (Chance(10)) {
        const std::int64_t jump = Chance(50) ? Rand(2 * 24 * 60 * kMinute) : -Rand(5 * kMinute);
        At(Rand(kDay), Event{Kind::kWallJump, "", "", jump});
    }
    for (int i = Rand(4); i > 0; --i) At(Rand(kDay), Event{Kind::kAbandon});
    for (int i = Rand(4); i > 0; --i) At(Rand(kDay), Event{Kind::kRetry});
    if (Chance(10)) {
        const std::int64_t when = Rand(kDay);
        At(when, Event{Kind::kSignIn, kShops[1]});
        At(when + 5 * kMinute + Rand(25 * kMinute), Event{Kind::kSignIn, kShops[0]});
    }
    if (Chance(10)) {
        // Signed out a while, nobody signed in.
        const std::int64_t when = Rand(kDay);
        At(when, Event{Kind::kSignOut});
        At(when + kMinute + Rand(10 * kMinute), Event{Kind::kSignIn, kShops[0]});
    }
    // A kitchen printer may hand its tickets to another printer once it has
    // been unable to print a while; now and then the two stand in for each other.
    const std::string kitchen1 = sim::Printers::All()[1], kitchen2 = sim::Printers::All()[2];
    if (m_failover() % 100 < 25) {
        const std::string to = m_failover() % 3 == 0 ? std::string(kShouyinTarget) : kitchen2;
        m_printers.SetFallback(kitchen1, to, 30 * kSecond + static_cast<std::int64_t>(m_failover() % (3 * kMinute)));
        if (to == kitchen2 && m_failover() % 2 == 0) {
            m_printers.SetFallback(kitchen2, kitchen1, 30 * kSecond + static_cast<std::int64_t>(m_failover() % kMinute));
        }
    }
    m_vendor.fetch_failure_percent = static_cast<int>(Rand(30));
    m_vendor.confirm_failure_percent = static_cast<int>(Rand(30));
    At(kDay + 10 * kMinute, Event{Kind::kHeal});
    // Each shop signs in once more at closing, so that its own jobs end.
    At(kDay + 11 * kMinute, Event{Kind::kSignIn, kShops[1]});
    At(kDay + 60 * kMinute, Event{Kind::kSignIn, kShops[0]});
    // A cashier may still print after closing: the day lasts until an hour
    // after the last thing that happens in it, and ends with a quit.
    m_end = std::max(m_start + kDay + 2 * 60 * kMinute, m_events.rbegin()->first + 60 * kMinute);
    m_events.emplace(m_end - 5 * kMinute, Event{Kind::kQuit});
}

}  // namespace shopday
