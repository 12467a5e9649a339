#pragma once

#include <string>

// The folder whose data one running copy owns: the database's folder.
std::string InstanceDataFolder();

// One copy of the program per data folder, so that two dispatchers never
// confirm and print the same orders from one journal, whoever started them.
// False when another copy already runs: it has been asked to bring its window
// forward, and this start should end. A copy still exiting is waited for.
// Call once, as early as possible.
bool TakeSingleInstance();

// When the message loop has ended: a later start no longer brings this copy
// forward but waits for it to let the data folder go.
void StopAnsweringLaterStarts();
// Once nothing of this copy touches the data folder any more.
void ReleaseSingleInstance();

// What a later start asks of this copy: every window of its own shows and
// comes to the front; the main window hidden in the notification area is
// restored as a click on its icon would restore it.
void BringWindowsForward();
