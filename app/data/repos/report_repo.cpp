/*
 * Sends report requests through the service and decodes each answer with a static step attached to
 * the future. All four steps run inside one guard, which lets an unsuccessful map through,
 * prepares the bytes, opens the document and turns any exception into a failed map. Each step
 * walks the root's fields once, skips what it does not need and inserts its result. The steps need
 * no repository object, so they can also be run directly on a map.
 */
#include "data/repos/report_repo.h"

#include "data/repos/result_decoding.h"
#include "platform/json_reader.h"

namespace {

// Runs the decoding of a successful answer; any failure marks the map failed. The answer is read
// where it lies; fn gets its bytes too.
template <class Fn>
ResultMap decodeGuarded(ResultMap map, Fn fn) {
    if (!result::ok(map)) return map;
    try {
        // Order matters: makeReadingRoom may work on the array, so it comes before the document is
        // built on it. fn receives this same array, so places noted while reading refer to the
        // bytes being parsed.
        QByteArray bytes = result::body(map).value_or(QByteArray());
        json::makeReadingRoom(bytes);
        json::Document document(bytes);
        document.read([&](const json::Value& root) { fn(root, map, bytes); });
    } catch (...) {
        result::markFailed(map);
    }
    return map;
}

}  // namespace

ResultMap ReportRepo::decodeCatalogue(ResultMap map) {
    return decodeGuarded(std::move(map), [](const json::Value& root, ResultMap& out, const QByteArray&) {
        ReportTypeList types;
        // Separates an answer without "reports", which fails, from an empty list, which is a valid
        // catalogue.
        bool found = false;
        root.forEachField([&](std::string_view key, const json::Value& v) {
            if (key != "reports") return v.skip();
            found = true;
            types = decoding::modelsOf<ReportTypePtr>(v, decoding::ListShape::Array, [](const json::Value& item) {
                return std::make_shared<ReportType>(ReportType::fromJson(item));
            });
        });
        if (!found) throw json::ReadError("no reports");
        out.insert(QStringLiteral("report_types"), QVariant::fromValue(types));
    });
}

ResultMap ReportRepo::decodeContent(ResultMap map) {
    // The rows keep places in the answer's bytes rather than texts, and the bytes stay with them.
    return decodeGuarded(std::move(map), [](const json::Value& root, ResultMap& out, const QByteArray& bytes) {
        // One reader serves the rows and the totals, both being read as the same model from the
        // same bytes.
        ReportHesab::AnswerReader reader(bytes);
        QList<ReportHesab> rows;
        std::optional<ReportHesab> totals;
        bool kashf = false;
        root.forEachField([&](std::string_view key, const json::Value& v) {
            if (key == "kashf") {
                kashf = true;
                if (!v.isArray()) throw json::ReadError("the rows are not a list");
                // A repeated "kashf" key replaces the earlier rows instead of adding to them.
                rows.clear();
                v.forEachElement([&](const json::Value& item) { rows.append(reader.row(item)); });
            } else if (key == "totals") {
                if (!v.isObject()) throw json::ReadError("totals are not an object");
                totals = reader.row(v);
            } else {
                v.skip();
            }
        });
        // Both parts are required, in either order. An empty list of rows passes because the flag,
        // not the row count, records that the key came.
        if (!kashf || !totals) throw json::ReadError("no rows or no totals");
        out.insert(QStringLiteral("reportHesabs"), QVariant::fromValue(rows));
        out.insert(QStringLiteral("totals"), QVariant::fromValue(*totals));
    });
}

ResultMap ReportRepo::decodePrint(ResultMap map) {
    return decodeGuarded(std::move(map), [](const json::Value& root, ResultMap& out, const QByteArray&) {
        if (!root.isObject()) throw json::ReadError("not an object");
        root.forEachField([&](std::string_view key, const json::Value& v) {
            // A url of another kind is passed over without failing, so success alone does not
            // promise a "url" entry.
            if (key == "url" && v.isString()) out.insert(QStringLiteral("url"), v.text());
            else v.skip();
        });
    });
}

ResultMap ReportRepo::decodeSave(ResultMap map) {
    return decodeGuarded(std::move(map), [](const json::Value& root, ResultMap& out, const QByteArray&) {
        // Stays null until "report" is read, which lets the check below catch an answer that lacks
        // it.
        ReportTypePtr saved;
        root.forEachField([&](std::string_view key, const json::Value& v) {
            if (key != "report") return v.skip();
            if (!v.isObject()) throw json::ReadError("the report is not an object");
            saved = std::make_shared<ReportType>(ReportType::fromJson(v));
        });
        if (!saved) throw json::ReadError("no report");
        out.insert(QStringLiteral("reportType"), QVariant::fromValue(saved));
    });
}

// The steps are static functions handed over by address, so the pending future holds no pointer to
// this repository.
QFuture<ResultMap> ReportRepo::initReport(qint64 type) { return _service->initReport(type).then(&decodeCatalogue); }
QFuture<ResultMap> ReportRepo::getReportContent(const ReportQuery& query) {
    return _service->getReportContent(query).then(&decodeContent);
}
QFuture<ResultMap> ReportRepo::printReport(const ReportQuery& query) {
    return _service->printReport(query).then(&decodePrint);
}
QFuture<ResultMap> ReportRepo::saveReportDetails(const ReportColumnsSave& save) {
    return _service->saveReportDetails(save).then(&decodeSave);
}
