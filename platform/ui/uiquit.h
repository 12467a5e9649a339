#pragma once
// A termination request from outside (SIGTERM: the desktop logging out, a
// service manager) ends the program the way quitting does: PostQuitMessage(0)
// on the UI thread, so the message loop ends and the entry routine closes
// down in order. Needs the toolkit started (CPaintManagerUI::SetInstance);
// false when it could not be set up.
bool QuitOnTerminationSignal();
