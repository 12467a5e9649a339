#pragma once
#include <string>

#include "platform/ui/uidefs.h"

// Asks where to save a file, over `owner`; `suggested` is the path offered
// first, `filter` the kinds shown ("CSV 文件 (*.csv)"). Empty when the user
// cancelled.
std::wstring ChooseSaveFileName(HWND owner, const std::wstring& title, const std::wstring& suggested,
                                const std::wstring& filter);
