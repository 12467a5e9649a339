#pragma once
#include <map>
#include <string>

#include "vendorsim/client_identity.h"

// Request bodies signed the way the client signs them, written here from the
// protocol rather than taken from either side's code.
using Form = std::map<std::string, std::string>;

std::string Md5Hex(const std::string& text);
std::string Upper(std::string text);
// name=value pairs in map order joined by "&".
std::string Join(const Form& form);

// The login form with its "sign".
Form SignedLogin(const std::string& username = "shop01", const std::string& password = "123456",
                 const std::string& app_id = vendorsim::kAppId, const std::string& salt = vendorsim::kSignSalt);

// An order call's form: params plus the client's fields, signed over a text
// that also holds "url", which is then left out.
Form SignedOrderCall(Form params, const std::string& url, const std::string& username = "shop01",
                     const std::string& password = "123456");
