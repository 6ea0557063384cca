#pragma once
// The floor the decoding benchmarks measure against: simdjson visiting every key and every value of
// an answer once, nothing kept.
#include <simdjson.h>

#include <cstddef>

namespace bench {

inline size_t walk(simdjson::ondemand::value value) {
    using simdjson::ondemand::json_type;
    size_t seen = 0;
    switch (value.type().value_unsafe()) {
    case json_type::object:
        for (auto field : value.get_object()) {
            seen += field.key().value_unsafe().raw()[0] != 0;
            seen += walk(field.value());
        }
        break;
    case json_type::array:
        for (auto element : value.get_array()) seen += walk(element.value_unsafe());
        break;
    default: seen += value.raw_json_token().size(); break;
    }
    return seen;
}

inline size_t bareWalk(simdjson::ondemand::parser& parser, const simdjson::padded_string& bytes) {
    simdjson::ondemand::document doc = parser.iterate(bytes).value_unsafe();
    return walk(doc.get_value().value_unsafe());
}

}  // namespace bench
