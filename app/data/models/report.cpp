/*
 * Decodes report definitions and report rows. A ReportType keeps its stored conditions as JSON
 * text, and reportConditions() spreads them over five editable slots. Rows are kept compactly:
 * ReportRowReader records where each value lies in the answer's bytes, and a ReportHesab holds the
 * shared data, the index of its first place and the index of its key list. A value's text is built
 * when it is asked for, so the answer's bytes must stay unchanged as long as a row refers to them.
 */
#include "data/models/report.h"

#include <QHash>
#include <QSharedData>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/json_reader.h"
#include "platform/key_table.h"
#include "platform/localization.h"
#include "platform/utf8_text.h"

namespace accounts_filter {
const QList<KashfHesabAccountsFilter>& values() {
    static const QList<KashfHesabAccountsFilter> all{KashfHesabAccountsFilter::lastLevel,
                                                     KashfHesabAccountsFilter::onlySelectedMainAccounts};
    return all;
}
QString value(KashfHesabAccountsFilter filter) {
    return filter == KashfHesabAccountsFilter::lastLevel ? QStringLiteral("last_level")
                                                         : QStringLiteral("only_selected_main_accounts");
}
QString labelKey(KashfHesabAccountsFilter filter) {
    return filter == KashfHesabAccountsFilter::lastLevel ? QStringLiteral("report.filter_last_level")
                                                         : QStringLiteral("report.filter_selected_main_accounts");
}
QString label(KashfHesabAccountsFilter filter) { return tx(labelKey(filter)); }
QString textForm(KashfHesabAccountsFilter filter) {
    return filter == KashfHesabAccountsFilter::lastLevel
               ? QStringLiteral("KashfHesabAccountsFilter.lastLevel")
               : QStringLiteral("KashfHesabAccountsFilter.onlySelectedMainAccounts");
}
}  // namespace accounts_filter

namespace {

// A condition text: absent or null or "null" gives "", a text stays, anything else is its JSON text.
QString jsonFieldToString(const json::Value& value) {
    if (value.isNull()) return {};
    const QString text = value.text();
    // Both JSON null and the text "null" mean no condition, so later code has one empty form to
    // test.
    return text == json::kNullText ? QString() : text;
}

// A column list: absent, null or "null" is empty; otherwise a JSON text holding an array of texts.
QStringList columnList(const json::Value& value) {
    if (value.isNull()) return {};
    if (!value.isString()) throw json::ReadError("a column list is not a text");
    const QString text = value.text();
    if (text == json::kNullText) return {};
    QStringList list;
    // The list is JSON inside a JSON text: the value "[\"a\",\"b\"]" is parsed a second time and
    // gives the columns a and b.
    json::Document(text).read([&](const json::Value& root) {
        root.forEachElement([&](const json::Value& item) {
            if (!item.isString()) throw json::ReadError("a column is not a text");
            list << item.text();
        });
    });
    return list;
}

QString textOf(const Json& x) { return json::textForm(x).trimmed(); }

// The named key when present and not null, else the positional one.
const Json* namedOrPositional(const Json& row, const char* named, const char* positional) {
    // The row must be an object. A null under the named key falls through to the positional one,
    // and a null found there is still returned, so callers get either a null pointer or a pointer
    // to a possibly null value.
    auto it = row.find(named);
    if (it != row.end() && !it->is_null()) return &*it;
    it = row.find(positional);
    return it != row.end() ? &*it : nullptr;
}

// Stands in for an absent field where a helper takes a reference.
const Json kNull;

}  // namespace

// Conditions stay as text here and are decoded later by reportConditions(), so a malformed
// condition does not stop the report type from loading; a malformed column list does throw.
ReportType ReportType::fromJson(const json::Value& value) {
    ReportType t;
    value.forEachField([&](std::string_view key, const json::Value& v) {
        if (key == "id") t.id = v.text();
        else if (key == "name") t.name = v.text();
        else if (key == "type") t.type = v.text();
        else if (key == "where_conditions") t.whereConditions = jsonFieldToString(v);
        else if (key == "orwhere_conditions") t.orwhereConditions = jsonFieldToString(v);
        else if (key == "sort") t.sort = v.text();
        else if (key == "sort_direction") t.sortDirection = v.text();
        else if (key == "group") t.group = v.text();
        else if (key == "available_columns") t.availableColumns = columnList(v);
        else if (key == "chosen_columns") t.chosenColumns = columnList(v);
        else if (key == "available_columns_values") t.availableColumnsValues = columnList(v);
        else if (key == "chosen_columns_values") t.chosenColumnsValues = columnList(v);
        else v.skip();
    });
    return t;
}

// An unused slot has "result" 0; _conditionFromStoredRow sets 1 in the slots it fills.
ReportCondition ReportType::_emptyReportCondition() {
    ReportCondition slot = Json::object();
    slot["name_condition"] = "";
    slot["not"] = 0;
    slot["operator"] = "";
    slot["value"] = "";
    slot["logic_condition"] = "";
    slot["result"] = 0;
    return slot;
}

// Both sets share the same five slots. The "orwhere" set is applied second, so its row 2 replaces
// a "where" row 2, while indexes it does not use keep the first set's condition.
ReportConditions ReportType::reportConditions() const {
    ReportConditions slotList;
    for (int i = 0; i < 5; ++i) slotList << _emptyReportCondition();
    _applyStoredConditions(slotList, QStringLiteral("where"), whereConditions);
    _applyStoredConditions(slotList, QStringLiteral("orwhere"), orwhereConditions);
    return slotList;
}

void ReportType::_applyStoredConditions(ReportConditions& slotList, const QString& setWord, const QString& text) {
    for (const auto& [index, row] : _decodeIndexedConditions(text)) {
        // Stored indexes come from the data, so any outside the five slots is dropped before it is
        // used as a position.
        if (index < 0 || index > 4) continue;
        // A row that gives no condition leaves the slot as it was.
        if (auto condition = _conditionFromStoredRow(row, setWord)) slotList[index] = std::move(*condition);
    }
}

// Gives the non-empty stored rows with their slot index. Text that is blank, "null" or not valid
// JSON gives none, and so does a JSON value that is neither a list nor an object.
std::vector<std::pair<int, Json>> ReportType::_decodeIndexedConditions(const QString& text) {
    std::vector<std::pair<int, Json>> rows;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == json::kNullText) return rows;
    Json parsed;
    try {
        parsed = json::parse(trimmed);
    } catch (...) {
        return rows;
    }
    if (parsed.is_array()) {
        int i = 0;
        for (const Json& row : parsed) {
            if (!_isEmptyStoredRow(row)) rows.emplace_back(i, row);
            // Counts empty rows too, so the others keep their slots: [[], ["state","=","1"]] gives
            // a single row with index 1.
            ++i;
        }
    } else if (parsed.is_object()) {
        for (const auto& [key, row] : parsed.items()) {
            bool ok = false;
            const int index = utf8::text(key).toInt(&ok, 10);
            // An object's keys are the slot numbers: "3" goes to index 3, and a key that is not a
            // whole number is skipped.
            if (ok && !_isEmptyStoredRow(row)) rows.emplace_back(index, row);
        }
    }
    return rows;
}

// A list is empty when its items are all null or "", so a 0 or false counts as content. An object
// is judged by its name alone, and any other kind of value counts as empty.
bool ReportType::_isEmptyStoredRow(const Json& row) {
    if (row.is_array()) {
        for (const Json& item : row)
            if (!item.is_null() && !(item.is_string() && item.get_ref<const std::string&>().empty())) return false;
        return true;
    }
    if (row.is_object()) {
        const Json* name = namedOrPositional(row, "name_condition", "0");
        return !name || name->is_null() || textOf(*name).isEmpty();
    }
    return true;
}

// Turns a stored database column into the condition name used in the slots; a name missing from
// the table passes through unchanged. Three columns lead to "seller", so the mapping cannot simply
// be reversed.
QString ReportType::_restoreConditionName(const Json& x) {
    static const QHash<QString, QString> table{
        {QStringLiteral("item_cards.name_a"), QStringLiteral("product_name")},
        {QStringLiteral("account_guide.total_code"), QStringLiteral("client_number")},
        {QStringLiteral("account_guide.name_a"), QStringLiteral("client_name")},
        {QStringLiteral("staff_user_id"), QStringLiteral("seller")},
        {QStringLiteral("users.id"), QStringLiteral("seller")},
        {QStringLiteral("users.name_ar"), QStringLiteral("seller")},
        {QStringLiteral("created_by"), QStringLiteral("user")},
        {QStringLiteral("item_cards.total_code"), QStringLiteral("product_code")},
        {QStringLiteral("elkyood_dafters.state"), QStringLiteral("state")},
        {QStringLiteral("total_with_tax"), QStringLiteral("total_selling_price")},
        {QStringLiteral("total_without_tax"), QStringLiteral("invoice_total")},
    };
    const QString name = textOf(x);
    return table.value(name, name);
}

// Splits the negation from the operator: "!=" gives true and "=", while "=" gives false and "=".
std::pair<bool, QString> ReportType::_operatorData(const Json& x) {
    QString op = textOf(x);
    const bool negated = op.contains(QLatin1Char('!'));
    op.remove(QLatin1Char('!'));
    return {negated, op};
}

// Accepts the forms a flag may be stored in: true, a number other than 0, or the texts "1", "true"
// and "yes" in any case and with spaces around them. Other texts count as false, even "2".
bool ReportType::_truthy(const Json& x) {
    if (x.is_null()) return false;
    if (x.is_boolean()) return x.get<bool>();
    if (x.is_number()) return x.get<double>() != 0;
    const QString text = json::textForm(x).trimmed().toLower();
    return text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("yes");
}

// Anything but the two known words falls back to the set the row was stored in.
QString ReportType::_logicValue(const Json& x, const QString& setWord) {
    const QString word = textOf(x);
    return word == QLatin1String("where") || word == QLatin1String("orwhere") ? word : setWord;
}

// Accepts a row in two shapes, an object with named or numbered keys, or a list in the order name,
// operator, value, logic word. ["created_by","!=","7"] from the "where" set gives the name "user",
// "not" 1, the operator "=", the value "7" and the logic word "where". A row without a usable name
// gives nothing.
std::optional<ReportCondition> ReportType::_conditionFromStoredRow(const Json& row, const QString& setWord) {
    ReportCondition slot = Json::object();
    if (row.is_object()) {
        const Json* nameValue = namedOrPositional(row, "name_condition", "0");
        const QString name = _restoreConditionName(nameValue ? *nameValue : kNull);
        if (name.isEmpty()) return std::nullopt;
        const Json* opValue = namedOrPositional(row, "operator", "1");
        const auto [negated, op] = _operatorData(opValue ? *opValue : kNull);
        const auto notIt = row.find("not");
        // Either source can negate: an operator "!=" sets the flag even when "not" is 0.
        const bool notFlag = (notIt != row.end() && _truthy(*notIt)) || negated;
        Json value;
        // Unlike the other fields, a "value" key that is present wins over "2" even when it is
        // null, so a stored null stays null.
        if (auto it = row.find("value"); it != row.end()) value = *it;
        else if (auto it2 = row.find("2"); it2 != row.end()) value = *it2;
        const Json* logic = namedOrPositional(row, "logic_condition", "3");
        slot["name_condition"] = json::utf8(name);
        slot["not"] = notFlag ? 1 : 0;
        slot["operator"] = json::utf8(op);
        slot["value"] = value;
        slot["logic_condition"] = json::utf8(_logicValue(logic ? *logic : kNull, setWord));
        slot["result"] = 1;
        return slot;
    }
    // Shorter lists lack a value and are rejected; the fourth item, the logic word, may be
    // missing.
    if (row.is_array() && row.size() >= 3) {
        const QString name = _restoreConditionName(row[0]);
        // A list with an empty name can get this far, because its operator or value kept it from
        // counting as empty.
        if (name.isEmpty()) return std::nullopt;
        const auto [negated, op] = _operatorData(row[1]);
        slot["name_condition"] = json::utf8(name);
        slot["not"] = negated ? 1 : 0;
        slot["operator"] = json::utf8(op);
        slot["value"] = row[2];
        slot["logic_condition"] = json::utf8(_logicValue(row.size() >= 4 ? row[3] : kNull, setWord));
        slot["result"] = 1;
        return slot;
    }
    return std::nullopt;
}

// Gives the parsed JSON, or an empty list when the text is blank, "null" or cannot be parsed, so a
// save is not stopped by a malformed condition text.
Json ReportType::_decodeConditionsForSave(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == json::kNullText) return Json::array();
    try {
        return json::parse(trimmed);
    } catch (...) {
        return Json::array();
    }
}

// The order of this table is the order of Field: fieldOf() turns an index in it straight into a
// Field, so the two must not drift apart.
const std::array<QString, ReportHesab::FieldCount>& ReportHesab::keys() {
    static const std::array<QString, FieldCount> all{
#define NUVAREL_REPORT_FIELD_KEY(field, key) QStringLiteral(key),
        NUVAREL_REPORT_HESAB_KEYS(NUVAREL_REPORT_FIELD_KEY)
#undef NUVAREL_REPORT_FIELD_KEY
    };
    return all;
}

std::optional<ReportHesab::Field> ReportHesab::fieldOf(const QString& key) {
    // Built once, on the first call, so that later lookups cost one hash access instead of a walk
    // over the keys.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> map;
        for (int i = 0; i < FieldCount; ++i) map.insert(keys()[i], i);
        return map;
    }();
    const auto it = index.constFind(key);
    if (it == index.constEnd()) return std::nullopt;
    return Field(*it);
}

namespace {
// Where a value of a row lies, in four bytes: where its token starts in the answer's bytes followed
// by the bytes a reader keeps of its own (as one run), or, with the top bit, which of the texts
// built while reading it is (arrays and objects, which are rare in rows). A token runs on from
// where it starts as far as json::scalarTokenAt reads it.
constexpr quint32 kBuilt = 1u << 31;
// 2147483647, the largest number that leaves the top bit free for kBuilt.
constexpr quint32 kMaxPlace = kBuilt - 1;
}  // namespace

// The shared part of the rows of one answer: its bytes, the places of every row's values in the
// answer's order, and the lists of keys the rows have.
struct ReportRowsData : QSharedData {
    // The keys of a row in its order, and where each field's value is among them (its last
    // occurrence), -1 when the row lacks it.
    struct Shape {
        std::vector<std::string> utf8;
        std::vector<QString> names;
        // Lets field() reach a value without comparing key texts.
        std::array<qint32, ReportHesab::FieldCount> fieldAt;
    };

    // Places are offsets into these bytes, so they must not change once a row has been read.
    QByteArray answer;
    // Tokens that do not lie in the answer (a row read on its own), each followed by a space.
    QByteArray ownBytes;
    // Indexed by the low 31 bits of a place that has kBuilt set.
    std::vector<QString> built;
    // The values of a row lie side by side, starting at the row's _first and in the order of its
    // shape's keys.
    std::vector<quint32> places;
    // Grows with the number of different key lists, not with the number of rows; a row's _shape is
    // an index into it.
    std::vector<Shape> shapes;

    // The position counts over the places of all rows, so the caller adds the row's _first. With
    // an answer of 1000 bytes, place 40 starts at byte 40 of the answer and place 1010 at byte 10
    // of ownBytes.
    QString text(quint32 position) const {
        const quint32 place = places[position];
        if (place & kBuilt) return built[place & ~kBuilt];
        const auto size = quint32(answer.size());
        const std::string_view rest = place < size
                                          ? std::string_view(answer.constData() + place, size - place)
                                          : std::string_view(ownBytes.constData() + (place - size), quint32(ownBytes.size()) - (place - size));
        return json::scalarText(json::scalarTokenAt(rest));
    }
};

namespace {

// Throws before an offset or index could reach the kBuilt bit, where it would be taken for a built
// text.
quint32 checkedPlace(std::size_t n) {
    if (n > kMaxPlace) throw json::ReadError("a report too large to keep");
    return quint32(n);
}

}  // namespace

// Reads rows into one ReportRowsData: a row that repeats the keys of the row before shares its list
// of keys (the reader tells it as it reads the keys); any other list is looked up among those of
// the answer.
class ReportRowReader {
public:
    explicit ReportRowReader(ReportRowsData& data) : _data(data) {}

    // Fills row with value's places; throws json::ReadError unless value is an object.
    void read(const json::Value& value, quint32& first, quint32& shape) {
        if (!value.isObject()) throw json::ReadError("a row is not an object");
        first = checkedPlace(_data.places.size());
        // Holds the built texts of one row at a time.
        _nested.clear();
        value.readFieldTokens(_fields, [&](std::string_view, const json::Value& v) {
            // A nested value is turned into text at once, and its place waits in _nested until the
            // loop below reaches the value's empty token.
            _data.built.push_back(json::reportTextForm(v.toJson()));
            _nested.push_back(kBuilt | checkedPlace(_data.built.size() - 1));
        });
        // sameKeys() compares with the row before, so the first row, which has none, must look its
        // list up.
        if (!_fields.sameKeys() || _last == kNoShape) _last = shapeOf();
        shape = _last;
        const qsizetype count = _fields.size();
        const std::size_t at = _data.places.size();
        _data.places.resize(at + std::size_t(count));
        // Taken after the resize, which may move the vector's memory.
        quint32* place = _data.places.data() + at;
        std::size_t nested = 0;
        const char* answer = _data.answer.constData();
        const char* answerEnd = answer + _data.answer.size();
        for (qsizetype i = 0; i < count; ++i) {
            const std::string_view token = _fields.token(i);
            // An empty token marks a nested value; the built places are used up in the order they
            // were queued.
            if (token.empty()) place[i] = _nested[nested++];
            else if (token.data() >= answer && token.data() + token.size() <= answerEnd) place[i] = quint32(token.data() - answer);
            else place[i] = ownPlace(token);
        }
        // Keeps the sum of a row's first place and a position within it in range as well.
        checkedPlace(_data.places.size());
    }

    const json::FieldTokens& fields() const { return _fields; }

private:
    // Cannot collide with a real index, since checkedPlace() keeps those below the top bit.
    static constexpr quint32 kNoShape = std::numeric_limits<quint32>::max();

    // Where a token that does not lie in the answer (whose size was checked) starts once copied
    // into the reader's own bytes.
    quint32 ownPlace(std::string_view token) {
        // Numbering goes on where the answer ends, so one number tells which of the two buffers is
        // meant. With an empty answer, a first token of one character gets place 0 and the next
        // token place 2.
        const std::size_t at = std::size_t(_data.answer.size()) + std::size_t(_data.ownBytes.size());
        checkedPlace(at + token.size() + 1);
        // The space ends the token for scalarTokenAt(); without it the numbers 1 and 2 would run
        // together as 12.
        _data.ownBytes.append(token.data(), qsizetype(token.size())).append(' ');
        return quint32(at);
    }

    // Returns the index of the shape with the current row's keys, adding it when the list is new.
    // The order of the keys and their repeats count, because positions depend on them.
    quint32 shapeOf() {
        const qsizetype count = _fields.size();
        std::vector<std::string> keys;
        keys.reserve(std::size_t(count));
        std::string signature;
        for (qsizetype i = 0; i < count; ++i) {
            const std::string_view key = _fields.key(i);
            const std::uint32_t size = std::uint32_t(key.size());
            // The length before each key keeps different lists apart: "ab","c" and "a","bc" would
            // otherwise give the same signature.
            signature.append(reinterpret_cast<const char*>(&size), sizeof size).append(key);
            keys.emplace_back(key);
        }
        if (const auto it = _known.find(signature); it != _known.end()) return it->second;
        ReportRowsData::Shape shape;
        shape.fieldAt.fill(-1);
        shape.names.reserve(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // One QString per key, which the shapes share through Qt's implicit sharing.
            QString& name = _names[keys[i]];
            if (name.isNull()) name = utf8::text(keys[i]);
            shape.names.push_back(name);
            if (const auto field = ReportHesab::fieldOf(name)) shape.fieldAt[std::size_t(*field)] = qint32(i);
        }
        // Moved after the loop, which still reads the keys.
        shape.utf8 = std::move(keys);
        _data.shapes.push_back(std::move(shape));
        const quint32 index = checkedPlace(_data.shapes.size() - 1);
        _known.emplace(std::move(signature), index);
        return index;
    }

    // Not owned: the data must outlive the reader.
    ReportRowsData& _data;
    json::FieldTokens _fields;
    std::vector<quint32> _nested;
    // The shape of the latest row, reused as long as the keys repeat.
    quint32 _last = kNoShape;
    std::unordered_map<std::string, quint32> _known;
    std::unordered_map<std::string, QString> _names;
};

struct ReportHesab::AnswerReader::State {
    explicit State(ReportRowsData& data) : reader(data) {}
    ReportRowReader reader;
};

ReportHesab::AnswerReader::AnswerReader(const QByteArray& utf8) : _data(new ReportRowsData) {
    // QByteArray shares its buffer on assignment, so the offsets are measured in the same memory
    // as the caller's, and values read from that memory need no copying.
    _data->answer = utf8;
    checkedPlace(std::size_t(utf8.size()));
    // Comes last, since the reader refers to the data created above.
    _state = std::make_unique<State>(*_data);
}

// Up to a quarter of spare room is kept: 1000 places in a capacity of 1250 stay as they are, while
// a capacity of 1251 is shrunk.
ReportHesab::AnswerReader::~AnswerReader() {
    // What the answer did not need is given back.
    if (_data->places.capacity() > _data->places.size() + _data->places.size() / 4) _data->places.shrink_to_fit();
}

ReportHesab ReportHesab::AnswerReader::row(const json::Value& value) {
    ReportHesab row;
    _state->reader.read(value, row._first, row._shape);
    // The row joins the shared data, so the answer's bytes live on after this reader for as long
    // as a row needs them.
    row._data = _data;
    if (!_sized) {
        // Room for the places of the whole answer at once, judged from the first row's share of it.
        _sized = true;
        const json::FieldTokens& fields = _state->reader.fields();
        const char* answer = _data->answer.constData();
        const char* end = answer + _data->answer.size();
        if (fields.size() > 0) {
            const std::string_view front = fields.token(0), back = fields.token(fields.size() - 1);
            // The estimate needs both tokens inside the answer, in order; a row that begins or
            // ends with a nested value has an empty token there and may give no estimate, in which
            // case the vector simply grows as needed.
            if (front.data() >= answer && back.data() >= front.data() && back.data() + back.size() <= end) {
                const double rowBytes = double(back.data() + back.size() - front.data()) + 16;
                const double rows = double(_data->answer.size()) / std::max(rowBytes, 16.0);
                // An answer of 100000 bytes whose first row counts as 200 bytes gives 500 rows;
                // with 10 values a row that reserves about 5564 places, a tenth more than
                // estimated plus 64. A wrong guess costs memory or a reallocation, not
                // correctness.
                _data->places.reserve(std::size_t(rows * 1.1 * double(_data->places.size())) + 64);
            }
        }
    }
    return row;
}

// For a row read on its own: the answer stays empty, so plain values are copied into ownBytes and
// the row does not depend on the memory the JSON was read from.
ReportHesab ReportHesab::fromJson(const json::Value& value) {
    ReportHesab row;
    row._data = new ReportRowsData;
    ReportRowReader(*row._data).read(value, row._first, row._shape);
    return row;
}

// Defaulted here because ReportRowsData is complete in this place, which copying and destroying
// the shared pointer needs. A copy shares the data and duplicates no texts.
ReportHesab::ReportHesab() = default;
ReportHesab::~ReportHesab() = default;
ReportHesab::ReportHesab(const ReportHesab&) = default;
ReportHesab::ReportHesab(ReportHesab&&) noexcept = default;
ReportHesab& ReportHesab::operator=(const ReportHesab&) = default;
ReportHesab& ReportHesab::operator=(ReportHesab&&) noexcept = default;

QString ReportHesab::textAt(quint32 position) const {
    // The value was checked when the answer was read; a text that still cannot be built shows empty
    // rather than failing a paint.
    try {
        return _data->text(_first + position);
    } catch (...) {
        return {};
    }
}

QString ReportHesab::field(Field f) const {
    // A default-constructed row has no data and gives empty texts.
    if (!_data) return {};
    const qint32 at = _data->shapes[_shape].fieldAt[std::size_t(f)];
    return at < 0 ? QString() : textAt(quint32(at));
}

// Lists the row's keys and texts in the answer's order, repeated keys included.
QList<std::pair<QString, QString>> ReportHesab::rawJson() const {
    QList<std::pair<QString, QString>> out;
    if (!_data) return out;
    const auto& names = _data->shapes[_shape].names;
    out.reserve(qsizetype(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) out.append({names[i], textAt(quint32(i))});
    return out;
}

QString ReportHesab::rawText(const QString& key) const {
    if (!_data) return {};
    const auto& names = _data->shapes[_shape].names;
    // Searched from the end so that the last of several equal keys wins, as it does in field().
    for (std::size_t i = names.size(); i-- > 0;)
        if (names[i] == key) return textAt(quint32(i));
    return {};
}

// Finds a value by its column key: three phone spellings go straight to their accessors, other
// known keys go through field(), and the rest are searched among the row's own keys.
QString getReportFieldValue(const ReportHesab& row, const QString& key) {
    if (key == QLatin1String("work_phone_2")) return row.workPhone2();
    if (key == QLatin1String("mobile_phone_1")) return row.mobilePhone1();
    if (key == QLatin1String("mobile_phone_2")) return row.mobilePhone2();
    // These three spellings skip the field table and are read from the row under exactly that key.
    if (key != QLatin1String("work_phone2") && key != QLatin1String("mobile_phone1") &&
        key != QLatin1String("mobile_phone2")) {
        if (auto field = ReportHesab::fieldOf(key)) return row.field(*field);
    }
    return row.rawText(key);
}
