#pragma once
#include <string>

class CWaimaiOrder;

// Fills a freshly constructed order from the body of a detail answer
// ("/waimaiorder/getorderdetail"). An unparsable body leaves the order as it
// is; an incomplete or refused envelope is logged and whatever "data" holds is
// still read. Lists are appended to. True only for a complete, accepted
// answer whose "data" is an object.
bool ReadOrderDetailAnswer(const std::string& response, CWaimaiOrder& order);
