#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "base/appconfig.h"
#include "api/cquorvinhttpclient.h"
#include "support/log_capture.h"
#include "vendorsim/vendor_sim.h"

// libcurl's process-wide state, set up before the sim starts its threads.
class CurlScope {
public:
    CurlScope() { CQuorvinHttpClient::GlobalInit(); }
    ~CurlScope() { CQuorvinHttpClient::GlobalCleanup(); }
};

// The API client signed in as the sim's shop and pointed at a fresh sim.
class OrderSimTest : public ::testing::Test {
protected:
    OrderSimTest() {
        setenv("QV_OLD_BASE_URL", sim.base_url().c_str(), 1);
        setenv("QV_CA_BUNDLE", sim.ca_file().c_str(), 1);
        LoadAppConfig();
        CQuorvinHttpClient::SetAccount(vendorsim::kDefaultUsername, vendorsim::kDefaultPassword);
    }

    // The parameters the caller chose, without the transport's signing fields.
    static std::map<std::string, std::string> CallerFields(const vendorsim::RecordedRequest& request) {
        static const std::set<std::string> kSigning = {"machinecode", "username", "nonce", "timestamp", "sign"};
        std::map<std::string, std::string> fields;
        for (const auto& [name, value] : request.fields) {
            if (kSigning.count(name) == 0) fields[name] = value;
        }
        return fields;
    }

    void AnswerWith(const std::string& path, const std::string& body) {
        vendorsim::Fault fault;
        fault.answer = vendorsim::FaultAnswer::kBody;
        fault.body = body;
        sim.faults().Set(path, fault);
    }

    LogCapture log;
    CurlScope curl;
    vendorsim::VendorSim sim;
};
