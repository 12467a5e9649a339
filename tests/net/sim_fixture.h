#pragma once
#include <gtest/gtest.h>

#include "client_env.h"
#include "vendorsim/vendor_sim.h"

// A vendor simulator on loopback, the client pointed at it and trusting its
// CA, signed in with the simulator's default account, logging captured.
class SimFixture : public ::testing::Test {
protected:
    SimFixture() {
        CQuorvinHttpClient::SetAccount(vendorsim::kDefaultUsername, vendorsim::kDefaultPassword);
    }

    vendorsim::VendorSim sim;
    ClientEnv env{sim.base_url(), sim.ca_file()};
    LogCapture log;
};
