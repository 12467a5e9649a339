// One page of the new-order list as the recovery reads it: rows only with
// ids a push could carry and a time in the window, a page count in bounds.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "push/cmessagepush_frame.h"
#include "push/neworderlistpage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string response = FuzzText(data, size);
    const std::time_t oldest = 1767225600;  // 2026-01-01 08:00 in the vendor's zone
    std::vector<NewOrderRow> rows;
    int pages = -1;
    const bool read = ReadNewOrderListPage(response, 1, oldest, rows, pages);
    if (!read) FUZZ_CHECK(rows.empty());
    if (read) FUZZ_CHECK(pages >= 0);
    for (const NewOrderRow& row : rows) {
        FUZZ_CHECK(IsPlainOrderId(row.id) && IsPlainOrderId(row.order_no));
        FUZZ_CHECK(row.placed >= oldest);
    }
    // The time reader alone, on any text.
    std::time_t when = 0;
    if (ParseVendorOrderTime(response, when)) FUZZ_CHECK(response.size() >= 10);
    return 0;
}
