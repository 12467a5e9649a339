#pragma once
#include <string>

#include "vendorsim/push_server.h"

namespace vendorsim {

// Reads a client's frame of PushServer::kFrameSize bytes: the text before the
// first zero byte and, when it is a JSON object, its login members.
PushFrame ParseFrame(int connection, const char* bytes);

}  // namespace vendorsim
