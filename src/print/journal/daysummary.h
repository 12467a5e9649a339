#pragma once
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/cwaimaiorder.h"

// One order of a day as the summary counts it.
struct DayOrder {
    CWaimaiOrder order;
    // "order_status" as last known (the lists may know better than the details).
    std::string status;
    // Fetched from the server for the summary: the book did not hold it.
    bool from_server = false;
};

// What the print journal says of a day's tickets.
struct PrintFigures {
    int printed = 0;   // tickets on paper, the cashier's reprints among them
    int reprints = 0;  // the cashier's own prints of an order already on paper
    int marked = 0;    // copies headed "补打" after a write that may have reached paper
    int failed = 0;    // tickets that ended without paper
};

// A day's figures.
struct DaySummary {
    struct State {
        std::string status;
        int orders = 0;
        double takings = 0;
    };
    struct Dish {
        std::string name;
        double quantity = 0;
    };
    std::string day;
    // The seven list states in list order, then any other state seen.
    std::vector<State> states;
    int orders = 0;
    double takings = 0;
    // Refunds the shop agreed to (the order failed, the money went back).
    int refunds = 0;
    double refunded = 0;
    int cancelled = 0;
    double cancelled_amount = 0;
    int delivery = 0;
    int pickup = 0;
    // The best sellers by quantity, at most ten.
    std::vector<Dish> dishes;
    // Orders placed in each hour of the day, by 下单时间.
    std::array<int, 24> per_hour{};
    int from_book = 0;
    int from_server = 0;
    // Orders the server listed that the summary could not fetch.
    int missing = 0;
    // Empty once the journal no longer keeps the day.
    std::optional<PrintFigures> prints;
};

DaySummary SummarizeDay(const std::string& day, const std::vector<DayOrder>& orders);

// An amount as the summary prints and shows it ("1234.50").
std::string SummaryAmount(double amount);
