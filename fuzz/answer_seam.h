#pragma once
#include <string>

// The body every API request gets back from here on, in place of the network.
// Linked in place of the libcurl transport (its two free functions), so the
// client's own request and answer code runs unchanged.
void SetNextAnswer(std::string body);
