/*
 * Keeps the order last given to SetOrder and hands it back by reference; events pass straight to
 * the base layout.
 */
#include "control/waimaiorderinfoui.h"

CWaimaiOrderInfoUI::~CWaimaiOrderInfoUI() = default;

void CWaimaiOrderInfoUI::DoEvent(TEventUI& event) { CVerticalLayoutUI::DoEvent(event); }

void CWaimaiOrderInfoUI::SetOrder(const CWaimaiOrder& order) { m_order = order; }

const CWaimaiOrder& CWaimaiOrderInfoUI::GetOrder() const { return m_order; }

void CWaimaiOrderInfoUI::ShowOrder(const CWaimaiOrder&) {}
