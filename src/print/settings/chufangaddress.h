#pragma once
#include <string>

// A kitchen printer's address as the cashier types it: a dotted-decimal IPv4
// address, optionally followed by ":port" (1 to 65535) for a printer that
// does not listen on the usual port.

// True when `text` is such an address, with nothing around it.
bool IsValidChufangAddress(const std::string& text);

// Splits "a.b.c.d:port" into `host` and `port`; any other text is left whole
// in `host` and `port` is not touched.
void SplitChufangAddress(const std::string& text, std::string& host, unsigned short& port);
