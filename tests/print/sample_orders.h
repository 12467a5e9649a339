#pragma once
#include "api/cwaimaiorder.h"

// Orders as the detail answer fills them, for the receipt and ticket tests.

// A delivery order with two extra fields, every fee and reduction, a remark,
// and dish names that exercise the name column's wrapping.
CWaimaiOrder DeliveryOrder();

// A self-pickup order with one extra field, no fee or reduction, no remark.
CWaimaiOrder SelftakeOrder();

// Delivery order #15, ordered 11:45, due 12:30: three dishes of the
// categories 3, 5 and 7, two extra fields and a remark.
CWaimaiOrder KitchenOrder();

CWaimaiOrderItem Dish(const char* name, const char* price, const char* quantity,
                      const char* type_id = "1");
