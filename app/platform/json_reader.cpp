#include "platform/json_reader.h"

#include <locale.h>
#include <simdjson.h>

#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#ifdef __linux__
#include <sys/mman.h>
#endif
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/number_text.h"
#include "platform/json_limits.h"
#include "platform/key_table.h"
#include "platform/utf8_text.h"

namespace od = simdjson::ondemand;

static_assert(json::kReadingRoom >= qsizetype(simdjson::SIMDJSON_PADDING));

namespace json {

namespace {

[[noreturn]] void fail(const char* what) { throw ReadError(what); }
[[noreturn, gnu::noinline, gnu::cold]] void failWith(simdjson::error_code error) {
    throw ReadError(simdjson::error_message(error));
}

// The value of a step of the reader; every field of an answer takes several, so the check stays
// inline and the throw out of the way.
template <class T>
[[gnu::always_inline]] inline T take(simdjson::simdjson_result<T>&& result) {
    T value;
    const auto error = std::move(result).get(value);
    if (error) [[unlikely]] failWith(error);
    return value;
}
// The field or element an iterator hands out, where it lies: moving it out of its result costs a
// stall on every field.
template <class T>
[[gnu::always_inline]] inline T& held(simdjson::simdjson_result<T>& result) {
    if (const auto error = result.error()) [[unlikely]] failWith(error);
    return result.value_unsafe();
}

[[gnu::always_inline]] inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A token as the reader hands it out runs on to the next token; this is the token alone.
std::string_view trimmedToken(std::string_view token) {
    while (!token.empty() && isSpace(token.back())) token.remove_suffix(1);
    return token;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// What a number token is, read once: not a number, a whole number, or one with a fraction or an
// exponent.
enum class NumberShape { Invalid, Whole, Fraction, Exponent };

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
NumberShape shapeOf(std::string_view t) {
    size_t i = 0;
    const size_t n = t.size();
    NumberShape shape = NumberShape::Whole;
    if (i < n && t[i] == '-') ++i;
    if (i >= n || !isDigit(t[i])) return NumberShape::Invalid;
    if (t[i] == '0') {
        ++i;
    } else {
        while (i < n && isDigit(t[i])) ++i;
    }
    if (i < n && t[i] == '.') {
        ++i;
        if (i >= n || !isDigit(t[i])) return NumberShape::Invalid;
        while (i < n && isDigit(t[i])) ++i;
        shape = NumberShape::Fraction;
    }
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        if (i >= n || !isDigit(t[i])) return NumberShape::Invalid;
        while (i < n && isDigit(t[i])) ++i;
        shape = NumberShape::Exponent;
    }
    return i == n ? shape : NumberShape::Invalid;
}


// The number a valid token stands for, read the way the tree of json_text.h reads it: whole numbers
// as signed (negative) or unsigned (otherwise) 64-bit integers, everything else, and whole numbers
// beyond 64 bits, as the nearest double. A number beyond the range of a double fails.
struct Number {
    enum { Signed, Unsigned, Float } type;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0;
};

Number readNumber(std::string_view t, NumberShape shape) {
    Number n{Number::Float};
    const char* first = t.data();
    const char* last = t.data() + t.size();
    if (shape == NumberShape::Whole) {
        if (t.front() == '-') {
            if (std::from_chars(first, last, n.i).ec == std::errc()) {
                n.type = Number::Signed;
                return n;
            }
        } else if (std::from_chars(first, last, n.u).ec == std::errc()) {
            n.type = Number::Unsigned;
            return n;
        }
    }
    const auto result = std::from_chars(first, last, n.d);
    if (result.ec == std::errc::result_out_of_range) {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        n.d = strtod_l(std::string(t).c_str(), nullptr, c);
        if (std::isinf(n.d)) fail("number overflow");
    } else if (result.ec != std::errc() || result.ptr != last) {
        fail("number");
    }
    return n;
}

// The text form of a valid number token, from its own characters: a whole number within 64 bits as
// written ("-0" reads as 0), any other number in the shortest form with every digit it has
// ("2.50" -> "2.5", "1e3" -> "1000.0", "12345678901234.0005" as written), never through a double.
QString numberText(std::string_view t, NumberShape shape) {
    if (shape == NumberShape::Whole) {
        if (t.size() < 19 && t != "-0") return QString::fromLatin1(t.data(), qsizetype(t.size()));
        std::int64_t i = 0;
        std::uint64_t u = 0;
        if (t.front() == '-') {
            if (std::from_chars(t.data(), t.data() + t.size(), i).ec == std::errc()) return QString::number(i);
        } else if (std::from_chars(t.data(), t.data() + t.size(), u).ec == std::errc()) {
            return QString::number(u);
        }
    }
    return numtext::shortest(t);
}

// The tree's value of a valid number token: a 64-bit integer where the tree reads one, else a double.
Json numberTree(std::string_view t, NumberShape shape) {
    const Number n = readNumber(t, shape);
    switch (n.type) {
    case Number::Signed: return Json(n.i);
    case Number::Unsigned: return Json(n.u);
    case Number::Float: break;
    }
    return Json(n.d);
}

Value::Kind kindOf(od::json_type type) {
    switch (type) {
    case od::json_type::array: return Value::Kind::Array;
    case od::json_type::object: return Value::Kind::Object;
    case od::json_type::number: return Value::Kind::Number;
    case od::json_type::string: return Value::Kind::String;
    case od::json_type::boolean: return Value::Kind::Boolean;
    case od::json_type::null: return Value::Kind::Null;
    }
    fail("type");
}

bool hasBackslash(std::string_view s) {
    const char* p = s.data();
    const char* const end = p + s.size();
#ifdef __SSE2__
    const __m128i backslash = _mm_set1_epi8('\\');
    for (; p + 16 <= end; p += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, backslash))) return true;
    }
#endif
    for (; p < end; ++p)
        if (*p == '\\') return true;
    return false;
}

// Whether the n bytes at p hold a backslash, for a token of the answer being read: every such
// token is followed by more of the answer or by its padding, so the last sixteen bytes are read
// whole and masked, without a loop over its tail.
[[gnu::always_inline]] inline bool hasBackslashInAnswer(const char* p, size_t n) {
#ifdef __SSE2__
    const __m128i backslash = _mm_set1_epi8('\\');
    for (;; p += 16, n -= 16) {
        const unsigned hits =
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), backslash)));
        if (n <= 16) return (hits & ((1u << n) - 1)) != 0;
        if (hits) return true;
    }
#else
    return hasBackslash(std::string_view(p, n));
#endif
}

// The first quote or backslash at or after p. The answer's bytes are followed by the reader's
// padding and every string is closed, so reading sixteen bytes at a time stays inside them.
const char* quoteOrBackslash(const char* p) {
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    for (;; p += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)));
        if (hits) return p + __builtin_ctz(unsigned(hits));
    }
#else
    while (*p != '"' && *p != '\\') ++p;
    return p;
#endif
}

// The text between the quotes of a string token, when it holds no escape.
std::optional<std::string_view> plainString(std::string_view token) {
    token = trimmedToken(token);
    if (token.size() < 2 || token.front() != '"' || token.back() != '"') fail("string");
    token = token.substr(1, token.size() - 2);
    if (hasBackslash(token)) return std::nullopt;
    return token;
}

// plainString for a trimmed token of the answer being read (see hasBackslashInAnswer).
[[gnu::always_inline]] inline std::optional<std::string_view> answerString(std::string_view token) {
    if (token.size() < 2 || token.front() != '"' || token.back() != '"') fail("string");
    if (hasBackslashInAnswer(token.data() + 1, token.size() - 2)) return std::nullopt;
    return token.substr(1, token.size() - 2);
}

QString utf8Text(std::string_view s) { return utf8::text(s); }

// The key of a field without copying it, unless it holds an escape. The key runs from after its
// opening quote to the first quote or backslash; the reader has checked that the string is closed.
std::string_view keyOf(od::field& field) {
    const char* start = field.key().raw();
    const char* end = quoteOrBackslash(start);
    if (*end == '\\') return take(field.unescaped_key());
    return std::string_view(start, size_t(end - start));
}

// The shape of a number token of the answer being read (see hasBackslashInAnswer). The forms
// answers are made of, -?digits and -?digits.digits within sixteen bytes, are told from one load;
// any other token by shapeOf.
[[gnu::always_inline]] inline NumberShape answerNumberShape(std::string_view t) {
#ifdef __SSE2__
    const size_t n = t.size();
    if (n - 1 < 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data()));
        const unsigned all = (1u << n) - 1;
        // '0'..'9' moved to the bottom of the signed range, so that one comparison finds them.
        const __m128i moved = _mm_sub_epi8(chunk, _mm_set1_epi8(char('0' - 128)));
        const unsigned digits = unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(moved, _mm_set1_epi8(char(-128 + 10))))) & all;
        const unsigned dots = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('.')))) & all;
        const unsigned first = t[0] == '-' ? 1 : 0;  // where the digits start
        if ((digits | dots | first) == all && (digits >> first & 1) && (dots & (dots - 1)) == 0) {
            // A dot between digits; a leading zero alone or before the dot.
            if (dots && !((dots >> 1) & digits && (dots << 1) & digits)) return NumberShape::Invalid;
            if (t[first] == '0' && n > first + 1 && t[first + 1] != '.') return NumberShape::Invalid;
            return dots ? NumberShape::Fraction : NumberShape::Whole;
        }
    }
#endif
    return shapeOf(t);
}

// A number token of the answer being read must be well formed and within the range of a double
// (only a long token or one with an exponent can leave it).
NumberShape checkNumber(std::string_view t) {
    const NumberShape shape = answerNumberShape(t);
    if (shape == NumberShape::Invalid) fail("number");
    if (t.size() > 300 || shape == NumberShape::Exponent) readNumber(t, shape);
    return shape;
}

// Reads past a string, checking its escapes; gives the text between its quotes when it has none.
// A string must be read past, never only looked at: the reader skips a value left unread, and
// skipping a string that a colon follows takes it for a key, which would pass over a malformed
// rest of the object ({"a": "7": 1, ...}).
std::optional<std::string_view> consumeString(od::value& value) {
    if (auto plain = answerString(trimmedToken(value.raw_json_token()))) {
        take(value.get_raw_json_string());
        return plain;
    }
    take(value.get_string());
    return std::nullopt;
}

// An array or object about to be walked into: refused when it lies deeper than kMaxDepth (the root
// is at depth 1), so that no walk of an answer recurses further.
void checkDepth(od::value& value) {
    if (value.current_depth() > kMaxDepth) [[unlikely]] fail("nested too deeply");
}

// The kind of a member about to be handed out; an array or object deeper than kMaxDepth is refused
// before the caller sees it, so that a model walking its members by hand never goes deeper either.
Value::Kind memberKind(od::value& member) {
    const Value::Kind kind = kindOf(take(member.type()));
    if (kind == Value::Kind::Array || kind == Value::Kind::Object) checkDepth(member);
    return kind;
}

// Checks a value and everything in it, reading every token once.
void check(od::value& value) {
    switch (take(value.type())) {
    case od::json_type::object:
        checkDepth(value);
        for (auto item : take(value.get_object())) {
            od::field& field = held(item);
            keyOf(field);
            check(field.value());
        }
        return;
    case od::json_type::array:
        checkDepth(value);
        for (auto item : take(value.get_array())) check(held(item));
        return;
    case od::json_type::number: checkNumber(trimmedToken(value.raw_json_token())); return;
    case od::json_type::string: consumeString(value); return;
    case od::json_type::boolean: take(value.get_bool()); return;
    case od::json_type::null:
        if (!take(value.is_null())) fail("null");
        return;
    }
}

Json treeOf(od::value& value) {
    switch (take(value.type())) {
    case od::json_type::object: {
        checkDepth(value);
        Json out = Json::object();
        for (auto item : take(value.get_object())) {
            od::field& field = held(item);
            const std::string key(keyOf(field));
            out[key] = treeOf(field.value());
        }
        return out;
    }
    case od::json_type::array: {
        checkDepth(value);
        Json out = Json::array();
        for (auto item : take(value.get_array())) out.push_back(treeOf(held(item)));
        return out;
    }
    case od::json_type::number: {
        const std::string_view token = trimmedToken(value.raw_json_token());
        return numberTree(token, checkNumber(token));
    }
    case od::json_type::string: return Json(std::string(take(value.get_string())));
    case od::json_type::boolean: return Json(take(value.get_bool()));
    case od::json_type::null:
        if (!take(value.is_null())) fail("null");
        return Json();
    }
    return Json();
}

// Buffers are kept between answers up to this size (a page of a thousand invoice rows is under
// 3 MiB, and paging reads one such answer after another). The parser's take about six times the
// answer's size, so a larger answer's are given back once read: kept, they would outweigh the
// report they were read for.
constexpr size_t kKeptCapacity = size_t(4) << 20;
// Kept buffers are given back too once this many answers in a row needed less than a sixteenth of
// them (a large page read once, then only small answers).
constexpr int kSmallerBeforeRelease = 16;

// The parser keeps its index of the answer's structure to itself. The one place that needs to see
// it (to put the index of a large answer in pages of its own) reaches it through an explicit
// instantiation, which the language leaves out of access checks.
struct ParserIndexTag {
    using type = std::unique_ptr<simdjson::internal::dom_parser_implementation> od::parser::*;
};
template <class Tag, typename Tag::type Member>
struct Reach {
    friend typename Tag::type reach(Tag) { return Member; }
};
ParserIndexTag::type reach(ParserIndexTag);
template struct Reach<ParserIndexTag, &od::parser::implementation>;

// The same way to the place the parser's iterator has reached in that index, for the one reading
// that walks the index itself (PlainRowReader): from a value to the iterator of the whole answer,
// to its place and to its parser.
struct ValueIteratorTag {
    using type = od::value_iterator od::value::*;
};
struct AnswerIteratorTag {
    using type = od::json_iterator* od::value_iterator::*;
};
struct TokenTag {
    using type = od::token_iterator od::json_iterator::*;
};
struct IteratorParserTag {
    using type = od::parser* od::json_iterator::*;
};
ValueIteratorTag::type reach(ValueIteratorTag);
AnswerIteratorTag::type reach(AnswerIteratorTag);
TokenTag::type reach(TokenTag);
IteratorParserTag::type reach(IteratorParserTag);
template struct Reach<ValueIteratorTag, &od::value::iter>;
template struct Reach<AnswerIteratorTag, &od::value_iterator::_json_iter>;
template struct Reach<TokenTag, &od::json_iterator::token>;
template struct Reach<IteratorParserTag, &od::json_iterator::parser>;
// And to a value's depth and first entry, for a value made at a member the index was read past.
struct ValueDepthTag {
    using type = od::depth_t od::value_iterator::*;
};
struct ValueStartTag {
    using type = od::token_position od::value_iterator::*;
};
ValueDepthTag::type reach(ValueDepthTag);
ValueStartTag::type reach(ValueStartTag);
template struct Reach<ValueDepthTag, &od::value_iterator::_depth>;
template struct Reach<ValueStartTag, &od::value_iterator::_start_position>;

}  // namespace

// A parser, and the pages under its index of a large answer. Fresh memory costs a page fault per
// 4 KiB page written, and the parser writes its index of a large answer across megabytes (1,600
// faults, 25 ms, for an 11 MiB report where the walk itself takes 3 ms). The index of an answer
// beyond the kept size is therefore put in a mapping of its own, starting on a large-page boundary
// and asked for in large pages, so that writing it costs a fault per 2 MiB (an index the heap
// places starts anywhere, and the 4 KiB pages before its first boundary cost 2 ms more). The
// parser never frees that mapping: it is taken back from the parser before the parser replaces
// its index or goes, and unmapped.
class ReaderParser {
public:
    ReaderParser() = default;
    ReaderParser(const ReaderParser&) = delete;
    ReaderParser& operator=(const ReaderParser&) = delete;
    ~ReaderParser() { givePagesBack(); }

    od::parser& parser() { return _parser; }
    size_t capacity() const { return _parser.capacity(); }

    // Room for an answer of `size` bytes.
    void makeRoom(size_t size) {
        if (size <= _parser.capacity()) return;
        givePagesBack();  // the parser frees the index it replaces, which must be its own
        if (const auto error = _parser.allocate(size)) failWith(error);
        if (size > kKeptCapacity) lendPages(size);
    }

    // Gives back every buffer.
    void reset() {
        givePagesBack();
        _parser = od::parser();
    }

private:
    void lendPages(size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        // The parser of this library version gives its index a structural per byte of the answer
        // and a few more (at most 73); another version keeps its own index.
        if (simdjson::SIMDJSON_VERSION_MAJOR != 3) return;
        auto& index = _parser.*reach(ParserIndexTag{});
        if (!index) return;
        constexpr size_t large = size_t(2) << 20;
        const size_t bytes = (size + 1024) * sizeof(uint32_t);
        void* mapped = mmap(nullptr, bytes + large, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) return;  // the parser's own index serves
        const auto start = (reinterpret_cast<std::uintptr_t>(mapped) + large - 1) & ~std::uintptr_t(large - 1);
        madvise(reinterpret_cast<void*>(start), bytes, MADV_HUGEPAGE);  // advice: ignored where unavailable
        _mapped = mapped;
        _mappedSize = bytes + large;
        index->structural_indexes.reset(reinterpret_cast<uint32_t*>(start));
#else
        (void)size;
#endif
    }

    void givePagesBack() {
#ifdef __linux__
        if (!_mapped) return;
        if (auto& index = _parser.*reach(ParserIndexTag{})) (void)index->structural_indexes.release();
        munmap(_mapped, _mappedSize);
        _mapped = nullptr;
        _mappedSize = 0;
#endif
    }

    od::parser _parser;
    void* _mapped = nullptr;
    size_t _mappedSize = 0;
};

namespace {

// One parser and one byte buffer per thread, lent to one document at a time; a document made while
// they are lent (one read inside another) brings its own.
struct SharedReader {
    ReaderParser parser;
    std::unique_ptr<char[]> bytes;
    size_t capacity = 0;  // of bytes, padding excluded
    bool lent = false;
    int smallerInARow = 0;  // answers read since the last one that needed the buffers' size
};
thread_local SharedReader shared;

}  // namespace

// The texts of the last tokens read, by token: the rows of a page repeat their invoice's header,
// totals and payments, and equal texts then share one string. A slot holds the last token that
// hashed to it.
class TextCache {
public:
    template <class Make>
    QString text(std::string_view token, Make make) {
        if (token.size() > kLongest) return make();
        Slot& slot = _slots[hash(token) & (kSlots - 1)];
        if (slot.size == token.size() && slot.data && sameBytes(slot.data, token.data(), token.size()))
            return slot.text;
        slot.text = make();
        slot.data = token.data();
        slot.size = token.size();
        return slot.text;
    }

private:
    static constexpr size_t kSlots = 1024;
    static constexpr size_t kLongest = 96;
    struct Slot {
        const char* data = nullptr;
        size_t size = 0;
        QString text;
    };

    static std::uint64_t hash(std::string_view t) {
        std::uint64_t h = t.size() * 0x9E3779B97F4A7C15ull;
        size_t i = 0;
        for (; i + 8 <= t.size(); i += 8) {
            std::uint64_t w;
            std::memcpy(&w, t.data() + i, 8);
            h = (h ^ w) * 0xff51afd7ed558ccdull;
            h ^= h >> 32;
        }
        if (i < t.size()) {
            std::uint64_t w = 0;
            std::memcpy(&w, t.data() + i, t.size() - i);
            h = (h ^ w) * 0xc4ceb9fe1a85ec53ull;
            h ^= h >> 29;
        }
        return h;
    }

    std::unique_ptr<Slot[]> _slots{new Slot[kSlots]};
};

// A value being read: a value of the answer, or the answer itself when it is a single scalar.
struct Value::Impl {
    od::value* value = nullptr;
    Kind kind = Kind::Null;
    bool read = false;
    // The answer as one scalar: its text form and its tree, worked out when the answer was checked.
    const QString* scalarText = nullptr;
    const Json* scalarTree = nullptr;
    std::string_view scalarToken;
    TextCache* texts = nullptr;

    void startReading() {
        if (read) fail("a value is read once");
        read = true;
    }
};

Value::Kind Value::kind() const { return _impl->kind; }

QString Value::text() const {
    switch (_impl->kind) {
    case Kind::Null:
        _impl->startReading();
        if (_impl->value && !take(_impl->value->is_null())) fail("null");
        return {};
    case Kind::Array:
    case Kind::Object: return qstr(toJson().dump());
    default: break;
    }
    _impl->startReading();
    if (!_impl->value) return *_impl->scalarText;
    switch (_impl->kind) {
    case Kind::Number: {
        const std::string_view token = trimmedToken(_impl->value->raw_json_token());
        const NumberShape shape = checkNumber(token);
        return _impl->texts->text(token, [&] { return numberText(token, shape); });
    }
    case Kind::Boolean: return take(_impl->value->get_bool()) ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::String: {
        const std::string_view token = trimmedToken(_impl->value->raw_json_token());
        if (const auto plain = answerString(token)) {
            take(_impl->value->get_raw_json_string());  // read past it (see consumeString)
            return _impl->texts->text(token, [&] { return utf8Text(*plain); });
        }
        return utf8Text(take(_impl->value->get_string()));
    }
    default: return {};
    }
}

bool Value::boolean() const {
    if (_impl->kind != Kind::Boolean) fail("not a boolean");
    _impl->startReading();
    if (!_impl->value) return *_impl->scalarText == QLatin1String("true");
    return take(_impl->value->get_bool());
}

namespace {
// A scalar member's own bytes, checked, the member read past.
std::string_view checkedToken(od::value& value, Value::Kind kind) {
    const std::string_view token = trimmedToken(value.raw_json_token());
    switch (kind) {
    case Value::Kind::Number: checkNumber(token); break;
    case Value::Kind::String:
        // Read past it either way (see consumeString): a string only looked at would let the object
        // around it skip a missing comma.
        if (answerString(token)) take(value.get_raw_json_string());
        else take(value.get_string());
        break;
    case Value::Kind::Boolean: take(value.get_bool()); break;
    default:
        if (!take(value.is_null())) fail("null");
        break;
    }
    return token;
}

// A member's kind told from its first byte, and for a scalar its own bytes, checked, the member
// read past (as memberKind and checkedToken, in one look at the member).
Value::Kind readMember(od::value& member, std::string_view& token) {
    token = trimmedToken(member.raw_json_token());
    switch (token.empty() ? '\0' : token.front()) {
    case '"':
        // Read past it either way (see consumeString).
        if (answerString(token)) take(member.get_raw_json_string());
        else take(member.get_string());
        return Value::Kind::String;
    case '{': checkDepth(member); return Value::Kind::Object;
    case '[': checkDepth(member); return Value::Kind::Array;
    case 't':
    case 'f': take(member.get_bool()); return Value::Kind::Boolean;
    case 'n':
        if (!take(member.is_null())) fail("null");
        return Value::Kind::Null;
    default: checkNumber(token); return Value::Kind::Number;
    }
}
}  // namespace

std::string_view Value::scalarToken() const {
    if (_impl->kind == Kind::Array || _impl->kind == Kind::Object) fail("not a scalar");
    _impl->startReading();
    if (!_impl->value) return _impl->scalarToken;
    return checkedToken(*_impl->value, _impl->kind);
}

void Value::forEachFieldToken(FunctionRef<void(std::string_view, std::string_view)> scalar,
                              FunctionRef<void(std::string_view, const Value&)> nested) const {
    if (_impl->kind != Kind::Object) fail("not an object");
    _impl->startReading();
    for (auto item : take(_impl->value->get_object())) {
        od::field& field = held(item);
        const std::string_view key = keyOf(field);
        od::value& member = field.value();
        const Kind kind = memberKind(member);
        if (kind != Kind::Array && kind != Kind::Object) {
            scalar(key, checkedToken(member, kind));
            continue;
        }
        Impl impl{&member, kind};
        impl.texts = _impl->texts;
        nested(key, Value(&impl));
        if (!impl.read) check(member);
    }
}

namespace {
// Whether the n bytes at a and at b are equal, both lying in the answer being read (see
// hasBackslashInAnswer).
bool sameAnswerBytes(const char* a, const char* b, size_t n) {
#ifdef __SSE2__
    for (;; a += 16, b += 16, n -= 16) {
        const unsigned equal = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(a)), _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)))));
        if (n <= 16) return (~equal & ((1u << n) - 1)) == 0;
        if (equal != 0xFFFF) return false;
    }
#else
    return std::memcmp(a, b, n) == 0;
#endif
}
}  // namespace

// A row of a table read straight from the parser's index of the answer, where the index gives
// every key, colon, value and comma or brace of an object as one entry each: the common row, whose
// keys and texts hold no escape and whose members are scalars but for a few arrays or objects (an
// item's card in an invoice row), at a fraction of the cost of the parser's iterator. The row is
// checked as the iterator checks it (a key, a colon, a checked scalar, then a comma or the closing
// brace, for every field) before any of it is handed out; an array or object member is then read
// by the iterator itself, put at its place, as it reads a member, and the rest of the row goes on
// from where that member ends. Anything else (an escape, more nested members than it keeps, an empty
// or malformed row) leaves the row to the iterator, which reads it again from its start and refuses
// what it refuses.
struct PlainRowReader {
    // The array and object members of a row it reads at most, and the entries of each at most: a
    // member is walked once here to find its end, and again as it is read, so that an answer of
    // members nested in members is not walked over again at each level beyond these few entries.
    static constexpr size_t kMostNested = 8;
    static constexpr size_t kLongestNested = 256;

    // The entry after the array or object whose first entry is `first`, when it lies within
    // kLongestNested entries and before `end` (an entry follows it); nothing otherwise. The parser
    // has matched the brackets of a well-formed answer; the iterator checks the member as it reads it.
    [[gnu::noinline]] static const uint32_t* memberEnd(const char* bytes, const uint32_t* first, const uint32_t* end) {
        if (bytes[*first] != '{' && bytes[*first] != '[') return nullptr;
        const uint32_t* const last = std::min(end, first + kLongestNested);
        size_t depth = 0;
        for (const uint32_t* at = first; at < last;) {
            const char c = bytes[*at++];
            if (c == '{' || c == '[') ++depth;
            else if ((c == '}' || c == ']') && --depth == 0) return at < end ? at : nullptr;
        }
        return nullptr;
    }

    // Reads the object `row` (about to be read) into fields, keeping `same` as Value::readFieldTokens
    // keeps it, and hands each array or object member to `nested` as that does. On false, the row is
    // unread, nothing was handed out, and `fields` holds only what a reading of the row from its start
    // puts right: its keys are those of the row before wherever `same` is still true.
    static bool read(od::value& row, FieldTokens& fields, bool& same, TextCache* texts,
                     FunctionRef<void(std::string_view, const Value&)> nested) {
        od::json_iterator& iter = *((row.*reach(ValueIteratorTag{})).*reach(AnswerIteratorTag{}));
        const auto& index = (iter.*reach(IteratorParserTag{}))->*reach(ParserIndexTag{});
        const uint32_t* at = iter.position();
        const uint32_t* const end = index->structural_indexes.get() + index->n_structural_indexes;
        const char* const bytes = reinterpret_cast<const char*>(iter.peek(at)) - *at;
        if (at >= end || bytes[*at] != '{') return false;
        ++at;
        const size_t before = size_t(fields._count);
        size_t count = 0;
        size_t room = fields._keys.size();
        std::string_view* keys = fields._keys.data();
        std::string_view* writtenKeys = fields._written.data();
        std::string_view* tokens = fields._tokens.data();
        // Each array or object member: its field, its value's entry and the entry after its end.
        struct Member {
            size_t field;
            const uint32_t* value;
            const uint32_t* after;
        };
        Member members[kMostNested];
        size_t nestedCount = 0;
        for (;;) {
            // at: the key, its colon, the value, then a comma or the closing brace, each an entry of the
            // index that points at a byte other than white space.
            if (end - at < 4) return false;
            const char* key = bytes + at[0];
            if (*key != '"' || bytes[at[1]] != ':') return false;
            ++key;
            if (count == room) {
                fields._keys.emplace_back();
                fields._written.emplace_back();
                fields._tokens.emplace_back();
                room = fields._keys.size();
                keys = fields._keys.data();
                writtenKeys = fields._written.data();
                tokens = fields._tokens.data();
            }
            // A key written as the one at its place before is that key (see readFieldTokens).
            const std::string_view written = writtenKeys[count];
            if (!(same && count < before && written.data() && key[written.size()] == '"' &&
                  sameAnswerBytes(key, written.data(), written.size()))) {
                const char* close = quoteOrBackslash(key);
                if (*close == '\\') return false;
                const std::string_view name(key, size_t(close - key));
                same = same && count < before && name == keys[count];
                keys[count] = writtenKeys[count] = name;
            }
            // The value runs to the next entry, white space after it left out.
            const char* value = bytes + at[2];
            size_t size = at[3] - at[2];
            while (isSpace(value[size - 1])) --size;
            const std::string_view token(value, size);
            switch (*value) {
            case '"':
                if (size < 2 || value[size - 1] != '"' || hasBackslashInAnswer(value + 1, size - 2)) return false;
                break;
            case 't':
                if (token != "true") return false;
                break;
            case 'f':
                if (token != "false") return false;
                break;
            case 'n':
                if (token != "null") return false;
                break;
            default: {
                const NumberShape shape = answerNumberShape(token);
                if (shape == NumberShape::Invalid) [[unlikely]] {
                    const uint32_t* after = nestedCount < kMostNested ? memberEnd(bytes, at + 2, end) : nullptr;
                    if (!after) return false;
                    members[nestedCount++] = {count, at + 2, after};
                    at = after - 3;  // the comma or brace after the member is read as after a scalar
                    break;
                }
                if (size > 300 || shape == NumberShape::Exponent) readNumber(token, shape);
                break;
            }
            }
            tokens[count++] = token;
            const char separator = bytes[at[3]];
            at += 4;
            if (separator == '}') break;
            if (separator != ',') return false;
        }
        fields._sameKeys = same && count == before;
        fields._count = qsizetype(count);
        for (size_t i = 0; i < nestedCount; ++i) fields._tokens[members[i].field] = {};
        // Each array or object member is read by the iterator as it reads a member: put at the
        // member's value one level below the row, with a value of its own there.
        const od::depth_t depth = iter.depth();
        for (size_t i = 0; i < nestedCount; ++i) {
            const Member& m = members[i];
            (iter.*reach(TokenTag{})).set_position(m.value);
            iter.descend_to(depth + 1);
            od::value member = row;
            od::value_iterator& place = member.*reach(ValueIteratorTag{});
            place.*reach(ValueDepthTag{}) = depth + 1;
            place.*reach(ValueStartTag{}) = m.value;
            const Value::Kind kind = memberKind(member);
            Value::Impl impl{&member, kind};
            impl.texts = texts;
            nested(fields._keys[m.field], Value(&impl));
            if (!impl.read) check(member);
            // A member read whole leaves the iterator at the comma or brace after it, one level up.
            if (iter.position() != m.after || iter.depth() != depth) fail("object");
        }
        // The iterator goes on after the closing brace, one level up, where its own reading of the row
        // would have left it.
        (iter.*reach(TokenTag{})).set_position(at);
        iter.ascend_to(depth - 1);
        return true;
    }
};

void Value::readFieldTokens(FieldTokens& fields, FunctionRef<void(std::string_view, const Value&)> nested) const {
    if (_impl->kind != Kind::Object) fail("not an object");
    _impl->startReading();
    const size_t before = size_t(fields._count);
    const bool follows = fields._count >= 0;
    bool same = follows;
    fields._texts = _impl->texts;
    if (PlainRowReader::read(*_impl->value, fields, same, _impl->texts, nested)) return;
    size_t count = 0;
    for (auto item : take(_impl->value->get_object())) {
        od::field& field = held(item);
        if (count == fields._keys.size()) {
            fields._keys.emplace_back();
            fields._written.emplace_back();
            fields._tokens.emplace_back();
        }
        // A key written as the one at its place before is that key: the bytes between its quotes
        // are the same and hold no backslash, and a quote follows them.
        const char* raw = field.key().raw();
        const std::string_view written = fields._written[count];
        if (!(same && count < before && written.data() && raw[written.size()] == '"' &&
              sameAnswerBytes(raw, written.data(), written.size()))) {
            const char* end = quoteOrBackslash(raw);
            std::string_view key;
            if (*end == '\\') {
                key = take(field.unescaped_key());
                fields._written[count] = {};  // never compared: its escapes are read each time
            } else {
                key = fields._written[count] = std::string_view(raw, size_t(end - raw));
            }
            same = same && count < before && key == fields._keys[count];
            fields._keys[count] = key;
        }
        od::value& member = field.value();
        std::string_view& token = fields._tokens[count];
        const Kind kind = readMember(member, token);
        if (kind != Kind::Array && kind != Kind::Object) {
            ++count;
            continue;
        }
        token = {};
        Impl impl{&member, kind};
        impl.texts = _impl->texts;
        nested(fields._keys[count++], Value(&impl));
        if (!impl.read) check(member);
    }
    fields._sameKeys = same && count == before;
    fields._count = qsizetype(count);
}

QString FieldTokens::text(qsizetype i) const {
    const std::string_view token = _tokens[size_t(i)];
    if (token.empty() || !_texts) return scalarText(token);
    switch (token.front()) {
    case '"':
        // The token lies in the answer, checked and closed (see hasBackslashInAnswer).
        if (hasBackslashInAnswer(token.data() + 1, token.size() - 2)) return scalarText(token);
        return _texts->text(token, [&] { return utf8Text(token.substr(1, token.size() - 2)); });
    case 't': return QStringLiteral("true");
    case 'f': return QStringLiteral("false");
    case 'n': return {};
    default: return _texts->text(token, [&] { return numberText(token, answerNumberShape(token)); });
    }
}

std::string_view scalarTokenAt(std::string_view rest) {
    if (rest.empty()) return rest;
    size_t n = 0;
    switch (rest.front()) {
    case '"':
        for (n = 1; n < rest.size() && rest[n] != '"'; ++n)
            if (rest[n] == '\\') ++n;
        ++n;
        break;
    case 't':
    case 'n': n = 4; break;
    case 'f': n = 5; break;
    default:
        while (n < rest.size() && (isDigit(rest[n]) || rest[n] == '-' || rest[n] == '+' || rest[n] == '.' ||
                                   rest[n] == 'e' || rest[n] == 'E'))
            ++n;
        break;
    }
    return rest.substr(0, std::min(n, rest.size()));
}

QString scalarText(std::string_view token) {
    if (token.empty()) return {};
    switch (token.front()) {
    case '"':
        if (const auto plain = plainString(token)) return utf8Text(*plain);
        // A text with escapes: rare enough to be read through the tree.
        return qstr(parse(QByteArray(token.data(), qsizetype(token.size()))).get<std::string>());
    case 't': return QStringLiteral("true");
    case 'f': return QStringLiteral("false");
    case 'n': return {};
    default: return numberText(token, shapeOf(token));
    }
}

Json Value::toJson() const {
    _impl->startReading();
    if (_impl->value) return treeOf(*_impl->value);
    return *_impl->scalarTree;
}

void Value::forEachField(FunctionRef<void(std::string_view, const Value&)> fn) const {
    if (_impl->kind != Kind::Object) fail("not an object");
    _impl->startReading();
    for (auto item : take(_impl->value->get_object())) {
        od::field& field = held(item);
        const std::string_view key = keyOf(field);
        od::value& member = field.value();
        Impl impl{&member, memberKind(member)};
        impl.texts = _impl->texts;
        fn(key, Value(&impl));
        if (!impl.read) check(member);
    }
}

void Value::forEachElement(FunctionRef<void(const Value&)> fn) const {
    if (_impl->kind != Kind::Array) fail("not an array");
    _impl->startReading();
    for (auto item : take(_impl->value->get_array())) {
        od::value& element = held(item);
        Impl impl{&element, memberKind(element)};
        impl.texts = _impl->texts;
        fn(Value(&impl));
        if (!impl.read) check(element);
    }
}

namespace {
// The members of an array or object not yet read, counted on the parser's index of the answer
// (one entry per bracket, comma, colon and scalar): the commas at its own level, plus one unless it
// is empty. Nothing when the index ends first; the reading that follows refuses what is malformed.
std::optional<qsizetype> countOnIndex(od::value& value) {
    od::value_iterator& place = value.*reach(ValueIteratorTag{});
    od::json_iterator& iter = *(place.*reach(AnswerIteratorTag{}));
    const auto& index = (iter.*reach(IteratorParserTag{}))->*reach(ParserIndexTag{});
    const uint32_t* at = place.*reach(ValueStartTag{});
    const uint32_t* const end = index->structural_indexes.get() + index->n_structural_indexes;
    const char* const bytes = reinterpret_cast<const char*>(iter.peek(at)) - *at;
    if (at + 1 >= end) return std::nullopt;
    ++at;
    if (bytes[*at] == ']' || bytes[*at] == '}') return 0;
    // What each entry's first byte is to the count: most entries (keys, colons, scalars) nothing.
    enum : unsigned char { Other, Open, Close, Comma };
    static constexpr auto kinds = [] {
        std::array<unsigned char, 256> k{};
        k['{'] = k['['] = Open;
        k['}'] = k[']'] = Close;
        k[','] = Comma;
        return k;
    }();
    qsizetype count = 1;
    for (size_t depth = 1; at < end;) {
        const unsigned char kind = kinds[static_cast<unsigned char>(bytes[*at++])];
        if (kind == Other) [[likely]] continue;
        if (kind == Comma) count += depth == 1;
        else if (kind == Open) ++depth;
        else if (--depth == 0) return count;
    }
    return std::nullopt;
}
}  // namespace

qsizetype Value::memberCount() const {
    if (_impl->read) fail("a value is read once");
    if (_impl->value && (_impl->kind == Kind::Array || _impl->kind == Kind::Object))
        if (const auto count = countOnIndex(*_impl->value)) return *count;
    switch (_impl->kind) {
    case Kind::Array: return qsizetype(take(_impl->value->count_elements()));
    case Kind::Object: return qsizetype(take(_impl->value->count_fields()));
    default: return 0;
    }
}

void Value::forEachMember(FunctionRef<void(const Value&)> fn) const {
    if (_impl->kind == Kind::Array) return forEachElement(fn);
    if (_impl->kind == Kind::Object) return forEachField([&](std::string_view, const Value& v) { fn(v); });
}

struct Document::Impl {
    std::unique_ptr<char[]> ownBytes;
    // The answer's bytes, followed by the reader's padding: a copy in `copy`, or `answer` in place.
    const char* bytes = nullptr;
    char* copy = nullptr;
    QByteArray answer;
    size_t size = 0;
    std::unique_ptr<ReaderParser> ownParser;
    ReaderParser* parser = nullptr;
    bool borrowed = false;
    od::document doc;
    bool scalarRoot = false;
    Value::Kind scalarKind = Value::Kind::Null;
    QString scalarText;
    Json scalarTree;
    std::string_view scalarToken;
    TextCache texts;

    // Room for `capacity` bytes of answer and the reader's padding.
    explicit Impl(size_t capacity) {
        if (lendParser()) {
            if (shared.capacity < capacity) {
                shared.bytes.reset();
                shared.bytes.reset(new char[capacity + simdjson::SIMDJSON_PADDING]);
                shared.capacity = capacity;
            }
            copy = shared.bytes.get();
        } else {
            ownBytes.reset(new char[capacity + simdjson::SIMDJSON_PADDING]);
            copy = ownBytes.get();
        }
        bytes = copy;
    }

    // The answer read where it lies: it has the reading room after it.
    explicit Impl(const QByteArray& inPlace) : answer(inPlace), size(size_t(inPlace.size())) {
        lendParser();
        bytes = answer.constData();
    }

    static bool hasRoom(const QByteArray& bytes) {
        QByteArray view = bytes;  // shares the bytes: asking for the room never copies them
        return view.data_ptr().freeSpaceAtEnd() >= kReadingRoom;
    }

    bool lendParser() {
        if (!shared.lent) {
            shared.lent = borrowed = true;
            parser = &shared.parser;
            return true;
        }
        ownParser = std::make_unique<ReaderParser>();
        parser = ownParser.get();
        return false;
    }

    ~Impl() {
        if (!borrowed) return;
        doc = od::document();
        shared.lent = false;
        const size_t kept = std::max(shared.parser.capacity(), shared.capacity);
        if (size < kept / 16) ++shared.smallerInARow;
        else shared.smallerInARow = 0;
        const bool unused = shared.smallerInARow >= kSmallerBeforeRelease;
        if (shared.parser.capacity() > kKeptCapacity || unused) shared.parser.reset();
        if (shared.capacity > kKeptCapacity || unused) {
            shared.bytes.reset();
            shared.capacity = 0;
        }
        if (unused) shared.smallerInARow = 0;
    }

    void start() {
        if (copy) std::memset(copy + size, 0, simdjson::SIMDJSON_PADDING);
        parser->makeRoom(size);
        doc = take(parser->parser().iterate(bytes, size, size + simdjson::SIMDJSON_PADDING));
        const od::json_type type = take(doc.type());
        if (type == od::json_type::object || type == od::json_type::array) return;
        scalarRoot = true;
        scalarKind = kindOf(type);
        const std::string_view token = take(doc.raw_json_token());
        std::string_view whole(bytes, size);
        while (!whole.empty() && isSpace(whole.front())) whole.remove_prefix(1);
        while (!whole.empty() && isSpace(whole.back())) whole.remove_suffix(1);
        const std::string_view scalar = trimmedToken(token);
        if (scalar.data() != whole.data() || scalar.size() != whole.size()) fail("text after the value");
        scalarToken = scalar;
        // A scalar answer is its token alone, white space around it allowed: read here from its own
        // characters, as the tree reads it ("false1", "nullM" and "null\n" are told apart here).
        switch (scalarKind) {
        case Value::Kind::Number: {
            const NumberShape shape = checkNumber(scalar);
            scalarText = numberText(scalar, shape);
            scalarTree = numberTree(scalar, shape);
            break;
        }
        case Value::Kind::String: {
            const std::string_view text = take(doc.get_string());
            scalarText = utf8Text(text);
            scalarTree = Json(std::string(text));
            break;
        }
        case Value::Kind::Boolean: {
            if (scalar != "true" && scalar != "false") fail("boolean");
            const bool b = scalar == "true";
            scalarText = b ? QStringLiteral("true") : QStringLiteral("false");
            scalarTree = Json(b);
            break;
        }
        case Value::Kind::Null:
            if (scalar != "null") fail("null");
            break;
        default: break;
        }
    }
};

namespace {
// The reader's own copy of the bytes.
std::unique_ptr<Document::Impl> copyOf(QByteArrayView utf8) {
    auto impl = std::make_unique<Document::Impl>(size_t(utf8.size()));
    impl->size = size_t(utf8.size());
    if (impl->size) std::memcpy(impl->copy, utf8.data(), impl->size);
    return impl;
}
}  // namespace

Document::Document(QByteArrayView utf8) : _impl(copyOf(utf8)) { _impl->start(); }

Document::Document(const QByteArray& utf8)
    : _impl(Impl::hasRoom(utf8) ? std::make_unique<Impl>(utf8) : copyOf(utf8)) {
    _impl->start();
}

bool isValidUtf8(QByteArrayView bytes) { return simdjson::validate_utf8(bytes.data(), size_t(bytes.size())); }

void makeReadingRoom(QByteArray& bytes) {
    if (!Document::Impl::hasRoom(bytes)) bytes.reserve(bytes.size() + kReadingRoom);
}

Document::Document(const QString& text) {
    QStringEncoder encoder(QStringEncoder::Utf8);
    _impl = std::make_unique<Impl>(size_t(encoder.requiredSpace(text.size())));
    char* end = encoder.appendToBuffer(_impl->copy, text);
    _impl->size = size_t(end - _impl->copy);
    _impl->start();
}

Document::Document(const Json& value) : Document(QByteArray::fromStdString(value.dump())) {}

Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

void Document::read(FunctionRef<void(const Value&)> fn) {
    _impl->doc.rewind();
    if (_impl->scalarRoot) {
        Value::Impl impl;
        impl.kind = _impl->scalarKind;
        impl.scalarText = &_impl->scalarText;
        impl.scalarTree = &_impl->scalarTree;
        impl.scalarToken = _impl->scalarToken;
        fn(Value(&impl));
        return;
    }
    od::value root = take(_impl->doc.get_value());
    Value::Impl impl{&root, kindOf(take(root.type()))};
    impl.texts = &_impl->texts;
    fn(Value(&impl));
    // Whatever was not read is checked all the same; nothing but spaces may follow the value.
    if (!impl.read) check(root);
    const char* at = nullptr;
    if (!_impl->doc.current_location().get(at)) fail("text after the value");
}

}  // namespace json
