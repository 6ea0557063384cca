#pragma once
// Services whose 200 answer is read by the service itself (print and share links, the stored
// document's number, the column-settings confirmation) share these readers. Each passes a failed
// answer on unchanged and turns an unreadable 200 answer into the fixed failure.
#include <initializer_list>

#include "platform/result_map.h"

namespace answers {
// A 200 answer whose body is an object becomes {"status": true} plus each named field as text, ""
// when absent or null. A link ("url", "view_url") that is neither text nor null fails the answer:
// it would be opened as an address.
ResultMap linkAnswer(const ResultMap& answer, std::initializer_list<const char*> keys);
// A 200 answer gains "bondNum": the text form of the body's "bond_num" ("" when absent).
ResultMap withBondNum(ResultMap answer);
// A column-settings answer: {"status": true, "msg": the body's "message", else the translation of
// "message.settings_saved"}.
ResultMap settingsSavedAnswer(const ResultMap& answer);
}  // namespace answers
