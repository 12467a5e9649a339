#pragma once
#include <map>
#include <string>

// What the log keeps of a request and its answer: enough for support to follow
// an order (ids, order numbers, states, amounts, errcode and errmsg, sizes),
// nothing that helps into the account (no password, no signature, no signed
// text) and no free text about a person (names, phones, addresses, notes,
// coordinates, customer ids, links).

// The request's path and fields: the values of the fields known to be harmless,
// the rest only by name and length. Password and signature are left out whole.
std::string LoggedRequest(const std::string& path, const std::map<std::string, std::string>& params);

// The answer's allowed members, in their JSON form and in answer order, and its
// size; an answer that is not JSON as its size and a digest only.
std::string LoggedAnswer(const std::string& response);
