// The login answer, read by the client's own Login: the input is what the
// login API sends back.
#include "answer_seam.h"
#include "fuzz_support.h"
#include "api/cquorvinhttpclient.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLogging();
    CQuorvinHttpClient::SetAccount("13800000000", "secret");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetNextAnswer(FuzzText(data, size));
    std::string errmsg = "unchanged";
    if (CQuorvinHttpClient::Login(errmsg)) {
        // Success leaves the caller's message alone.
        FUZZ_CHECK(errmsg == "unchanged");
    }
    return 0;
}
