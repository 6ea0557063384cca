#include "data/models/report.h"

#include <QHash>
#include <limits>
#include <string>
#include <vector>

#include "platform/json_reader.h"
#include "platform/localization.h"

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
    return text == json::kNullText ? QString() : text;
}

// A column list: absent, null or "null" is empty; otherwise a JSON text holding an array of texts.
QStringList columnList(const json::Value& value) {
    if (value.isNull()) return {};
    if (!value.isString()) throw json::ReadError("a column list is not a text");
    const QString text = value.text();
    if (text == json::kNullText) return {};
    QStringList list;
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
    auto it = row.find(named);
    if (it != row.end() && !it->is_null()) return &*it;
    it = row.find(positional);
    return it != row.end() ? &*it : nullptr;
}

const Json kNull;

}  // namespace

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

ReportConditions ReportType::reportConditions() const {
    ReportConditions slotList;
    for (int i = 0; i < 5; ++i) slotList << _emptyReportCondition();
    _applyStoredConditions(slotList, QStringLiteral("where"), whereConditions);
    _applyStoredConditions(slotList, QStringLiteral("orwhere"), orwhereConditions);
    return slotList;
}

void ReportType::_applyStoredConditions(ReportConditions& slotList, const QString& setWord, const QString& text) {
    for (const auto& [index, row] : _decodeIndexedConditions(text)) {
        if (index < 0 || index > 4) continue;
        if (auto condition = _conditionFromStoredRow(row, setWord)) slotList[index] = std::move(*condition);
    }
}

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
            ++i;
        }
    } else if (parsed.is_object()) {
        for (const auto& [key, row] : parsed.items()) {
            bool ok = false;
            const int index = QString::fromStdString(key).toInt(&ok, 10);
            if (ok && !_isEmptyStoredRow(row)) rows.emplace_back(index, row);
        }
    }
    return rows;
}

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

std::pair<bool, QString> ReportType::_operatorData(const Json& x) {
    QString op = textOf(x);
    const bool negated = op.contains(QLatin1Char('!'));
    op.remove(QLatin1Char('!'));
    return {negated, op};
}

bool ReportType::_truthy(const Json& x) {
    if (x.is_null()) return false;
    if (x.is_boolean()) return x.get<bool>();
    if (x.is_number()) return x.get<double>() != 0;
    const QString text = json::textForm(x).trimmed().toLower();
    return text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("yes");
}

QString ReportType::_logicValue(const Json& x, const QString& setWord) {
    const QString word = textOf(x);
    return word == QLatin1String("where") || word == QLatin1String("orwhere") ? word : setWord;
}

std::optional<ReportCondition> ReportType::_conditionFromStoredRow(const Json& row, const QString& setWord) {
    ReportCondition slot = Json::object();
    if (row.is_object()) {
        const Json* nameValue = namedOrPositional(row, "name_condition", "0");
        const QString name = _restoreConditionName(nameValue ? *nameValue : kNull);
        if (name.isEmpty()) return std::nullopt;
        const Json* opValue = namedOrPositional(row, "operator", "1");
        const auto [negated, op] = _operatorData(opValue ? *opValue : kNull);
        const auto notIt = row.find("not");
        const bool notFlag = (notIt != row.end() && _truthy(*notIt)) || negated;
        Json value;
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
    if (row.is_array() && row.size() >= 3) {
        const QString name = _restoreConditionName(row[0]);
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

Json ReportType::_decodeConditionsForSave(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == json::kNullText) return Json::array();
    try {
        return json::parse(trimmed);
    } catch (...) {
        return Json::array();
    }
}

const std::array<QString, ReportHesab::FieldCount>& ReportHesab::keys() {
    static const std::array<QString, FieldCount> all{
#define NUVAREL_REPORT_FIELD_KEY(field, key) QStringLiteral(key),
        NUVAREL_REPORT_HESAB_KEYS(NUVAREL_REPORT_FIELD_KEY)
#undef NUVAREL_REPORT_FIELD_KEY
    };
    return all;
}

std::optional<ReportHesab::Field> ReportHesab::fieldOf(const QString& key) {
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

// The keys of the rows read last on this thread, by position: the rows of an answer repeat their
// keys in the same order, so a key's name and field are made once per answer rather than per row.
struct RowKey {
    std::string utf8;
    QString name;
    int field = -1;
};
constexpr std::size_t kRememberedKeys = 512;
thread_local std::vector<RowKey> lastRowKeys;
thread_local qsizetype lastRowSize = 0;

const RowKey& rowKey(std::size_t position, std::string_view key) {
    if (position < lastRowKeys.size() && lastRowKeys[position].utf8 == key) return lastRowKeys[position];
    static thread_local RowKey spare;
    RowKey& entry = position < kRememberedKeys ? (position < lastRowKeys.size() ? lastRowKeys[position]
                                                                               : lastRowKeys.emplace_back())
                                               : spare;
    entry.utf8.assign(key);
    entry.name = QString::fromUtf8(key.data(), qsizetype(key.size()));
    const auto field = ReportHesab::fieldOf(entry.name);
    entry.field = field ? int(*field) : -1;
    return entry;
}

}  // namespace

const QString& ReportHesab::emptyText() {
    static const QString empty;
    return empty;
}

ReportHesab ReportHesab::fromJson(const json::Value& value) {
    ReportHesab row;
    row._rawJson.reserve(lastRowSize);
    std::size_t position = 0;
    value.forEachField([&](std::string_view key, const json::Value& v) {
        const RowKey& k = rowKey(position++, key);
        QString text;
        if (v.isArray() || v.isObject()) text = json::reportTextForm(v.toJson());
        else text = v.text();
        if (k.field >= 0 && row._rawJson.size() <= std::numeric_limits<qint16>::max())
            row._fieldAt[std::size_t(k.field)] = qint16(row._rawJson.size());
        row._rawJson.append({k.name, std::move(text)});
    });
    lastRowSize = row._rawJson.size();
    return row;
}

QString ReportHesab::rawText(const QString& key) const {
    for (auto it = _rawJson.crbegin(); it != _rawJson.crend(); ++it)
        if (it->first == key) return it->second;
    return {};
}

QString getReportFieldValue(const ReportHesab& row, const QString& key) {
    if (key == QLatin1String("work_phone_2")) return row.workPhone2();
    if (key == QLatin1String("mobile_phone_1")) return row.mobilePhone1();
    if (key == QLatin1String("mobile_phone_2")) return row.mobilePhone2();
    if (key != QLatin1String("work_phone2") && key != QLatin1String("mobile_phone1") &&
        key != QLatin1String("mobile_phone2")) {
        if (auto field = ReportHesab::fieldOf(key)) return row.field(*field);
    }
    return row.rawText(key);
}
