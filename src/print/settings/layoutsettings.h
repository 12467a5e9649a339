#pragma once
#include <string>

// How the settings want receipts and kitchen tickets laid out. Whoever prints
// reads it from the store once and hands it to the layouts, which never read
// the store themselves. The defaults are those of a fresh store.
struct LayoutSettings {
    std::string receipt_guige = "58";  // receipt paper: "58" is 58 mm, any other text 80 mm
    long receipt_copies = 1;           // receipts per order; none when 0 or less
    bool kitchen_prices = true;        // the price and amount columns on kitchen tickets
    bool kitchen_big_text = true;      // "厨房单大字": dishes and the customer's note in double height
};

LayoutSettings ReadLayoutSettings();
