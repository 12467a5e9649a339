#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <rapidjson/fwd.h>
#include <string>
#include <utility>
#include <vector>

class COrderBook;

// The process's order book: where every detail answer the client fetched in
// full goes, and where the pages read it. Until Start (and after Stop) the
// feeds do nothing and Reader is null.
namespace orderbook {

// Opens the book at `path` (empty: db/pos.db) with a writer of its own;
// false when the book is unusable.
bool Start(const std::string& path, std::function<std::int64_t()> now_ms);
// Writes what is queued, then closes the book.
void Stop();
// A detail answer the client received and accepted.
void Record(const std::string& body);
// The list of kind `type` (1 to 7) showed these order ids.
void NoteListed(int type, std::vector<std::string> order_ids);
// The same from a list answer's "rows".
void NoteListed(int type, const rapidjson::Value* rows);
// Waits for the writes asked so far.
void Flush();
// The book for reading, on its own connection; null when not started.
std::shared_ptr<COrderBook> Reader();

}  // namespace orderbook
