#pragma once
// The limits of what a JSON text may be, the same for the reader of answers (json_reader.h) and the
// tree's parser (json_text.h). Both also refuse a leading byte order mark.

namespace json {

// The deepest nesting of arrays and objects a text may have (the outermost value is at depth 1).
// Anything deeper is refused before it is walked: checking a value, keeping it as a tree and writing
// it out each take a call per level, and a hostile answer would exhaust the stack.
inline constexpr int kMaxDepth = 1024;

}  // namespace json
