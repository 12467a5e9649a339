#pragma once
// Bursts of orders whose receipts and tickets can be told apart on paper.
#include <chrono>
#include <string>
#include <vector>

#include "escposview/job_log.h"
#include "vendorsim/vendor_sim.h"

// The push frame of a new order.
std::string NewOrderText(const std::string& id, const std::string& order_no);

// `count` new orders in the book, marked "burst-<first>" onwards in their
// remark, which both the receipt and the ticket print.
std::vector<vendorsim::Order> PutMarkedOrders(vendorsim::VendorSim& sim, int first, int count);

// True when `markers` are 0 … count-1, each once (and in that order).
bool EachOnce(std::vector<int> markers, int count);
bool EachOnceInOrder(const std::vector<int>& markers, int count);

// Appends the markers `job` carries, in print order. The FIFO printer may
// join receipts written back to back into one job, so markers are counted,
// not jobs.
void AppendMarkers(const qv::escposview::Job& job, std::vector<int>& markers);

struct MarkersOnPaper {
    std::vector<int> markers;
    std::chrono::steady_clock::time_point last_job_at;  // when the last job read had ended
};

// The markers of the jobs after the first `jobs_before`, read as each job
// ends, until `count` are on paper or `deadline` passes.
template <typename Printer>
MarkersOnPaper WaitForMarkers(const Printer& printer, std::size_t jobs_before, std::size_t count,
                              std::chrono::steady_clock::time_point deadline) {
    MarkersOnPaper paper;
    std::size_t jobs_read = jobs_before;
    while (paper.markers.size() < count) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= left.zero() ||
            !printer.WaitForJobs(jobs_read + 1, std::chrono::duration_cast<std::chrono::milliseconds>(left))) {
            break;
        }
        paper.last_job_at = std::chrono::steady_clock::now();
        const std::vector<qv::escposview::Job> jobs = printer.Jobs();
        for (; jobs_read < jobs.size(); ++jobs_read) AppendMarkers(jobs[jobs_read], paper.markers);
    }
    return paper;
}
