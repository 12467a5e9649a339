// Goods categories: the process-wide list, the names of a printer's chosen
// categories, and the fetch from the vendor's API.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "base/appconfig.h"
#include "api/cquorvinhttpclient.h"
#include "support/log_capture.h"
#include "api/goodstypes.h"
#include "print/settings/chufangprinter.h"
#include "vendorsim/vendor_sim.h"

namespace {

// Fills the process-wide category list, by hand or by a fetch from a simulated vendor, and checks
// what the list and the name lookups then give. A fetch has two halves: RequestFoodTypes asks and
// returns an answer, and KeepFoodTypes puts that answer in the list. FetchFoodTypes is tested as
// the whole of it, both with usable answers and with broken ones that must empty the list. Because
// the list outlives a test, tests clear it first or replace it with a fetch.
std::vector<std::string> ListedIds() {
    std::vector<std::string> ids;
    for (const FoodType& type : GetFoodTypeList()) ids.push_back(type.type_id + "=" + type.name);
    return ids;
}

// The list is the process's: each test starts without one.
class FoodTypes : public ::testing::Test {
protected:
    void SetUp() override { ClearFoodTypes(); }
};

TEST_F(FoodTypes, ALaterCategoryWithTheSameIdRenamesItButBothAreListed) {
    AddFoodType("热菜", "3");
    AddFoodType("炒菜", "3");
    EXPECT_EQ(GetFoodTypeName("3"), "炒菜");
    EXPECT_EQ(ListedIds(), (std::vector<std::string>{"3=热菜", "3=炒菜"}));
    // An unknown id gives this text, not an empty one, so a caller that shows names has to check
    // for it.
    EXPECT_EQ(GetFoodTypeName("4"), "quorvin_not_found_xxx");
}

// The stored ids text, followed by the names and the ids expected back from it.
struct ResolveCase {
    const char* fenlei_ids;
    const char* names;
    const char* ids;
};

void PrintTo(const ResolveCase& c, std::ostream* out) { *out << '"' << c.fenlei_ids << '"'; }

class ResolveFenlei : public ::testing::TestWithParam<ResolveCase> {
protected:
    // This fixture does not derive from FoodTypes, so it has to clear the list itself.
    void SetUp() override { ClearFoodTypes(); }
};

TEST_P(ResolveFenlei, NamesTheKnownCategoriesAndDropsTheOthers) {
    // Category 12 is added before 3, so the case "3,12" shows that the result follows the order of
    // the ids text and not that of the list.
    AddFoodType("凉菜", "12");
    AddFoodType("热菜", "3");
    // Each name brings its own trailing space and a further space separates two names, hence the
    // double space in the cases. The ids are joined by commas with none at the end.
    const auto [names, ids] = ResolveFenleiIds(GetParam().fenlei_ids);
    EXPECT_EQ(names, GetParam().names);
    EXPECT_EQ(ids, GetParam().ids);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, ResolveFenlei,
    ::testing::Values(ResolveCase{"12,99", "凉菜 ", "12"}, ResolveCase{"", "", ""},
                      ResolveCase{"99", "", ""}, ResolveCase{"12,3", "凉菜  热菜 ", "12,3"},
                      ResolveCase{"3,12", "热菜  凉菜 ", "3,12"},
                      // Empty pieces are not categories: the ids text then differs.
                      ResolveCase{"12,,3", "凉菜  热菜 ", "12,3"}, ResolveCase{"12,", "凉菜 ", "12"}));

// The client signed in at a vendor simulator on loopback.
class FetchFoodTypesTest : public ::testing::Test {
protected:
    // The addresses go into the environment before LoadAppConfig, so the configuration read there
    // leads the client to the simulator. The category list is not cleared here: a test may still
    // see an earlier test's list until its first fetch.
    void SetUp() override {
        setenv("QV_OLD_BASE_URL", sim.base_url().c_str(), 1);
        setenv("QV_CA_BUNDLE", sim.ca_file().c_str(), 1);
        LoadAppConfig();
        CQuorvinHttpClient::GlobalInit();
        CQuorvinHttpClient::SetAccount(vendorsim::kDefaultUsername, vendorsim::kDefaultPassword);
    }

    // Replaces the simulator's answer for the category request only. The body matters for kBody;
    // the other kinds used here leave it empty.
    void Answer(vendorsim::FaultAnswer answer, const std::string& body = "") {
        sim.faults().Set("/goodstype/getgoodstypelist", vendorsim::Fault{{}, answer, body});
    }

    // Declared before the simulator and so destroyed after it: the log capture is still there
    // while the simulator shuts down.
    LogCapture log;
    vendorsim::VendorSim sim;
};

TEST_F(FetchFoodTypesTest, ASecondFetchReplacesTheCategories) {
    sim.book().SetGoodsTypes({{"3", "热菜"}, {"7", "凉菜"}});
    ASSERT_TRUE(FetchFoodTypes());
    EXPECT_EQ(ListedIds(), (std::vector<std::string>{"3=热菜", "7=凉菜"}));

    // Category 3 is gone, 7 has a new name and 9 is new, so merging the second answer into the
    // first would show in the list.
    sim.book().SetGoodsTypes({{"7", "冷菜"}, {"9", "主食"}});
    ASSERT_TRUE(FetchFoodTypes());
    EXPECT_EQ(ListedIds(), (std::vector<std::string>{"7=冷菜", "9=主食"}));
    EXPECT_EQ(GetFoodTypeName("3"), "quorvin_not_found_xxx");
    // One request per fetch: a successful fetch does not ask twice.
    EXPECT_EQ(sim.requests().To("/goodstype/getgoodstypelist").size(), 2u);
}

// A worker asks; the categories change only when the window's thread keeps the answer.
TEST_F(FetchFoodTypesTest, AskingKeepsNothingUntilTheAnswerIsKept) {
    sim.book().SetGoodsTypes({{"3", "热菜"}});
    ASSERT_TRUE(FetchFoodTypes());
    sim.book().SetGoodsTypes({{"9", "主食"}});
    FoodTypesAnswer answer = RequestFoodTypes();
    ASSERT_TRUE(answer.usable);
    EXPECT_EQ(ListedIds(), (std::vector<std::string>{"3=热菜"}));
    KeepFoodTypes(answer);
    EXPECT_EQ(ListedIds(), (std::vector<std::string>{"9=主食"}));

    Answer(vendorsim::FaultAnswer::kHttp500);
    answer = RequestFoodTypes();
    EXPECT_FALSE(answer.usable);
    EXPECT_TRUE(FoodTypesKnown());
    // Keeping an unusable answer counts too: it makes the categories unknown instead of leaving
    // the old ones in force. Until then, the failed request has changed nothing.
    KeepFoodTypes(answer);
    EXPECT_FALSE(FoodTypesKnown());
}

TEST_F(FetchFoodTypesTest, ReadsNumericIdsAsTextAndSkipsElementsWithoutIdOrName) {
    // Three of the seven elements survive. The number 4 becomes the text "4", while 1.5 is no id,
    // and the element that is a bare text is passed over without spoiling the rest. The extra
    // field "sort" does no harm.
    Answer(vendorsim::FaultAnswer::kBody,
           R"({"errcode":0,"errmsg":"","data":{"goods_types":[{"type_id":"3","name":"热菜"},)"
           R"({"type_id":4,"name":"数字"},{"name":"无编号"},"文字",{"type_id":"5","name":null},)"
           R"({"type_id":1.5,"name":"小数"},{"type_id":"7","name":"凉菜","sort":2}]}})");
    EXPECT_TRUE(FetchFoodTypes());
    EXPECT_EQ(ListedIds(), (std::vector<std::string>{"3=热菜", "4=数字", "7=凉菜"}));
    EXPECT_TRUE(FoodTypesKnown());
}

TEST_F(FetchFoodTypesTest, AnEmptyListIsUsable) {
    sim.book().SetGoodsTypes({});
    // A failed fetch leaves the list empty as well; the return value is what tells a vendor
    // without categories from a failure.
    EXPECT_TRUE(FetchFoodTypes());
    EXPECT_TRUE(GetFoodTypeList().empty());
}

// Nesting deeper than any stack allows, sent by the server, is read without recursion.
TEST_F(FetchFoodTypesTest, ADeeplyNestedAnswerDoesNotExhaustTheStack) {
    const int depth = 100000;
    // The 100000 nested arrays sit in "tags", a field the categories do not use, so the element
    // must still be read in full and kept.
    Answer(vendorsim::FaultAnswer::kBody,
           R"({"errcode":0,"errmsg":"","data":{"goods_types":[{"type_id":"3","name":"热菜","tags":)" +
               std::string(depth, '[') + std::string(depth, ']') + "}]}}");
    EXPECT_TRUE(FetchFoodTypes());
    EXPECT_EQ(ListedIds(), (std::vector<std::string>{"3=热菜"}));
}

// What the simulator answers, and the text that must then appear in the log exactly once.
struct UnusableCase {
    const char* label;
    vendorsim::FaultAnswer answer;
    const char* body;
    const char* logged;
};

void PrintTo(const UnusableCase& c, std::ostream* out) { *out << c.label; }

// FetchFoodTypesTest is already a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base and make its members ambiguous.
class FetchUnusable : public FetchFoodTypesTest, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(FetchUnusable, LogsWhyAndLeavesNoCategory) {
    sim.book().SetGoodsTypes({{"3", "热菜"}});
    // A good fetch comes first, so the empty list at the end proves that the failure removed
    // category 3.
    ASSERT_TRUE(FetchFoodTypes());
    Answer(GetParam().answer, GetParam().body);

    EXPECT_FALSE(FetchFoodTypes());
    EXPECT_EQ(log.Count(GetParam().logged), 1);
    EXPECT_TRUE(GetFoodTypeList().empty());
    EXPECT_EQ(GetFoodTypeName("3"), "quorvin_not_found_xxx");
    EXPECT_FALSE(FoodTypesKnown());
}

// Three stages fail differently: text that is not JSON, JSON of the wrong shape, and a well-formed
// refusal. "Refused" has no goods_types either, yet the vendor's message is logged, so the error
// code has to be looked at before the list.
INSTANTIATE_TEST_SUITE_P(
    Answers, FetchUnusable,
    ::testing::Values(
        UnusableCase{"Http500", vendorsim::FaultAnswer::kHttp500, "", "parse response error!"},
        UnusableCase{"BrokenJson", vendorsim::FaultAnswer::kBody, R"({"errcode":0,)", "parse response error!"},
        UnusableCase{"Array", vendorsim::FaultAnswer::kJsonArray, "", "json error!"},
        UnusableCase{"NoErrmsg", vendorsim::FaultAnswer::kBody, R"({"errcode":0,"data":{}})", "json error!"},
        UnusableCase{"TextErrcode", vendorsim::FaultAnswer::kBody,
                     R"({"errcode":"0","errmsg":"","data":{"goods_types":[]}})", "json error!"},
        UnusableCase{"NoGoodsTypes", vendorsim::FaultAnswer::kBody,
                     R"({"errcode":0,"errmsg":"","data":{"goods":[]}})", "json error!"},
        UnusableCase{"Refused", vendorsim::FaultAnswer::kBody,
                     R"({"errcode":40001,"errmsg":"签名错误","data":{}})", "response failed! message:签名错误"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
