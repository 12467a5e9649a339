/*
 * Does edge arithmetic in place on a RECT whose right and bottom lie just outside it. Apart from
 * Normalize, nothing reorders swapped edges.
 */
#include "platform/ui/uirect.h"

#include <algorithm>

CDuiRect::CDuiRect() : RECT{0, 0, 0, 0} {}
CDuiRect::CDuiRect(const RECT& src) : RECT(src) {}
CDuiRect::CDuiRect(int iLeft, int iTop, int iRight, int iBottom) : RECT{iLeft, iTop, iRight, iBottom} {}

int CDuiRect::GetWidth() const { return right - left; }
int CDuiRect::GetHeight() const { return bottom - top; }
void CDuiRect::Empty() { left = top = right = bottom = 0; }
bool CDuiRect::IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
bool CDuiRect::IsPtIn(POINT pt) const {
    return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom;
}
// An all-zero rectangle is not treated as empty: joined with 10,10,20,20 it becomes 0,0,20,20.
void CDuiRect::Join(const RECT& rc) {
    left = std::min(left, rc.left);
    top = std::min(top, rc.top);
    right = std::max(right, rc.right);
    bottom = std::max(bottom, rc.bottom);
}
void CDuiRect::ResetOffset() { Offset(-left, -top); }
void CDuiRect::Normalize() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
}
void CDuiRect::Offset(int cx, int cy) {
    left += cx;
    right += cx;
    top += cy;
    bottom += cy;
}
// Moves both opposite edges, so the width grows by twice cx; negative values shrink.
void CDuiRect::Inflate(int cx, int cy) {
    left -= cx;
    right += cx;
    top -= cy;
    bottom += cy;
}
void CDuiRect::Deflate(int cx, int cy) { Inflate(-cx, -cy); }
bool CDuiRect::Intersect(const RECT& rc) {
    left = std::max(left, rc.left);
    top = std::max(top, rc.top);
    right = std::min(right, rc.right);
    bottom = std::min(bottom, rc.bottom);
    // Rectangles that only touch do not intersect: 0 to 10 and 10 to 20 leave left == right, and
    // the result is zeroed.
    if (left >= right || top >= bottom) {
        Empty();
        return false;
    }
    return true;
}
