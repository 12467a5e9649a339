/*
 * Keeps the process's one order book behind g_mutex as two connections: a writer whose own thread
 * stores what the feeds queue, and a reader handed to whoever shows orders. Start registers Record
 * as the sink for detail answers, and list sightings come in through NoteListed. Each feed copies
 * the writer's shared pointer under the lock and works on the copy, so a Stop meanwhile cannot
 * destroy the writer in its hands.
 */
#include "print/journal/orderbookfeed.h"

#include <rapidjson/document.h>

#include <mutex>

#include "print/journal/orderbook.h"
#include "print/journal/orderbookwriter.h"
#include "api/orderdetailsink.h"
#include "api/orderstatus.h"

namespace orderbook {
namespace {

std::mutex g_mutex;
std::shared_ptr<OrderBookWriter> g_writer;
std::shared_ptr<COrderBook> g_reader;

std::shared_ptr<OrderBookWriter> Writer() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_writer;
}

}  // namespace

bool Start(const std::string& path, std::function<std::int64_t()> now_ms) {
    auto book = std::make_shared<COrderBook>(path);
    auto reader = std::make_shared<COrderBook>(path);
    // Both connections must open before the globals change, so a failed Start leaves the earlier
    // state as it was.
    if (!book->Open() || !reader->Open()) return false;
    auto writer = std::make_shared<OrderBookWriter>(book, std::move(now_ms));
    std::lock_guard<std::mutex> lock(g_mutex);
    g_writer = std::move(writer);
    g_reader = std::move(reader);
    SetOrderDetailSink(&Record);
    return true;
}

// Takes the sink away first so that no new answers are sent here, then flushes outside g_mutex so
// that Reader and the feeds need not wait for the disk.
void Stop() {
    SetOrderDetailSink(nullptr);
    std::shared_ptr<OrderBookWriter> writer;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        writer = std::move(g_writer);
        g_reader.reset();
    }
    if (writer) writer->Flush();
}

void Record(const std::string& body) {
    if (auto writer = Writer()) writer->Record(body);
}

void NoteListed(int type, std::vector<std::string> order_ids) {
    // A list kind without a status of its own gives an empty string, and its sightings are
    // dropped.
    const std::string status = OrderStatusOfList(type);
    auto writer = Writer();
    if (status.empty() || !writer || order_ids.empty()) return;
    std::vector<std::pair<std::string, std::string>> orders;
    orders.reserve(order_ids.size());
    for (std::string& id : order_ids) orders.emplace_back(std::move(id), status);
    writer->NoteStatus(std::move(orders));
}

void NoteListed(int type, const rapidjson::Value* rows) {
    if (rows == nullptr || !rows->IsArray()) return;
    std::vector<std::string> ids;
    for (const rapidjson::Value& row : rows->GetArray()) {
        if (!row.IsObject()) continue;
        auto id = row.FindMember("id");
        if (id != row.MemberEnd() && id->value.IsString()) ids.emplace_back(id->value.GetString());
    }
    NoteListed(type, std::move(ids));
}

void Flush() {
    if (auto writer = Writer()) writer->Flush();
}

std::shared_ptr<COrderBook> Reader() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_reader;
}

}  // namespace orderbook
