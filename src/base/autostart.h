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
// At the first start of an `installed` copy, writes the entry the stored
// setting asks for, as an installer would; a copy run from a build or an
// unpacked folder writes none and leaves the box unticked until the cashier
// ticks it. Later starts leave the entry to the cashier.
void ApplyAutoStartOnFirstStart(bool installed);
