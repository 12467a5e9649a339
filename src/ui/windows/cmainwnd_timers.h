#pragma once
#include "platform/ui/uidefs.h"

// The main window's timers, told apart by id in WM_TIMER.
constexpr UINT_PTR kStatusTimer = 1;
// The window's once-a-second chores: alerts, the printer-fault watch, the
// counters, the pop-up's cards.
constexpr UINT kStatusIntervalMs = 1000;
constexpr UINT_PTR kNoticeTimer = 2;
constexpr UINT_PTR kListRefreshTimer = 3;
constexpr UINT_PTR kWatchTimer = 4;
constexpr UINT_PTR kSearchTimer = 40;
constexpr UINT_PTR kOfflineProbeTimer = 41;
