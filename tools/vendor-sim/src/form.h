#pragma once
#include <map>
#include <string>

namespace vendorsim {

using FormFields = std::map<std::string, std::string>;

// Splits at "&", then each piece at its first "="; nothing is decoded.
// Empty pieces are skipped; a piece without "=" is a name with an empty value.
FormFields ParseForm(const std::string& body);
// "name=value" pairs in byte-wise ascending name order, joined by "&".
std::string FormBody(const FormFields& fields);

}  // namespace vendorsim
