// Cost of masking personal data in the answers and forms the client logs:
// every request pays it once or twice, on the UI thread and the workers.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "helper/personaldatamask.h"

namespace {

// The file is read whole and in binary, so the masker gets its exact bytes. If it can't be opened
// the result is an empty string, and the run's "bytes" counter shows 0.
std::string OrderDetailAnswer() {
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/tests/data/order_detail.json", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A full page of the order list: 20 rows.
std::string ListPageAnswer() {
    std::string rows;
    for (int i = 0; i < 20; ++i) {
        if (!rows.empty()) rows += ',';
        // Runs from 100 to 119, always three digits, so rows differ in content but not in length:
        // row 0 gets the 11-digit phone 13811112100 and the id 100100.
        const std::string n = std::to_string(100 + i);
        rows += R"({"customer_name":"张先生","address":"北京市朝阳区建国路88号SOHO现代城A座1203室",)"
                R"("customer_phone":"13811112)" + n + R"(","price":"36.00","order_no":"202405180)" + n +
                R"(","init_date":"2024-05-18 11:20:00","is_selftake":"0",)"
                R"("delivery_date":"2024-05-18 12:00:00","restaurant_number":")" + n + R"(","id":"100)" + n +
                R"("})";
    }
    return R"({"errcode":0,"errmsg":"","data":{"count":"92","rows":[)" + rows + "]}}";
}

const char kForm[] =
    "id=880231&machinecode=0123456789abcdef&nonce=123456&order_no=WM202403181142070017"
    "&sign=0A1B2C3D4E5F60718293A4B5C6D7E8F9&timestamp=1710733327&username=shop01";

// The caller builds the text before the loop starts, so reading the file or joining the rows is
// not timed.
void Mask(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(MaskPersonalData(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    // A plain value, not a rate: the input size, to set against the time per iteration.
    state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_MaskOrderDetail(benchmark::State& state) { Mask(state, OrderDetailAnswer()); }
void BM_MaskListPage(benchmark::State& state) { Mask(state, ListPageAnswer()); }
// The array becomes a temporary std::string that lives until Mask returns.
void BM_MaskForm(benchmark::State& state) { Mask(state, kForm); }

}  // namespace

BENCHMARK(BM_MaskOrderDetail);
BENCHMARK(BM_MaskListPage);
BENCHMARK(BM_MaskForm);
BENCHMARK_MAIN();
