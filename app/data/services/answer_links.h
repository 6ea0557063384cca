#pragma once
// The signed print and share links that a document service reads from a 200 answer, shared by
// every document kind (invoices, gold locks, ...).
#include <initializer_list>
#include <string_view>

#include "platform/json_reader.h"
#include "platform/result_map.h"

namespace answer {
// Reads a 200 answer's body, which must be an object, handing fn each of its fields; throws otherwise.
void readObject(const ResultMap& answer, json::FunctionRef<void(std::string_view, const json::Value&)> fn);

// A 200 answer whose body is an object becomes {"status": true} and the named fields, each "" when
// absent or null. A link ("url", "view_url") that is neither text nor null makes the answer a
// failure: it would be opened as an address. Any other body fails too; a failed answer passes as it is.
ResultMap links(const ResultMap& answer, std::initializer_list<const char*> keys);
}  // namespace answer
