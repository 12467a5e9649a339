/*
 * Holds one process-wide atomic flag that threads can set, poll and clear.
 */
#include "base/shutdown.h"

#include <atomic>

namespace {

std::atomic<bool> g_shutting_down{false};

}  // namespace

void BeginShutdown() { g_shutting_down = true; }

bool ShuttingDown() { return g_shutting_down; }

void EndShutdown() { g_shutting_down = false; }
