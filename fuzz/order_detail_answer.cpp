// The order detail answer ("/waimaiorder/getorderdetail") read into an order.
#include "fuzz_support.h"
#include "api/cwaimaiorder.h"
#include "api/orderdetailanswer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string answer = FuzzText(data, size);
    CWaimaiOrder order;
    const bool complete = ReadOrderDetailAnswer(answer, order);
    const size_t items = order.order_item.size();
    const size_t fields = order.order_field.size();
    const size_t services = order.addservice.size();

    // A second read of the same answer gives the same verdict and appends the same lines again.
    FUZZ_CHECK(ReadOrderDetailAnswer(answer, order) == complete);
    FUZZ_CHECK(order.order_item.size() == 2 * items);
    FUZZ_CHECK(order.order_field.size() == 2 * fields);
    FUZZ_CHECK(order.addservice.size() == 2 * services);
    return 0;
}
