#pragma once
#include <map>
#include <string>

namespace vendorsim {

using FormFields = std::map<std::string, std::string>;

// Splits at "&", then each piece at its first "=", and decodes names and
// values as a web server's form parser does ("+" a space, "%XX" a byte).
// Empty pieces are skipped; a piece without "=" is a name with an empty value.
FormFields ParseForm(const std::string& body);
// "name=value" pairs in byte-wise ascending name order, joined by "&".
std::string FormBody(const FormFields& fields);

}  // namespace vendorsim
