// Time to lay out and send a 30-dish order: the customer receipt to a FIFO
// standing in for the USB printer, and the kitchen ticket (one per order, and
// one per dish) to an emulated network printer on loopback.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "escposview/fifo_printer.h"
#include "escposview/kitchen_printer.h"
#include "base/loginit.h"
#include "api/cwaimaiorder.h"
#include "base/params.h"
#include "platform/os/paths.h"
#include "platform/os/usb_printer.h"
#include "print/layout/cposprinter.h"

namespace {

CWaimaiOrder ThirtyDishOrder() {
    CWaimaiOrder order;
    order.restaurant_number = "12";
    order.shop_name = "张记小馆";
    order.is_selftake = "0";
    order.from_type = "微信小程序";
    order.order_no = "202405180012";
    order.customer_name = "李先生";
    order.phone = "13800138000";
    order.address = "和平路88号3单元502";
    order.order_field = {{"送达时间", "尽快送达"}, {"餐具份数", "4"}};
    order.order_date = "2024-05-18 11:32:05";
    order.delivery_date = "2024-05-18 12:10";
    const char* names[] = {"宫保鸡丁", "香辣小龙虾尾拼盘", "A豆腐脑配油条套餐", "米饭", "招牌秘制酱香大骨头配时令蔬菜拼盘"};
    for (int i = 0; i < 30; ++i) {
        CWaimaiOrderItem item;
        item.food_name = names[i % 5];
        item.item_price = std::to_string(8 + i) + ".50";
        item.quantity = std::to_string(1 + i % 3);
        item.type_id = std::to_string(i % 4);
        order.order_item.push_back(item);
    }
    order.memo = "少放辣，不要香菜，花生过敏";
    order.delivery = 5;
    order.is_dabao = "1";
    order.dabao_money = "2.00";
    order.discount = 9.5;
    order.promotion = "100:20";
    order.coupon = 3;
    order.price = 512.5;
    order.pay_type = "在线支付";
    return order;
}

// A private base directory for the log, a sysfs tree with one printer lp0
// and its device node as a FIFO read by the emulated receipt printer.
class PrintBench {
public:
    PrintBench() {
        char pattern[] = "/tmp/qv-print-bench-XXXXXX";
        m_base = mkdtemp(pattern);
        qv::os::OverrideExecutableDir(m_base);
        m_log.Init();
        std::filesystem::create_directories(m_base + "/sys/lp0");
        std::filesystem::create_directories(m_base + "/dev");
        qv::os::OverrideUsbPaths(m_base + "/sys", m_base + "/dev");
        receipt = std::make_unique<qv::escposview::FifoPrinter>(m_base + "/dev/lp0");
        kitchen = std::make_unique<qv::escposview::KitchenPrinter>("127.0.0.2", 0);
        CPosPrinter::SetChufangPort(kitchen->Port());
        SetParam("setting_printer_guige", "80", false);
        SetParam("setting_printer_lianshu", "1", false);
    }
    ~PrintBench() {
        receipt->Stop();
        kitchen->Stop();
        std::error_code ignored;
        std::filesystem::remove_all(m_base, ignored);
    }

    std::unique_ptr<qv::escposview::FifoPrinter> receipt;
    std::unique_ptr<qv::escposview::KitchenPrinter> kitchen;

private:
    std::string m_base;
    CLogInit m_log;
};

PrintBench* g_bench = nullptr;

PrintBench& Bench() { return *g_bench; }

void BM_Receipt30DishesToUsb(benchmark::State& state) {
    CWaimaiOrder order = ThirtyDishOrder();
    // One receipt alone first, for its size: receipts sent back to back may
    // reach the FIFO's reader as one job, so the reader must be idle first.
    std::size_t before = Bench().receipt->JobCount();
    do {
        before = Bench().receipt->JobCount();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (Bench().receipt->JobCount() != before);
    CPosPrinter().PrintWaimaiOrderShouyin(order, ReadLayoutSettings());
    Bench().receipt->WaitForJobs(before + 1, std::chrono::seconds(10));
    state.counters["bytes"] = Bench().receipt->Jobs().back().bytes.size();
    // Each print reads its settings from the store, as the engine's port does.
    for (auto _ : state) {
        CPosPrinter printer;
        printer.PrintWaimaiOrderShouyin(order, ReadLayoutSettings());
    }
}

void SendTickets(benchmark::State& state, const std::string& fendan) {
    AddChufangPrinter("1716000000", "bench", "127.0.0.2", "80", fendan, "0", "", false);
    CWaimaiOrder order = ThirtyDishOrder();
    const std::size_t before = Bench().kitchen->JobCount();
    CPosPrinter().PrintWaimaiOrderChufang(order, ReadLayoutSettings());
    Bench().kitchen->WaitForJobs(before + 1, std::chrono::seconds(10));
    state.counters["bytes"] = Bench().kitchen->Jobs().back().bytes.size();
    for (auto _ : state) {
        CPosPrinter printer;
        printer.PrintWaimaiOrderChufang(order, ReadLayoutSettings());
    }
    // Let the printer take the last connections in before the next run.
    Bench().kitchen->WaitForJobs(before + 1 + state.iterations(), std::chrono::seconds(10));
    DeleteChufangPrinter("1716000000");
}

void BM_Ticket30DishesToKitchen(benchmark::State& state) { SendTickets(state, "0"); }
void BM_Ticket30DishesPerDishToKitchen(benchmark::State& state) { SendTickets(state, "1"); }

BENCHMARK(BM_Receipt30DishesToUsb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ticket30DishesToKitchen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ticket30DishesPerDishToKitchen)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    PrintBench bench;
    g_bench = &bench;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
