#pragma once
#include <string>

#include "form.h"
#include "http_message.h"
#include "vendorsim/accounts.h"
#include "vendorsim/order_book.h"

namespace vendorsim {

// The vendor's API behind "/pos": checks the signature of each call and
// answers it from the order book with the JSON envelope.
class VendorApi {
public:
    VendorApi(const Accounts& accounts, OrderBook& book);

    // path: without "/pos"; url: the full request URL, part of the signed
    // text of every call but the login.
    HttpResponse Answer(const std::string& path, const FormFields& fields, const std::string& url) const;

private:
    HttpResponse Login(const FormFields& fields) const;
    // The reason a call's signature is refused, "" when it is good.
    std::string SignatureError(const FormFields& fields, const std::string& url) const;
    HttpResponse OrderCall(const std::string& path, const FormFields& fields) const;

    const Accounts& m_accounts;
    OrderBook& m_book;
};

}  // namespace vendorsim
