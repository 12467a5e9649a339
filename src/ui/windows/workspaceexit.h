#pragma once
#include "platform/ui/uilib.h"

class SignInLink;

// The cashier's ways out of the workspace.
// Quits; with tickets still waiting for a printer it asks once first.
// False when the cashier chose to stay.
bool AskQuit(HWND owner, SignInLink& link);
// Signs out to the login window; false when it cannot be created, and the
// program ends instead.
bool SignOutToLogin();
