#pragma once
#include "platform/ui/uidefs.h"

// A RECT with the small helpers window code uses.
class CDuiRect : public RECT {
public:
    CDuiRect();
    CDuiRect(const RECT& src);
    CDuiRect(int iLeft, int iTop, int iRight, int iBottom);

    int GetWidth() const;
    int GetHeight() const;
    void Empty();
    bool IsNull() const;
    bool IsPtIn(POINT pt) const;  // right and bottom edges excluded
    void Join(const RECT& rc);
    void ResetOffset();
    void Normalize();
    void Offset(int cx, int cy);
    void Inflate(int cx, int cy);
    void Deflate(int cx, int cy);
    bool Intersect(const RECT& rc);
};
