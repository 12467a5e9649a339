#include "api/orderlistquery.h"

#include <climits>
#include <cmath>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// atoi's reading without its undefined overflow.
int AtoiClamped(const char* p, const char* end) {
    while (p != end && IsBlank(*p)) ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    for (; p != end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

std::string OrderListPath(int type) {
    switch (type) {
    case 1: return "/waimaiorder/getopenlist";
    case 2: return "/waimaiorder/getconfirmedlist";
    case 3: return "/waimaiorder/getdeliverylist";
    case 4: return "/waimaiorder/getsucceededlist";
    case 5: return "/waimaiorder/getfailedlist";
    case 6: return "/waimaiorder/getcancelledlist";
    case 7: return "/waimaiorder/getrefundlist";
    default: return {};
    }
}

int OrderListCount(const rapidjson::Value* count) {
    if (count == nullptr) return 0;
    if (count->IsString()) return AtoiClamped(count->GetString(), count->GetString() + count->GetStringLength());
    if (count->IsInt()) return count->GetInt();
    return 0;
}

int OrderListPageCount(int count) {
    const int pages = static_cast<int>(std::ceil(count / static_cast<double>(kOrderListPageSize)));
    return pages < 1 ? 1 : pages;
}
