/*
 * Holds the service's data in memory and answers lookups on it. load() parses the fixture, folds
 * the feature files into it, then copies customers, suppliers and invoices into members of their
 * own; other data is read from the fixture itself through value() and list(). Sign-ins map a token
 * to a user code and are written out again after openSession() and closeSession(), once a session
 * file is set. Changes to the other data are not written back, so a restart begins from the
 * fixture. Call load() before using the data, and keep no returned pointer across a change to its
 * container.
 */
#include "store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

const QStringList& Store::invoiceKinds() {
    static const QStringList kinds{"sales",          "purchases",          "sales-back",
                                   "purchases-back", "buying-calibration", "selling-calibration"};
    return kinds;
}

// Each feature keeps its data in fixture.d/<feature>.json beside the fixture, read in name order:
// a list there is appended to the fixture's list of that name, an object's members are added to
// the fixture's object of that name, anything else is set.
void Store::mergeFeatureFixtures(const QString& fixturePath) {
    const QDir dir(QFileInfo(fixturePath).absolutePath() + QStringLiteral("/fixture.d"));
    // A missing folder yields no names, so the fixture then stands alone. Name order decides who
    // wins: a later file overwrites an object member set by an earlier one.
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw std::invalid_argument("cannot read fixture.d/" + name.toStdString());
        const Json part = json::parse(file.readAll());
        if (!part.is_object()) throw std::invalid_argument("fixture.d/" + name.toStdString() + " is not a JSON object");
        for (auto it = part.begin(); it != part.end(); ++it) {
            // An absent key comes into being here as null, which is neither list nor object, so it
            // takes the last branch and is set whole. With [1] in the fixture and [2] in the part,
            // the list becomes [1, 2].
            Json& target = _fixture[it.key()];
            if (target.is_array() && it.value().is_array())
                for (const Json& item : it.value()) target.push_back(item);
            else if (target.is_object() && it.value().is_object())
                for (auto member = it.value().begin(); member != it.value().end(); ++member)
                    target[member.key()] = member.value();
            else
                target = it.value();
        }
    }
}

// error must not be null, since the failure paths write to it. Invoices are appended to what is
// held, so one Store is to be loaded once.
bool Store::load(const QString& fixturePath, QString* error) {
    QFile file(fixturePath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the fixture %1: %2").arg(fixturePath, file.errorString());
        return false;
    }
    try {
        _fixture = json::parse(file.readAll());
        if (!_fixture.is_object()) throw std::invalid_argument("the fixture is not a JSON object");
        // Merged before the check below, so a required list may come from a feature file alone.
        mergeFeatureFixtures(fixturePath);
        for (const char* key : {"tenants", "users", "branches"})
            if (!_fixture.contains(key) || !_fixture[key].is_array())
                throw std::invalid_argument(std::string("the fixture has no list \"") + key + "\"");
        // These are copies: accounts() changes them, while list("customers") keeps giving the
        // fixture's state.
        _customers = list("customers");
        _suppliers = list("suppliers");
        const Json& stored = value("invoices");
        for (const QString& kind : invoiceKinds()) {
            _closedColumns[kind] = Json::array();
            auto& target = _invoices[kind];
            const std::string k = json::utf8(kind);
            if (!stored.is_object() || !stored.contains(k)) continue;
            for (const Json& entry : stored.at(k)) {
                Invoice invoice;
                // at() throws when a key is missing, so an entry without number, branch or lines
                // rejects the whole fixture instead of being skipped.
                invoice.bondNum = entry.at("bond_num");
                invoice.branch = entry.at("branch").get<qint64>();
                invoice.series = json::qstr(entry.value("series", std::string("main")));
                invoice.header = entry.value("header", Json::object());
                for (const Json& line : entry.at("lines")) invoice.lines.push_back(line);
                if (invoice.lines.empty()) throw std::invalid_argument("an invoice without lines");
                // The highest entry number across these kinds is kept: with 7, 12 and 9 loaded,
                // nextEntryNum() gives 13.
                const qint64 entryNum = invoice.header.value("kayed_num", Json(0)).get<qint64>();
                _lastEntryNum = std::max(_lastEntryNum, entryNum);
                target.push_back(std::move(invoice));
            }
        }
    } catch (const std::exception& e) {
        *error = QStringLiteral("the fixture %1 cannot be used: %2").arg(fixturePath, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void Store::setSessionFile(const QString& path) {
    // Remembered before the file is opened, so a first run without a file can still save later.
    _sessionFile = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    try {
        const Json stored = json::parse(file.readAll());
        for (auto it = stored.begin(); it != stored.end(); ++it)
            _sessions.insert(json::qstr(it.key()), json::qstr(it.value().get<std::string>()));
    } catch (...) {
        _sessions.clear();  // a damaged file only costs the sign-ins
    }
}

void Store::saveSessions() const {
    if (_sessionFile.isEmpty()) return;
    Json out = Json::object();
    for (auto it = _sessions.begin(); it != _sessions.end(); ++it) out[json::utf8(it.key())] = json::utf8(it.value());
    // QSaveFile writes to a temporary file and replaces the old one at commit(), so a failed write
    // leaves the earlier sign-ins intact.
    QSaveFile file(_sessionFile);
    if (!file.open(QIODevice::WriteOnly)) return;
    // Owner-only rights are set before the tokens are written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(json::dump(out).toUtf8());
    file.commit();
}

const Json& Store::value(const char* key) const {
    static const Json null;
    return _fixture.contains(key) ? _fixture.at(key) : null;
}

Json& Store::editableList(const char* key) {
    // A value of another type under this key is replaced by an empty list.
    if (!_fixture.contains(key) || !_fixture[key].is_array()) _fixture[key] = Json::array();
    return _fixture[key];
}

const Json& Store::list(const char* key) const {
    static const Json empty = Json::array();
    const Json& v = value(key);
    return v.is_array() ? v : empty;
}

std::optional<Json> Store::tenant(const QString& code) const {
    for (const Json& entry : list("tenants")) {
        if (json::textAt(entry, "code") != code) continue;
        Json out = Json::object();
        out["id"] = entry.value("id", Json());
        out["name"] = entry.value("name", Json());
        // A tenant without its own domain gets the host, so setHost() must have run by then.
        out["domain"] = json::has(entry, "domain") ? entry.at("domain") : Json(json::utf8(_host));
        return out;
    }
    return std::nullopt;
}

const Json* Store::user(const QString& userCode, const QString& password) const {
    for (const Json& entry : list("users"))
        if (json::textAt(entry, "user_code") == userCode && json::textAt(entry, "password") == password)
            return &entry;
    return nullptr;
}

QString Store::randomToken(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    // The system generator is used because tokens must not be predictable. Hex doubles the length:
    // 24 bytes become 48 characters.
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return QString::fromLatin1(raw.toHex());
}

QString Store::openSession(const Json& user) {
    const QString token = randomToken(24);
    _sessions.insert(token, json::textAt(user, "user_code"));
    saveSessions();
    return token;
}

void Store::closeSession(const QString& token) {
    _sessions.remove(token);
    saveSessions();
}

const Json* Store::userForToken(const QString& token) const {
    const auto it = _sessions.find(token);
    if (it == _sessions.end()) return nullptr;
    // The session holds just the code, so a restored token whose user has left the fixture finds
    // nobody.
    for (const Json& entry : list("users"))
        if (json::textAt(entry, "user_code") == it.value()) return &entry;
    return nullptr;
}

// Numbers kept as text are passed over: 3, 7 and "9" give 8. Deleting the highest invoice frees
// its number again, unlike nextEntryNum(), which keeps counting up.
qint64 Store::nextBondNum(const QString& kind, const QString& series) const {
    qint64 last = 0;
    const auto it = _invoices.find(kind);
    if (it != _invoices.end())
        for (const Invoice& invoice : it.value())
            if (invoice.series == series && invoice.bondNum.is_number_integer()) last = std::max(last, invoice.bondNum.get<qint64>());
    return last + 1;
}

qint64 Store::nextEntryNum() { return ++_lastEntryNum; }

QString Store::addPrintLink(const PrintLink& link) {
    const QString token = randomToken(16);
    _printLinks.insert(token, link);
    return token;
}

const PrintLink* Store::printLink(const QString& token) const {
    const auto it = _printLinks.find(token);
    return it == _printLinks.end() ? nullptr : &it.value();
}

// Customers and suppliers share one id range, so a new id is free in both lists: highest ids 4 and
// 9 give 10.
qint64 Store::nextAccountId() const {
    qint64 last = 0;
    for (const Json* accounts : {&_customers, &_suppliers})
        for (const Json& account : *accounts)
            if (account.value("id", Json()).is_number_integer()) last = std::max(last, account.at("id").get<qint64>());
    return last + 1;
}
