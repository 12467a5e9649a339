#pragma once

// One copy of the program per user, so that two dispatchers never confirm and
// print the same orders. False when another copy already runs: it has been
// asked to bring its window forward, and this start should end. Call once, as
// early as possible; the first copy keeps its claim until it exits.
bool TakeSingleInstance();

// What a later start asks of this copy: every window of its own shows and
// comes to the front; the main window hidden in the notification area is
// restored as a click on its icon would restore it.
void BringWindowsForward();
