#include "network/cprintspool.h"

#include <algorithm>

#include "loginit.h"
#include "params.h"

namespace {

constexpr char kShouyinName[] = "收银打印机";

bool IsOn(const char* setting) { return GetParam(setting) == "1"; }

bool IsKitchen(const std::string& target) {
    return target.compare(0, sizeof(kChufangTarget) - 1, kChufangTarget) == 0;
}

bool FindKitchenPrinter(const std::string& target, ChufangPrinter& found) {
    const std::string date = target.substr(sizeof(kChufangTarget) - 1);
    for (const ChufangPrinter& printer : GetChufangPrinterList()) {
        if (printer.date == date) {
            found = printer;
            return true;
        }
    }
    return false;
}

// The targets the print settings name at this moment.
std::vector<std::string> CurrentTargets() {
    std::vector<std::string> targets;
    if (IsOn("setting_is_new_waimai_printer")) targets.push_back(kShouyinTarget);
    if (IsOn("setting_is_new_waimai_chufang_printer")) {
        for (const ChufangPrinter& printer : GetChufangPrinterList()) {
            targets.push_back(kChufangTarget + printer.date);
        }
    }
    return targets;
}

long long ElapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since)
        .count();
}

}  // namespace

CPrintSpool::CPrintSpool(PrintSpoolOptions options)
    : m_options(options),
      m_journal(options.journal_path) {}

void CPrintSpool::Open() {
    const std::int64_t now = JournalNowMs();
    if (!m_journal.Open(now, m_options.keep.count())) return;
    for (const JournalEntry& entry : m_journal.Unfinished()) {
        // Whether paper came out of a write that was cut short is unknown:
        // printed again, and the copy says so.
        const bool interrupted = entry.state == JournalState::kPrinting;
        m_journal.SetSource(entry.id, JournalSource::kResumed, now);
        if (interrupted) m_journal.SetState(entry.id, JournalState::kWaiting, false, "interrupted", now);
        LOG_INFO("print job resumed, order no:" << entry.order_no << " printer:" << entry.target
                                                << (interrupted ? " (reprint)" : ""));
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.insert(entry.order_id);
        Job job;
        job.journal_id = entry.id;
        job.order_key = entry.order_id;
        job.order_no = entry.order_no;
        job.target = entry.target;
        job.reprint_mark = interrupted;
        job.queued = Clock::now();
        QueueJob(job, entry.order_id, entry.order_no, false, nullptr);
    }
    m_cv.notify_all();
}

bool CPrintSpool::Knows(const std::string& order_id) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_seen.count(order_id)) return true;
    }
    return m_journal.HoldsOrder(order_id);
}

bool CPrintSpool::Submit(const std::string& order_id, const std::string& order_no, JournalSource source) {
    const Clock::time_point queued = Clock::now();
    const bool fresh = !Knows(order_id);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.insert(order_id);
    }
    const bool once = source == JournalSource::kPush || source == JournalSource::kRecovered;
    std::vector<Job> jobs;
    for (const std::string& target : CurrentTargets()) {
        if (once && m_journal.Holds(order_id, target)) {
            LOG_INFO("order already printed or queued, not printed again, order no:" << order_no
                                                                                     << " printer:" << target);
            continue;
        }
        Job job;
        job.journal_id = m_journal.Add(order_id, order_no, target, source, JournalNowMs());
        job.order_key = order_id;
        job.order_no = order_no;
        job.target = target;
        job.queued = queued;
        jobs.push_back(job);
    }
    if (jobs.empty()) return fresh;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) return fresh;
        for (Job& job : jobs) QueueJob(std::move(job), order_id, order_no, false, nullptr);
    }
    m_cv.notify_all();
    return fresh;
}

void CPrintSpool::SubmitFilled(const CWaimaiOrder& order, bool shouyin, bool chufang) {
    std::vector<std::string> targets;
    if (shouyin) targets.push_back(kShouyinTarget);
    if (chufang) {
        for (const ChufangPrinter& printer : GetChufangPrinterList()) targets.push_back(kChufangTarget + printer.date);
    }
    std::vector<Job> jobs;
    for (const std::string& target : targets) {
        Job job;
        job.journal_id = m_journal.Add(order.id, order.order_no, target, JournalSource::kReprint, JournalNowMs());
        job.order_no = order.order_no;
        job.target = target;
        job.queued = Clock::now();
        jobs.push_back(job);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) return;
        // A filled order is its own slot: it never waits for a fetch.
        const std::string key = "#" + std::to_string(m_next_seq);
        for (Job& job : jobs) {
            job.order_key = key;
            QueueJob(std::move(job), order.id, order.order_no, true, &order);
        }
    }
    m_cv.notify_all();
}

void CPrintSpool::QueueJob(Job job, const std::string& order_id, const std::string& order_no, bool filled,
                           const CWaimaiOrder* order) {
    OrderSlot& slot = m_orders[job.order_key];
    if (slot.jobs == 0 && slot.seq == 0) {
        slot.order_id = order_id;
        slot.order_no = order_no;
        slot.seq = m_next_seq++;
        slot.first = Clock::now();
        slot.next_try = slot.first;
        if (filled) {
            slot.state = OrderSlot::State::kReady;
            slot.order = *order;
        }
    } else if (slot.state == OrderSlot::State::kGaveUp) {
        // Asked again after giving up: a fresh start.
        slot.state = OrderSlot::State::kNeedsFetch;
        slot.first = slot.next_try = Clock::now();
        slot.pause = std::chrono::milliseconds(0);
    }
    ++slot.jobs;
    m_lanes[job.target].jobs.push_back(std::move(job));
}

void CPrintSpool::ReleaseSlot(const std::string& key) {
    auto it = m_orders.find(key);
    if (it != m_orders.end() && --it->second.jobs <= 0 && it->second.state != OrderSlot::State::kFetching) {
        m_orders.erase(it);
    }
}

std::chrono::milliseconds CPrintSpool::NextPause(std::chrono::milliseconds pause) const {
    if (pause.count() <= 0) return m_options.retry_first;
    return std::min(pause * 2, m_options.retry_max);
}

void CPrintSpool::Stop(bool drop_jobs) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        if (drop_jobs) {
            for (auto& lane : m_lanes) lane.second.jobs.clear();
            for (auto it = m_orders.begin(); it != m_orders.end();) {
                if (it->second.state == OrderSlot::State::kFetching) {
                    it->second.jobs = 0;
                    ++it;
                } else {
                    it = m_orders.erase(it);
                }
            }
        }
    }
    m_cv.notify_all();
}

void CPrintSpool::RunFetcher() {
    std::vector<std::thread> helpers;
    for (int i = 1; i < m_options.fetchers; ++i) helpers.emplace_back(&CPrintSpool::FetchLoop, this);
    FetchLoop();
    for (std::thread& helper : helpers) helper.join();
}

void CPrintSpool::FetchLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        const Clock::time_point now = Clock::now();
        OrderSlot* next = nullptr;
        Clock::time_point wake = now + std::chrono::hours(1);
        for (auto& entry : m_orders) {
            OrderSlot& slot = entry.second;
            if (slot.state != OrderSlot::State::kNeedsFetch) continue;
            if (slot.next_try > now) {
                wake = std::min(wake, slot.next_try);
            } else if (!next || slot.seq < next->seq) {
                next = &slot;
            }
        }
        if (!next) {
            m_cv.wait_until(lock, wake);
            continue;
        }
        next->state = OrderSlot::State::kFetching;
        const std::string id = next->order_id;
        const std::string order_no = next->order_no;
        const std::uint64_t seq = next->seq;
        lock.unlock();

        CWaimaiOrder order;
        bool ok = order.InitData(id, order_no);
        if (ok && (order.id != id || (!order_no.empty() && order.order_no != order_no))) {
            // An empty or foreign "data" would print a blank or wrong receipt.
            LOG_INFO("order detail answer is not the order asked for, order id:" << id << " order no:" << order_no);
            ok = false;
        }

        lock.lock();
        auto it = m_orders.find(id);
        if (it == m_orders.end() || it->second.seq != seq) continue;
        OrderSlot& slot = it->second;
        if (slot.jobs <= 0) {
            m_orders.erase(it);
            continue;
        }
        if (ok) {
            slot.order = std::move(order);
            slot.state = OrderSlot::State::kReady;
        } else if (Clock::now() - slot.first >= m_options.give_up) {
            slot.state = OrderSlot::State::kGaveUp;
            LOG_INFO("order detail fetch given up, not printed, order no:" << order_no << " order id:" << id);
        } else {
            slot.pause = NextPause(slot.pause);
            slot.next_try = Clock::now() + slot.pause;
            slot.state = OrderSlot::State::kNeedsFetch;
            LOG_INFO("order detail fetch failed, retry in " << slot.pause.count() << " ms, order no:" << order_no);
        }
        m_cv.notify_all();
    }
}

void CPrintSpool::RunShouyinLane() { RunLane(kShouyinTarget); }

void CPrintSpool::RunKitchenLanes() {
    std::vector<std::thread> lanes;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        for (auto& entry : m_lanes) {
            if (!IsKitchen(entry.first) || entry.second.has_worker) continue;
            entry.second.has_worker = true;
            lanes.emplace_back(&CPrintSpool::RunLane, this, entry.first);
        }
        m_cv.wait(lock);
    }
    lock.unlock();
    for (std::thread& lane : lanes) lane.join();
}

void CPrintSpool::RunLane(const std::string& target) {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        Lane& lane = m_lanes[target];
        // The oldest job whose order is known; one still waiting for its
        // details does not hold up those behind it.
        // An order whose fetch is merely under way is waited for, so that
        // tickets come out in push order.
        auto job_it = lane.jobs.end();
        Clock::time_point wake = Clock::time_point::max();
        for (auto it = lane.jobs.begin(); it != lane.jobs.end(); ++it) {
            auto slot = m_orders.find(it->order_key);
            if (slot == m_orders.end() || slot->second.state == OrderSlot::State::kReady ||
                slot->second.state == OrderSlot::State::kGaveUp) {
                job_it = it;
                break;
            }
            const Clock::time_point slow = slot->second.first + m_options.slow_fetch;
            if (slot->second.pause.count() == 0 && Clock::now() < slow) {
                wake = slow;
                break;
            }
        }
        if (job_it == lane.jobs.end()) {
            if (wake == Clock::time_point::max()) {
                m_cv.wait(lock);
            } else {
                m_cv.wait_until(lock, wake);
            }
            continue;
        }
        Job job = *job_it;
        auto slot = m_orders.find(job.order_key);
        if (slot == m_orders.end() || slot->second.state == OrderSlot::State::kGaveUp) {
            lane.jobs.erase(job_it);
            ReleaseSlot(job.order_key);
            lock.unlock();
            m_journal.SetState(job.journal_id, JournalState::kFailed, false, "order details not fetched",
                               JournalNowMs());
            lock.lock();
            continue;
        }
        if (lane.next_try > Clock::now()) {
            m_cv.wait_until(lock, lane.next_try);
            continue;
        }
        CWaimaiOrder order = slot->second.order;
        lock.unlock();

        m_journal.SetState(job.journal_id, JournalState::kPrinting, true, "", JournalNowMs());
        const PrintOutcome outcome = PrintOn(target, order, job.reprint_mark);
        const bool printed = outcome.kind == PrintOutcome::Kind::kPrinted;
        const bool expired = !printed && Clock::now() - job.queued >= m_options.give_up;
        const JournalState state = printed ? JournalState::kPrinted
                                           : expired ? JournalState::kFailed : JournalState::kWaiting;
        m_journal.SetState(job.journal_id, state, false, outcome.reason, JournalNowMs());

        lock.lock();
        Lane& after = m_lanes[target];
        after.status = outcome.status;
        after.reason = outcome.reason;
        auto current = std::find_if(after.jobs.begin(), after.jobs.end(),
                                    [&](const Job& j) { return j.journal_id == job.journal_id && j.queued == job.queued; });
        if (printed || expired) {
            if (current != after.jobs.end()) {
                after.jobs.erase(current);
                ReleaseSlot(job.order_key);
            }
        } else if (current != after.jobs.end() && outcome.partial) {
            current->reprint_mark = true;
        }
        if (printed) {
            after.pause = std::chrono::milliseconds(0);
            after.next_try = Clock::time_point();
            after.last_ms = ElapsedMs(job.queued);
        } else {
            after.pause = NextPause(after.pause);
            after.next_try = Clock::now() + after.pause;
        }
        const long long pause_ms = after.pause.count();
        lock.unlock();
        if (expired) {
            LOG_INFO("print given up, order no:" << job.order_no << " printer:" << TargetName(target) << " ("
                                                 << outcome.reason << ")");
        } else if (outcome.kind == PrintOutcome::Kind::kNotReady) {
            LOG_INFO("printer not ready (" << outcome.reason << "), order no:" << job.order_no << " printer:"
                                           << TargetName(target) << ", retry in " << pause_ms << " ms");
        } else if (!printed) {
            LOG_INFO("print failed (" << outcome.reason << "), order no:" << job.order_no << " printer:"
                                      << TargetName(target) << ", retry in " << pause_ms << " ms");
        }
        lock.lock();
    }
}

PrintOutcome CPrintSpool::PrintOn(const std::string& target, CWaimaiOrder& order, bool reprint) {
    CPosPrinter printer;
    if (!IsKitchen(target)) return printer.PrintShouyinJob(order, reprint);
    ChufangPrinter kitchen;
    if (!FindKitchenPrinter(target, kitchen)) {
        PrintOutcome outcome;
        outcome.status = "removed";
        outcome.reason = "kitchen printer removed";
        return outcome;
    }
    return printer.PrintChufangJob(kitchen, order, reprint);
}

std::string CPrintSpool::TargetName(const std::string& target) const {
    if (!IsKitchen(target)) return kShouyinName;
    ChufangPrinter kitchen;
    if (FindKitchenPrinter(target, kitchen)) return kitchen.name + "(" + kitchen.ip + ")";
    return target;
}

std::vector<PrintTargetStatus> CPrintSpool::Snapshot() {
    // Every printer the shop has, whether or not it had a job yet.
    std::set<std::string> targets{kShouyinTarget};
    for (const ChufangPrinter& printer : GetChufangPrinterList()) targets.insert(kChufangTarget + printer.date);
    std::vector<PrintTargetStatus> result;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& entry : m_lanes) targets.insert(entry.first);
        for (const std::string& target : targets) {
            PrintTargetStatus status;
            status.target = target;
            auto lane = m_lanes.find(target);
            if (lane != m_lanes.end()) {
                status.status = lane->second.status;
                status.reason = lane->second.reason;
                status.last_push_to_paper_ms = lane->second.last_ms;
                status.waiting = lane->second.jobs.size();
            } else {
                status.status = "unknown";
            }
            result.push_back(status);
        }
    }
    for (PrintTargetStatus& status : result) status.name = TargetName(status.target);
    return result;
}

std::vector<JournalEntry> CPrintSpool::Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    return m_journal.Since(static_cast<std::int64_t>(std::mktime(&local)) * 1000);
}

bool CPrintSpool::Retry(std::int64_t journal_id) {
    JournalEntry entry;
    if (!m_journal.Get(journal_id, entry) || entry.state == JournalState::kPrinted) return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Lane& lane = m_lanes[entry.target];
        const bool queued = std::any_of(lane.jobs.begin(), lane.jobs.end(),
                                        [&](const Job& job) { return job.journal_id == journal_id; });
        if (queued) {
            lane.next_try = Clock::time_point();
            lane.pause = std::chrono::milliseconds(0);
        }
        if (!queued) {
            if (m_stopping) return false;
            Job job;
            job.journal_id = entry.id;
            job.order_key = entry.order_id;
            job.order_no = entry.order_no;
            job.target = entry.target;
            job.queued = Clock::now();
            QueueJob(job, entry.order_id, entry.order_no, false, nullptr);
        }
    }
    if (entry.state == JournalState::kFailed) {
        m_journal.SetState(journal_id, JournalState::kWaiting, false, "retry asked", JournalNowMs());
    }
    m_cv.notify_all();
    return true;
}

bool CPrintSpool::Abandon(std::int64_t journal_id) {
    JournalEntry entry;
    if (!m_journal.Get(journal_id, entry) || entry.state == JournalState::kPrinted) return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Lane& lane = m_lanes[entry.target];
        for (auto it = lane.jobs.begin(); it != lane.jobs.end(); ++it) {
            if (it->journal_id != journal_id) continue;
            const std::string key = it->order_key;
            lane.jobs.erase(it);
            ReleaseSlot(key);
            break;
        }
    }
    LOG_INFO("print abandoned, order no:" << entry.order_no << " printer:" << TargetName(entry.target));
    return m_journal.SetState(journal_id, JournalState::kFailed, false, "abandoned", JournalNowMs());
}
