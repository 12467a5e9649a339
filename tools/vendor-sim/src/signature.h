#pragma once
#include <string>

#include "form.h"

namespace vendorsim {

// MD5 as 32 lowercase hexadecimal digits.
std::string Md5Hex(const std::string& data);
std::string AsciiUpper(std::string text);

// Login scheme: UPPER(md5(md5(body) + salt)) over the fields without "sign".
std::string LoginSign(const FormFields& unsigned_fields);
// Order scheme: UPPER(md5(body + UPPER(md5(password)))) over the fields
// without "sign" and with "url", the full request URL.
std::string OrderSign(const FormFields& unsigned_fields_with_url, const std::string& password);

}  // namespace vendorsim
