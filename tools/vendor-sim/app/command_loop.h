#pragma once
#include <istream>
#include <ostream>

#include "vendorsim/vendor_sim.h"

// Reads one command per line until "quit" or the end of the input and
// answers each on out.
void RunCommandLoop(vendorsim::VendorSim& sim, std::istream& in, std::ostream& out);
