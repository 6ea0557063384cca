#pragma once
// Reading server answers. A `json::Document` hands out the values of an answer in the answer's
// order; models read what they keep as text forms (see json_text.h): the same texts the tree of
// json_text.h gives, without building that tree. Reading checks the whole answer as the tree's
// parser would: a malformed value (read or not), a truncated answer or text after it throws
// `json::ReadError`, from the constructor or from `read`.
//
// Values are read forwards, the way the answer is written: a `Value` is valid inside the call that
// hands it out, its kind may be asked any number of times, and it is read once (text, boolean,
// fields, elements or a kept copy). Reading a value twice, or as the wrong kind, throws ReadError.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json_text.h"

namespace json {

struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A callable passed down the call stack and never kept.
template <class Signature>
class FunctionRef;
template <class R, class... Args>
class FunctionRef<R(Args...)> {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef>>>
    FunctionRef(F&& f)  // NOLINT: converts implicitly, like a function pointer
        : _object(const_cast<void*>(static_cast<const void*>(&f))),
          _call([](void* o, Args... args) -> R { return (*static_cast<std::remove_reference_t<F>*>(o))(std::forward<Args>(args)...); }) {}
    R operator()(Args... args) const { return _call(_object, std::forward<Args>(args)...); }

private:
    void* _object;
    R (*_call)(void*, Args...);
};

class FieldTokens;
class TextCache;

class Value {
public:
    enum class Kind { Null, Boolean, Number, String, Array, Object };

    Kind kind() const;
    bool isNull() const { return kind() == Kind::Null; }
    bool isBoolean() const { return kind() == Kind::Boolean; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }

    // The text form: a text unchanged, 7 -> "7", 12.5 -> "12.5", 3.0 -> "3.0", 1e3 -> "1000.0",
    // true -> "true", null -> "", an array or object its compact JSON text.
    QString text() const;
    // Throws unless the value is a boolean.
    bool boolean() const;
    // The value kept whole, as the tree of json_text.h (for parts of an answer kept or sent back).
    Json toJson() const;
    // Each field of an object in the answer's order; throws unless the value is an object.
    void forEachField(FunctionRef<void(std::string_view key, const Value& value)> fn) const;
    // Each element of an array in order; throws unless the value is an array.
    void forEachElement(FunctionRef<void(const Value& element)> fn) const;
    // Each member of an object or element of an array, in order; nothing for any other value.
    void forEachMember(FunctionRef<void(const Value& member)> fn) const;
    // The number of elements of an array or fields of an object, counted without reading them (the
    // value is read afterwards as usual); 0 for any other value. Costs a pass over the value's
    // tokens: for reserving room before a long list is read.
    qsizetype memberCount() const;
    // Lets the value go unread.
    void skip() const {}
    // A scalar's own bytes in the answer (a text with its quotes, a number, true, false or null),
    // checked as text() checks them, for a model that keeps where its values lie and builds their
    // texts later with json::scalarText. Valid while the answer's bytes are; throws for an array or
    // an object.
    std::string_view scalarToken() const;
    // Each field of an object in the answer's order: a scalar as its key and its token (as
    // scalarToken gives it) to `scalar`, an array or an object as its key and its value to `nested`
    // (read or left as with forEachField). The same as forEachField with scalarToken for every
    // scalar, at less cost per field, for a model that keeps where the values of many rows lie.
    // Throws unless the value is an object.
    void forEachFieldToken(FunctionRef<void(std::string_view key, std::string_view token)> scalar,
                           FunctionRef<void(std::string_view key, const Value& value)> nested) const;
    // The same for the objects of one answer that mostly repeat their keys (the rows of a table):
    // every key and scalar token of the object is left in `fields`, an array or object member is
    // handed to `nested` as it comes. A key written as the key at its place in the object read
    // before with the same `fields` is known without being read again. Throws unless the value is an
    // object.
    void readFieldTokens(FieldTokens& fields, FunctionRef<void(std::string_view key, const Value& value)> nested) const;

    struct Impl;
    explicit Value(Impl* impl) : _impl(impl) {}

private:
    Impl* _impl;
};

// The keys and scalar tokens of the last object Value::readFieldTokens read, in its order (valid
// while the answer's bytes are), for reading the objects of one answer one after another.
class FieldTokens {
public:
    qsizetype size() const { return std::max<qsizetype>(_count, 0); }
    std::string_view key(qsizetype i) const { return _keys[size_t(i)]; }
    // The field's token as Value::scalarToken gives it; empty for an array or object member.
    std::string_view token(qsizetype i) const { return _tokens[size_t(i)]; }
    // The field's text form, as Value::text gives it ("" for an array or object member): equal
    // values of one answer share one text. Valid while the answer is being read.
    QString text(qsizetype i) const;
    // Whether the object had the keys, in the order, of the object read before it with these fields.
    bool sameKeys() const { return _sameKeys; }

private:
    friend class Value;
    friend struct PlainRowReader;
    std::vector<std::string_view> _keys;     // as the answer gives them, escapes read
    std::vector<std::string_view> _written;  // between the quotes, as written in the answer
    std::vector<std::string_view> _tokens;
    qsizetype _count = -1;  // none read yet
    bool _sameKeys = false;
    TextCache* _texts = nullptr;  // the texts of the answer being read
};

// The text form of a token Value::scalarToken handed out: the text that Value::text() gives.
QString scalarText(std::string_view token);
// The scalar token at the start of `rest` (bytes that begin with a token Value::scalarToken handed
// out): a text to its closing quote, a number or a literal to its last character.
std::string_view scalarTokenAt(std::string_view rest);

// The reader looks a little past the end of an answer: bytes with this much allocated room after
// them are read where they lie, without a copy.
inline constexpr qsizetype kReadingRoom = 64;
// Gives the bytes that room, by one reallocation when they lack it.
void makeReadingRoom(QByteArray& bytes);
// Whether the bytes are valid UTF-8 (the reader refuses anything else).
bool isValidUtf8(QByteArrayView bytes);

class Document {
public:
    // Takes the answer as UTF-8 bytes, or as the text a service answered with. Throws ReadError
    // for what shows at once (no value, invalid UTF-8, an unclosed string, a malformed scalar
    // answer); the rest is checked by `read`.
    explicit Document(QByteArrayView utf8);
    // Reads the bytes where they lie, sharing them, when they have the reading room (see
    // makeReadingRoom); otherwise as a view.
    explicit Document(const QByteArray& utf8);
    explicit Document(const QString& text);
    // A value of the tree of json_text.h read the same way (stored records, tests).
    explicit Document(const Json& value);
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Hands the whole answer to fn, then checks what fn left unread and that nothing follows the
    // value; throws ReadError for anything malformed. May be called again (each call starts over).
    void read(FunctionRef<void(const Value& root)> fn);

    // fn's result for the whole answer: `Sale s = json::Document(bytes).decode(&Sale::fromJson);`
    template <class F>
    auto decode(F&& fn) {
        using R = std::invoke_result_t<F&, const Value&>;
        std::optional<R> out;
        read([&](const Value& root) { out.emplace(std::invoke(fn, root)); });
        return std::move(*out);
    }

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

// The model built by T::fromJson from the answer's root: `json::decode<Tenant>(text)`.
template <class T, class Source>
T decode(const Source& source) {
    return Document(source).decode([](const Value& root) { return T::fromJson(root); });
}

}  // namespace json
