// The ESC/POS decoder behind the receipt preview on long runs of bytes it does
// not print: time per byte must stay flat as the run grows (it was quadratic).
#include <benchmark/benchmark.h>

#include <string>

#include "escposview/decoder.h"

namespace {

void BM_DecodeControlRun(benchmark::State& state) {
    // Drawer kicks, NULs and stray bytes, as a hostile note would carry them.
    const std::string unit("\x1bp\x00\x19\x19\x10\x7f\xff", 8);
    std::string bytes;
    while (bytes.size() < static_cast<std::size_t>(state.range(0))) bytes += unit;
    for (auto _ : state) benchmark::DoNotOptimize(qv::escposview::Decode(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeControlRun)->Arg(10 << 10)->Arg(160 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
