#pragma once
#include <rapidjson/document.h>

#include <string>

// The server's page size; the client sends none and counts with it.
constexpr int kOrderListPageSize = 20;

// The API path of list `type`, 1 (new orders) to 7 (refund requests), or an
// empty text for any other type.
std::string OrderListPath(int type);

// The list's total as a list answer's "count" gives it: a text read the way
// atoi reads (blanks, a sign, digits up to the first other character, clamped
// to the int range), or a JSON integer; anything else counts as 0.
int OrderListCount(const rapidjson::Value* count);

// Pages needed for `count` orders, at least 1.
int OrderListPageCount(int count);
