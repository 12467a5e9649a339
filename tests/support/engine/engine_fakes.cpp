#include "support/engine/engine_fakes.h"

namespace fake {

EngineClock::TimePoint Clock::Now() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}

std::int64_t Clock::WallMs() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_wall;
}

std::int64_t Clock::TrueMs() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Ms(m_now);
}

void Clock::Advance(std::chrono::milliseconds by) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now += by;
    m_wall += by.count();
}

void Clock::AdvanceTo(std::int64_t true_ms) {
    const std::int64_t now_ms = TrueMs();
    if (true_ms > now_ms) Advance(std::chrono::milliseconds(true_ms - now_ms));
}

void Clock::ShiftWall(std::int64_t by_ms) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wall += by_ms;
}

std::int64_t Clock::Ms(TimePoint when) {
    if (when == TimePoint::max()) return INT64_MAX;
    return std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
}

Ports::Ports() : m_routes{kShouyinTarget} {}

PrintOutcome Ports::Print(const std::string& target, CWaimaiOrder& order, bool reprint) {
    return Attempted(Attempt{target, order.id, reprint, false, false});
}

PrintOutcome Ports::PrintNoting(const std::string& target, CWaimaiOrder& order, bool reprint,
                                const QueuedHook& queued) {
    int job = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_next_queue_job > 0) job = m_next_queue_job++;
    }
    if (job > 0) queued(job, "job " + std::to_string(job));
    return Print(target, order, reprint);
}

PrintOutcome Ports::PrintCancellation(const std::string& target, CWaimaiOrder& order, bool reprint) {
    return Attempted(Attempt{target, order.id, reprint, true, false});
}

PrintOutcome Ports::PrintMoved(const std::string& target, const std::string& origin, CWaimaiOrder& order,
                               bool reprint) {
    return Attempted(Attempt{target, order.id, reprint, false, false, origin});
}

PrintOutcome Ports::PrintMovedCancellation(const std::string& target, const std::string& origin, CWaimaiOrder& order,
                                           bool reprint) {
    return Attempted(Attempt{target, order.id, reprint, true, false, origin});
}

PrintPorts::Fallback Ports::FallbackOf(const std::string& target) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fallbacks.Of(target);
}

void Ports::SetFallback(const std::string& target, const std::string& to, std::chrono::milliseconds delay) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fallbacks.Set(target, to, delay);
}

std::size_t Ports::Depth(const std::string& target) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_depth.find(target);
    return it == m_depth.end() ? 1 : it->second;
}

QueuedFate Ports::SettleQueuedJob(const std::string&, int job, const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settled.emplace_back(job, name);
    return m_fate;
}

bool Ports::Exists(const std::string& target) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_removed.count(target) == 0;
}

bool Ports::Ready(const std::string& target) {
    return Exists(target) && BehaviourOf(target)(target).kind == PrintOutcome::Kind::kPrinted;
}

std::vector<std::string> Ports::Routes() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_routes;
}

std::vector<std::string> Ports::KitchenTargets() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_kitchens;
}

void Ports::SetBehaviour(Behaviour behaviour) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_behaviour = std::move(behaviour);
    m_behaviours.clear();
}

void Ports::SetBehaviour(const std::string& target, Behaviour behaviour) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_behaviours[target] = std::move(behaviour);
}

void Ports::SetRoutes(std::vector<std::string> routes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes = std::move(routes);
}

void Ports::SetKitchens(std::vector<std::string> kitchens) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_kitchens = std::move(kitchens);
}

void Ports::SetDepth(const std::string& target, std::size_t depth) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_depth[target] = depth;
}

void Ports::Remove(const std::string& target) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_removed.insert(target);
}

void Ports::QueueJobsFrom(int first) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_next_queue_job = first;
}

void Ports::SetQueuedFate(QueuedFate fate) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fate = fate;
}

std::vector<std::pair<int, std::string>> Ports::Settled() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settled;
}

std::vector<Ports::Attempt> Ports::Attempts() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_attempts;
}

std::vector<Ports::Attempt> Ports::Printed() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Attempt> printed;
    for (const Attempt& attempt : m_attempts) {
        if (attempt.printed) printed.push_back(attempt);
    }
    return printed;
}

std::size_t Ports::AttemptsAt(const std::string& order_id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::size_t count = 0;
    for (const Attempt& attempt : m_attempts) count += attempt.order_id == order_id && !attempt.cancellation;
    return count;
}

Ports::Behaviour Ports::BehaviourOf(const std::string& target) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_behaviours.find(target);
    return it == m_behaviours.end() ? m_behaviour : it->second;
}

PrintOutcome Ports::Attempted(Attempt attempt) {
    const PrintOutcome outcome = BehaviourOf(attempt.target)(attempt.target);
    attempt.printed = outcome.kind == PrintOutcome::Kind::kPrinted;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_attempts.push_back(std::move(attempt));
    return outcome;
}

PrintOutcome Ports::Prints(const std::string&) {
    PrintOutcome outcome;
    outcome.kind = PrintOutcome::Kind::kPrinted;
    outcome.status = "online";
    return outcome;
}

PrintOutcome Ports::Offline(const std::string&) {
    PrintOutcome outcome;
    outcome.kind = PrintOutcome::Kind::kNotReady;
    outcome.status = outcome.reason = "offline";
    return outcome;
}

PrintOutcome Ports::CutShort(const std::string&) {
    PrintOutcome outcome;
    outcome.partial = true;
    outcome.status = "unreachable";
    outcome.reason = "write failed";
    return outcome;
}

PrintOutcome Ports::Refuses(const std::string&) {
    PrintOutcome outcome;
    outcome.status = "unreachable";
    outcome.reason = "connect: Connection refused";
    return outcome;
}

PrintOutcome Ports::Silent(const std::string&) {
    PrintOutcome outcome;
    outcome.kind = PrintOutcome::Kind::kNotReady;
    outcome.status = "unknown";
    outcome.reason = "no status answer";
    return outcome;
}

bool Fetcher::Fetch(const std::string& order_id, const std::string& order_no, const std::string& account,
                    CWaimaiOrder& order) {
    bool refused = false;
    return FetchDetails(order_id, order_no, account, order, refused);
}

bool Fetcher::FetchDetails(const std::string& order_id, const std::string& order_no, const std::string& account,
                           CWaimaiOrder& order, bool& refused) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_accounts.push_back(account);
    refused = m_refused.count(order_id) > 0;
    if (m_failing || refused) return false;
    order.id = order_id;
    order.order_no = order_no;
    const auto status = m_status.find(order_id);
    order.order_status = status == m_status.end() ? "未处理" : status->second;
    return true;
}

void Fetcher::SetFailing(bool failing) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failing = failing;
}

void Fetcher::SetStatus(const std::string& order_id, const std::string& status) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_status[order_id] = status;
}

void Fetcher::Refuse(const std::string& order_id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refused.insert(order_id);
}

std::vector<std::string> Fetcher::Accounts() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_accounts;
}

bool Sender::Confirm(const std::string& order_id, const std::string&) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sent.push_back(order_id);
    return m_accepting;
}

void Sender::SetAccepting(bool accepting) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_accepting = accepting;
}

std::vector<std::string> Sender::Sent() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sent;
}

void Listener::NewOrder(const std::string& order_id, const std::string&) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_told.push_back("new " + order_id);
}

void Listener::Ring(const std::string& order_id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_told.push_back("ring " + order_id);
}

void Listener::OrderDetails(const std::string& order_id, const std::string&, const CWaimaiOrder* details) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_told.push_back("details " + order_id + (details ? "/" + details->order_no : " none"));
}

void Listener::ConfirmationEnded(const std::string& order_id, bool accepted) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_told.push_back((accepted ? "confirmed " : "not confirmed ") + order_id);
}

void Listener::SnapshotChanged(const std::shared_ptr<const EngineSnapshot>& snapshot) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_last = snapshot;
}

std::vector<std::string> Listener::Told() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_told;
}

std::shared_ptr<const EngineSnapshot> Listener::Last() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_last;
}

}  // namespace fake
