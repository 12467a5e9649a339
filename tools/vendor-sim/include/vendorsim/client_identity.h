#pragma once

namespace vendorsim {

// The client's build defaults that signed requests must carry.
extern const char* const kAppId;
extern const char* const kSignSalt;
extern const char* const kNonce;

}  // namespace vendorsim
