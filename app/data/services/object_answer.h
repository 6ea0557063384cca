#pragma once
// Reading the answers of the services that decode their own results (the account and VAT
// declaration services): a JSON object body read field by field, a refusal turned into its message,
// and counts. Any failure of reading ends in "SomeThing Went Wrong".
#include <stdexcept>

#include "platform/json_reader.h"
#include "platform/result_map.h"
#include "platform/server_access.h"

namespace object_answer {

// How a refused answer (a status other than 200) becomes the message.
enum class Refusal {
    Fixed,         // always "خطأ"; the body is not read
    ServerMessage  // the body's "message" when it is a text, else "خطأ" (null or missing)
};

// Reads the answer's body, which must be a JSON object, handing fn each of its fields; throws otherwise.
void readObject(const RawReply& reply, json::FunctionRef<void(std::string_view, const json::Value&)> fn);

// The message of a refused answer, by the rule of refusal; throws when the body cannot be read.
ResultMap refused(const RawReply& reply, Refusal refusal);

// A count: a whole number, or a value whose text form is one; 0 when null. Throws otherwise.
qint64 countOf(const json::Value& value);

// One answer as the service's result: `decode` builds the success map from a 200 answer.
template <class Decode>
ResultMap answerOf(const RawReply& reply, Refusal refusal, Decode decode) {
    if (!reply.reached) return result::failed();
    try {
        if (reply.status != 200) return refused(reply, refusal);
        return decode(reply);
    } catch (...) {
        return result::failed();
    }
}

}  // namespace object_answer
