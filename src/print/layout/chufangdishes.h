#pragma once
#include <vector>

#include "api/cwaimaiorder.h"
#include "print/settings/chufangprinter.h"

// The dishes of the order a kitchen printer is configured for, in order-item
// order: all of them, or those of its chosen categories.
std::vector<const CWaimaiOrderItem*> ChufangDishes(const CWaimaiOrder& order, const ChufangPrinter& printer);
