#pragma once
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "signed_forms.h"
#include "tls_post.h"
#include "vendorsim/vendor_sim.h"

// A running sim and calls to its API over TLS.
class VendorSimTest : public ::testing::Test {
protected:
    // POSTs the form to the API path (below "/pos") as it is.
    HttpReply Post(const std::string& path, const Form& form);
    // POSTs the form and parses the answer; a null document when the
    // exchange failed or the answer is not JSON (the test fails then).
    rapidjson::Document Call(const std::string& path, const Form& form);
    // The call signed as the default account signs it.
    rapidjson::Document CallSigned(const std::string& path, Form params = {});

    vendorsim::VendorSim sim;
};

// "errcode" of an answer, or -999 when there is none.
int Errcode(const rapidjson::Document& answer);
