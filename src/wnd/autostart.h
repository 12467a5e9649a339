#pragma once

// Start with the desktop session under the name "Quorvin收银软件".
// AddAutoStart points the session's autostart entry at this executable; a
// failure is logged and printed, never shown in a window.
void AddAutoStart();
// Removes the entry; failures are silent.
void RemoveAutoStart();
