#pragma once
#include <string>

// A logged answer or form with the personal data of customers and couriers
// made unreadable, so that log files kept for months hold none. The text is
// read as JSON when it is an object or array, otherwise as a form body
// (name=value&...). Values under the phone keys keep their first 3 and last 4
// digits ("138****5555"), under the name keys their first character
// ("张*"), under "address" their first 6 characters and "…"; a phone number
// anywhere else, however written, is masked as MaskPhoneNumbers says. Keys, ids, order numbers and
// amounts stay readable. A masked value is never longer than the original,
// and valid UTF-8 stays valid.
std::string MaskPersonalData(const std::string& text);
