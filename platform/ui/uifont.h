#pragma once
// A skin font as controls name it; the backend turns it into a real font.
#include <string>

struct TFontInfo {
    std::wstring sFontName;
    int iSize = 13;  // pixels
    bool bBold = false;
    bool bUnderline = false;
    bool bItalic = false;
};
