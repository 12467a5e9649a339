#pragma once
#include <string>

// Start with the desktop session under the name "Quorvin收银软件".
// AddAutoStart points the session's autostart entry at this executable;
// false with the reason when it cannot (also logged and printed).
bool AddAutoStart(std::string& error);
// Removes the entry; false when one is left.
bool RemoveAutoStart();
// Whether the session would start the program: the entry exists.
bool AutoStartExists();
// At the first start, writes or removes the entry as the stored setting
// asks, as an installer would; later starts leave the entry to the cashier.
void ApplyAutoStartOnFirstStart();
