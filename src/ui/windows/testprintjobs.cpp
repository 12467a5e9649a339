#include "ui/windows/testprintjobs.h"

#include <utility>

#include "ui/async/testprintpool.h"

namespace testprint {
namespace {

TestPrintPool& TheJobs() {
    static TestPrintPool jobs([](TestPrintPool::Window window, unsigned ticket) {
        ::PostMessage(static_cast<HWND>(const_cast<void*>(window)), WM_TESTPRINT_DONE, ticket, 0);
    });
    return jobs;
}

}  // namespace

unsigned Start(HWND hWnd, std::function<std::string()> job) { return TheJobs().Start(hWnd, std::move(job)); }

std::string TakeOutcome(unsigned ticket) { return TheJobs().TakeOutcome(ticket); }

void WaitAll() { TheJobs().WaitAll(); }

}  // namespace testprint
