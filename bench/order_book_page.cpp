// Reading the local order book at 100,000 orders (60 days of a busy shop):
// a page of today's orders as the offline list reads it, the day count,
// and the searches the cashier types.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "print/journal/orderbook.h"
#include "api/orderbookday.h"

namespace {

// Not a multiple of kDays: 100000 = 60 * 1666 + 40, so the newest 40 days hold 1667 orders each
// and the other 20 hold 1666.
constexpr int kOrders = 100000;
constexpr int kDays = 60;

// Everything but the day follows from n, so each fill has the same ids, numbers and phones. For n
// = 12345 the id is 512345, the time 12:25:45 and the restaurant_number 684; hours stay within 9
// to 21.
std::string Body(int n, const std::string& day) {
    char date[32];
    std::snprintf(date, sizeof date, "%s %02d:%02d:%02d", day.c_str(), 9 + (n / 3600) % 13, (n / 60) % 60, n % 60);
    const std::string id = std::to_string(500000 + n);
    return R"({"errcode":0,"errmsg":"","data":{"id":")" + id + R"(","restaurant_number":")" +
           std::to_string(n % (kOrders / kDays) + 1) + R"(","order_no":"WM2027)" + id + R"(0017","order_date":")" +
           date + R"(","order_status":"交易成功","customer_name":"王小姐","phone":"138000)" +
           std::to_string(10000 + n % 90000) + R"(","address":"杭州市西湖区文三路 259 号 3 幢 502 室",)"
           R"("price":36.5,"order_item":[{"food_name":"红烧牛肉面","quantity":"2","item_price":"22.00"},)"
           R"({"food_name":"凉拌黄瓜","quantity":"1","item_price":"8.00"}]}})";
}

struct Filled {
    std::string dir;
    std::unique_ptr<COrderBook> book;
    std::string today;
    Filled() {
        // In memory-backed files: the fill commits once an order, as the book does.
        char templ[] = "/dev/shm/order-book-bench-XXXXXX";
        dir = mkdtemp(templ);
        book = std::make_unique<COrderBook>(dir + "/pos.db");
        book->Open();
        const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr)) * 1000;
        // Fixed once for the whole run, so the benchmarks still ask for the day that was filled if
        // midnight passes.
        today = LocalDay(now);
        for (int n = 0; n < kOrders; ++n) {
            // Days take turns, so today's orders are n = 0, 60, 120 and so on, spread through the
            // whole fill instead of recorded in one stretch.
            const std::string day = AddDays(today, -(n % kDays));
            book->Record(Body(n, day), now);
        }
    }
    ~Filled() {
        // Members outlive the destructor's body, so the book must be let go here, before its
        // directory is removed.
        book.reset();
        std::system(("rm -rf " + dir).c_str());
    }
};

Filled& Book() {
    // Filled on the first call and shared by later ones; each benchmark calls this before its
    // timed loop, which keeps the fill out of the figures.
    static Filled filled;
    return filled;
}

void BM_TodayFirstPage(benchmark::State& state) {
    Filled& f = Book();
    for (auto _ : state) benchmark::DoNotOptimize(f.book->Day(f.today, 0, 20));
}

void BM_TodayLastPage(benchmark::State& state) {
    Filled& f = Book();
    // With 1667 orders today the last page starts at offset 1647.
    const int count = f.book->CountDay(f.today);
    for (auto _ : state) benchmark::DoNotOptimize(f.book->Day(f.today, count - 20, 20));
    state.counters["today"] = count;
}

void BM_CountToday(benchmark::State& state) {
    Filled& f = Book();
    for (auto _ : state) benchmark::DoNotOptimize(f.book->CountDay(f.today));
}

void BM_Search(benchmark::State& state, const char* typed) {
    Filled& f = Book();
    // Parsed once outside the loop, so only the search itself is timed.
    const OrderSearch search = OrderSearch::Parse(typed);
    for (auto _ : state) benchmark::DoNotOptimize(f.book->Search(search, 20));
}

}  // namespace

BENCHMARK(BM_TodayFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TodayLastPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountToday)->Unit(benchmark::kMillisecond);
// 61 orders carry restaurant_number 37: n = 36, 1702, up to 99996.
BENCHMARK_CAPTURE(BM_Search, running_number, "#37")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, phone_tail, "8000")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, order_no_digits, "512345")->Unit(benchmark::kMillisecond);
// No generated id, phone or order_no has eight nines in a row.
BENCHMARK_CAPTURE(BM_Search, nothing_found, "99999999")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
