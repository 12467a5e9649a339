#pragma once
#include <string>

// Phone numbers in free text, however they are written (spaces, dashes, dots
// or brackets between the groups, a +86 / 0086 / 86 in front, full-width
// digits and spaces), keep their first 3 and last 4 digits; the others become
// "*". Mainland mobile numbers and landline numbers with their area code are
// recognised; ids, order numbers, amounts and times are left as they are.
// The text never grows, and valid UTF-8 stays valid.
void MaskPhoneNumbers(std::string& text);
