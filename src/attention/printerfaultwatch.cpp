/*
 * Turns repeated looks at the printers into cards about faults and recoveries. Each troubled
 * printer has one entry, keyed by its target, which is held back, then raised, then recovered, and
 * finally erased. Look moves the entries along and returns just the changes, while Cards lists
 * what is on show. Time passes only through the now handed to Look.
 */
#include "attention/printerfaultwatch.h"

#include <algorithm>
#include <set>

namespace {

std::wstring FaultText(const PrinterFaultWatch::Printer& printer) {
    return printer.name + L" " + printer.word + L"，" + std::to_wstring(printer.waiting) + L" 张待打";
}

}  // namespace

std::vector<PrinterFaultWatch::Change> PrinterFaultWatch::Look(const std::vector<Printer>& printers,
                                                               Clock::time_point now) {
    std::vector<Change> changes;
    std::set<std::string> seen;
    for (const Printer& printer : printers) {
        seen.insert(printer.target);
        auto watched = m_watched.find(printer.target);
        // A faulty printer with nothing waiting starts no entry, as no ticket is held up.
        const bool failing = printer.fault && printer.waiting > 0;
        if (failing) {
            if (watched == m_watched.end() || watched->second.recovered) {
                // A new fault, or one again right after a recovery.
                Watched fresh;
                fresh.order = ++m_order;
                fresh.since = now;
                // A recovered entry is replaced whole, so the new fault gets its own start time
                // and place in the order.
                watched = m_watched.insert_or_assign(printer.target, fresh).first;
            }
            Watched& w = watched->second;
            // Renewed at each look because the number of waiting tickets changes; Cards shows it
            // without a change being reported.
            w.text = FaultText(printer);
            if (!w.raised && now - w.since >= kHold) {
                w.raised = true;
                changes.push_back(Change{Change::kRaised, Card{printer.target, w.text, false}});
            }
            continue;
        }
        if (watched == m_watched.end()) continue;
        Watched& w = watched->second;
        if (!w.raised) {
            // Printed again (or nothing left to print) within the hold: nobody needed telling.
            m_watched.erase(watched);
        } else if (!w.recovered && !printer.fault) {
            // The cleared fault is enough, even with tickets still waiting. The entry stays so
            // that Cards can show the recovery until kRecoveredShown has passed.
            w.recovered = true;
            w.recovered_at = now;
            w.text = printer.name + L" 已恢复打印";
            changes.push_back(Change{Change::kRecovered, Card{printer.target, w.text, true}});
        } else if (!w.recovered) {
            // Still unable to print, but every ticket was printed elsewhere or given up.
            m_watched.erase(watched);
        } else if (now - w.recovered_at >= kRecoveredShown) {
            m_watched.erase(watched);
        }
    }
    // A printer deleted meanwhile leaves nothing behind.
    for (auto it = m_watched.begin(); it != m_watched.end();) {
        // erase returns the next iterator, which keeps the loop valid after a removal.
        it = seen.count(it->first) ? std::next(it) : m_watched.erase(it);
    }
    return changes;
}

std::vector<PrinterFaultWatch::Card> PrinterFaultWatch::Cards() const {
    std::vector<std::pair<unsigned, Card>> shown;
    for (const auto& [target, w] : m_watched) {
        if (w.raised) shown.emplace_back(w.order, Card{target, w.text, w.recovered});
    }
    // Oldest fault first; a printer failing again after a recovery moves to the end.
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Card> cards;
    for (auto& [order, card] : shown) cards.push_back(std::move(card));
    return cards;
}
