#pragma once
#include <cstdint>
#include <string>

#include "api/cwaimaiorder.h"

// The order as the book last saw it, for when the server cannot be asked:
// its details as they came, its state as last known. False when the book
// holds no such order (or none was started).
bool OrderFromBook(const std::string& id, CWaimaiOrder& order, std::int64_t* seen_ms = nullptr);
