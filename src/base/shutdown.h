#pragma once

// The program is on its way out: requests and printer writes still under way
// end at once instead of running out their time-outs, so that the entry
// routine can wait for every worker and close down in order. A printer write
// cut off this way counts as one that may have left paper.
void BeginShutdown();
bool ShuttingDown();
// Called off again, for a process that plays several quits (the tests).
void EndShutdown();
