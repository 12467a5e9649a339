#pragma once
// What the settings page shows is stored at once; a save that fails is
// undone and said.
#include <initializer_list>
#include <string>

#include "platform/ui/uilib.h"

class MainFrame;

// Stores `value` under `key` and saves it at once. When the save fails the
// setting keeps its old value, `failure` says why in the cashier's words
// ("保存失败：…") and false comes back.
bool SaveSettingNow(const std::string& key, const std::string& value, std::wstring& failure);

// The check boxes of the settings page that each stand for the setting of
// their own name ("1" ticked, "0" not).

// Shows the box as the store says, without a notification.
void ShowSettingCheckBox(CPaintManagerUI& pm, const wchar_t* name);
// A click on `name`, when it is one of `boxes`: stores the opposite of the
// box's state (the click comes before the box changes). False for any other
// control.
bool ClickSettingCheckBox(CPaintManagerUI& pm, MainFrame& frame, const std::wstring& name,
                          std::initializer_list<const wchar_t*> boxes);
// Stores `on` for the box at once. When that fails the stored value stays,
// the frame says why and, unless `keep_box` is false, the box keeps the
// state it had; false then.
bool SaveSettingCheckBox(COptionUI& box, bool on, MainFrame& frame, bool keep_box = true);
// The box toggles itself once the click handler returns: turning it first
// makes that toggle land back on the state it had.
void KeepSettingCheckBox(COptionUI& box, bool on);
