// The goods category answer ("/goodstype/getgoodstypelist"), read by the
// client's own fetch: the input is what the order API sends back.
#include <map>

#include "answer_seam.h"
#include "fuzz_support.h"
#include "api/cquorvinhttpclient.h"
#include "api/goodstypes.h"
#include "print/settings/chufangprinter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLogging();
    CQuorvinHttpClient::SetAccount("13800000000", "secret");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AddFoodType("凉菜", "1");  // what an earlier sign-in fetched
    SetNextAnswer(FuzzText(data, size));
    const bool usable = FetchFoodTypes();
    const std::vector<FoodType> types = GetFoodTypeList();
    if (!usable) FUZZ_CHECK(types.empty());

    // The list and the id lookup agree; of repeated ids the last name counts.
    std::map<std::string, std::string> last_name;
    for (const FoodType& type : types) last_name[type.type_id] = type.name;
    for (const auto& [type_id, name] : last_name) FUZZ_CHECK(GetFoodTypeName(type_id) == name);
    return 0;
}
