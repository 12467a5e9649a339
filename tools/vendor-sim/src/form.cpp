#include "form.h"

namespace vendorsim {

FormFields ParseForm(const std::string& body) {
    FormFields fields;
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) {
            end = body.size();
        }
        std::string piece = body.substr(start, end - start);
        if (!piece.empty()) {
            std::size_t eq = piece.find('=');
            if (eq == std::string::npos) {
                fields[piece] = "";
            } else {
                fields[piece.substr(0, eq)] = piece.substr(eq + 1);
            }
        }
        start = end + 1;
    }
    return fields;
}

std::string FormBody(const FormFields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) {
            body += '&';
        }
        body += name;
        body += '=';
        body += value;
    }
    return body;
}

}  // namespace vendorsim
