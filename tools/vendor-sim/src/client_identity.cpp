/*
 * Defines the three client constants from preprocessor macros, keeping the literals out of this
 * source.
 */
#include "vendorsim/client_identity.h"

#include "client_identity_values.h"

namespace vendorsim {

const char* const kAppId = VENDORSIM_APP_ID;
const char* const kSignSalt = VENDORSIM_SIGN_SALT;
const char* const kNonce = VENDORSIM_NONCE;

}  // namespace vendorsim
