// A frame from the push server: its text up to the first zero byte, and the
// message that text asks for. Inputs shorter than a frame are zero padded as
// the frame buffer would be; longer ones are cut to one frame.
#include <algorithm>

#include "fuzz_support.h"
#include "push/cmessagepush_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PushFrame frame{};
    std::copy_n(data, std::min(size, kPushFrameSize), frame.begin());
    const std::string text = PushFrameText(frame);
    FUZZ_CHECK(text.size() <= kPushFrameSize);
    FUZZ_CHECK(text.find('\0') == std::string::npos);

    const PushMessage message = ParsePushMessage(text);
    if (message.kind != PushMessage::Kind::kNewOrder) {
        FUZZ_CHECK(message.order_id.empty() && message.order_no.empty());
    } else {
        // Ids end up in signed form bodies: nothing that could add a field.
        for (const std::string* id : {&message.order_id, &message.order_no}) {
            FUZZ_CHECK(!id->empty() && id->size() <= kMaxPushOrderIdLength);
            FUZZ_CHECK(id->find_first_of("&=%+ \r\n") == std::string::npos);
        }
    }

    // What fits a frame comes back out of it unchanged.
    PushFrame echo;
    if (FramePushMessage(text, echo)) FUZZ_CHECK(PushFrameText(echo) == text);

    // The client's own login message, whatever the user name, is an object
    // the server can read, and no order.
    const std::string login = BuildPushClientMessage(text, 1700000000, true);
    FUZZ_CHECK(ParsePushMessage(login).kind == PushMessage::Kind::kNoMsgType);
    return 0;
}
