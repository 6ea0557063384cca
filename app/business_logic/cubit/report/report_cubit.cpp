/*
 * Runs the requests of a report screen and tells their outcome by states. ReportCubit emits a
 * loading state, calls the repository and turns the result map into success or error; a throw
 * while the map is read also ends as an error, with a general message. ReportFieldVisibilityCubit
 * needs initializeVisibility first, which splits a report's columns into shown and hidden keys
 * with labels. saveVisibilitySettings then replaces the flags, builds the request from them and
 * copies the saved columns back into the caller's report.
 */
#include "business_logic/cubit/report/report_cubit.h"

#include "core/number_format.h"
#include "platform/continuation.h"
#include "platform/localization.h"

namespace {
// The map's "msg" when it is a text; otherwise reading it fails.
QString messageOf(const ResultMap& map) {
    const QVariant m = map.value(QStringLiteral("msg"));
    // The throw lands in the caller's catch block, so a refusal without a readable text still
    // emits an error state.
    if (m.typeId() != QMetaType::QString) throw std::runtime_error("no message");
    return m.toString();
}

// Sets a key in an ordered map: an existing key keeps its place.
template <class V>
void putOrdered(QList<QPair<QString, V>>& map, const QString& key, V value) {
    for (auto& entry : map) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    map.append({key, std::move(value)});
}
}  // namespace

void ReportCubit::initReport(qint64 type) {
    if (isClosed()) return;
    emitNew<InitReportLoading>();
    thenWhileAlive(this, reportRepo->initReport(type), [this](const ResultMap& map) {
        try {
            if (result::ok(map)) {
                InitReportData data;
                data.reportTypes = result::entry<ReportTypeList>(map, QStringLiteral("report_types"));
                return emitNew<InitReportSuccess>(std::move(data));
            }
            emitNew<InitReportError>(messageOf(map));
        } catch (...) {
            emitNew<InitReportError>(failure::kSomethingWentWrong);
        }
    });
}

void ReportCubit::getReportContent(const ReportQuery& query) {
    if (isClosed()) return;
    // The lambda keeps its own number and so can tell whether a newer query has started: after two
    // quick calls the first answer carries 1 while _contentSeq is 2, and it emits nothing. Prints
    // count separately in _printSeq, so a print does not drop a running content query.
    const quint64 seq = ++_contentSeq;
    emitNew<ReportContentLoading>();
    thenWhileAlive(this, reportRepo->getReportContent(query), [this, seq](const ResultMap& map) {
        if (seq != _contentSeq) return;
        try {
            if (result::ok(map)) {
                ReportData data;
                data.reportHesabs = result::entry<QList<ReportHesab>>(map, QStringLiteral("reportHesabs"));
                data.totals = result::entry<ReportHesab>(map, QStringLiteral("totals"));
                return emitNew<ReportContentSuccess>(std::move(data));
            }
            emitNew<ReportContentError>(messageOf(map));
        } catch (...) {
            emitNew<ReportContentError>(failure::kSomethingWentWrong);
        }
    });
}

void ReportCubit::printReport(const ReportQuery& query) {
    if (isClosed()) return;
    const quint64 seq = ++_printSeq;
    emitNew<PrintReportLoading>();
    thenWhileAlive(this, reportRepo->printReport(query), [this, seq](const ResultMap& map) {
        if (seq != _printSeq) return;
        try {
            if (result::ok(map)) return emitNew<PrintReportSuccess>(result::entry<QString>(map, QStringLiteral("url")));
            emitNew<PrintReportError>(messageOf(map));
        } catch (...) {
            emitNew<PrintReportError>(failure::kSomethingWentWrong);
        }
    });
}

// The available columns are entered second, so a key in both lists ends up hidden but keeps its
// earlier place: chosen a, b and available c, a give a hidden, b shown, c hidden.
void ReportFieldVisibilityCubit::initializeVisibility(const ReportType& reportType) {
    FieldVisibility visibility;
    QList<QPair<QString, QString>> labels;
    for (int i = 0; i < reportType.chosenColumnsValues.size(); ++i) {
        const QString& key = reportType.chosenColumnsValues[i];
        putOrdered(visibility, key, true);
        // The label list may be shorter than the key list; for a key left without a label, labelOf
        // returns the key itself.
        if (i < reportType.chosenColumns.size()) putOrdered(labels, key, reportType.chosenColumns[i]);
    }
    for (int i = 0; i < reportType.availableColumnsValues.size(); ++i) {
        const QString& key = reportType.availableColumnsValues[i];
        putOrdered(visibility, key, false);
        if (i < reportType.availableColumns.size()) putOrdered(labels, key, reportType.availableColumns[i]);
    }
    _fieldVisibility = std::move(visibility);
    _fieldLabels = std::move(labels);
}

QString ReportFieldVisibilityCubit::labelOf(const QString& key) const {
    for (const auto& [k, label] : _fieldLabels)
        if (k == key) return label;
    return key;
}

QStringList ReportFieldVisibilityCubit::getChosenFieldsValues() const {
    QStringList keys;
    for (const auto& [key, shown] : _fieldVisibility)
        if (shown) keys << key;
    return keys;
}
// Labels are looked up in the order of getChosenFieldsValues, so name i belongs to key i in the
// two lists that a save sends.
QStringList ReportFieldVisibilityCubit::getChosenFieldsNames() const {
    QStringList names;
    for (const QString& key : getChosenFieldsValues()) names << labelOf(key);
    return names;
}
QStringList ReportFieldVisibilityCubit::getAvailableFieldsValues() const {
    QStringList keys;
    for (const auto& [key, shown] : _fieldVisibility)
        if (!shown) keys << key;
    return keys;
}
QStringList ReportFieldVisibilityCubit::getAvailableFieldsNames() const {
    QStringList names;
    for (const QString& key : getAvailableFieldsValues()) names << labelOf(key);
    return names;
}

QFuture<void> ReportFieldVisibilityCubit::saveVisibilitySettings(const FieldVisibility& edited,
                                                                 const ReportTypePtr& reportType) {
    if (isClosed()) return QtFuture::makeReadyFuture();
    const QString failed = tx(QStringLiteral("message.settings_save_failed"));
    emitNew<ReportFieldVisibilityUpdateLoading>();
    // The new flags go in before the checks, and before the getters below read them. They stay
    // even when the save fails. _fieldLabels is left untouched, so a key unknown to it is sent
    // with itself as its name.
    _fieldVisibility.clear();
    for (const auto& [key, shown] : edited) putOrdered(_fieldVisibility, key, shown);
    if (!reportType) {
        emitNew<ReportFieldVisibilityUpdateError>(failed);
        return QtFuture::makeReadyFuture();
    }
    // Without a whole number as id no request is sent; the caller gets the error state and a
    // finished future.
    const auto reportId = numfmt::wholeNumber(reportType->id);
    if (!reportId) {
        emitNew<ReportFieldVisibilityUpdateError>(failed);
        return QtFuture::makeReadyFuture();
    }
    ReportColumnsSave save;
    save.availableColumnsValues = getAvailableFieldsValues();
    save.chosenColumnsValues = getChosenFieldsValues();
    save.availableColumns = getAvailableFieldsNames();
    save.chosenColumns = getChosenFieldsNames();
    save.reportId = *reportId;
    // Unlike the id, an unreadable type does not stop the save: it falls back to 1, also the
    // default type of initReport.
    save.reportType = numfmt::wholeNumber(reportType->type).value_or(1);
    save.whereConditions = reportType->whereConditionsForSave();
    save.orwhereConditions = reportType->orwhereConditionsForSave();
    return thenWhileAlive(this, reportRepo->saveReportDetails(save), [this, reportType, failed](const ResultMap& map) {
        try {
            const QVariant msg = map.value(QStringLiteral("msg"));
            // The message is optional here, unlike in messageOf: without a text, success and
            // refusal each use a localized text of their own.
            const bool hasMsg = msg.typeId() == QMetaType::QString;
            if (result::ok(map)) {
                const ReportTypePtr saved = result::entry<ReportTypePtr>(map, QStringLiteral("reportType"));
                // Checked before the first assignment, so an empty answer leaves the caller's
                // report as it was and ends in the error state.
                if (!saved) throw std::runtime_error("no report");
                reportType->availableColumns = saved->availableColumns;
                reportType->chosenColumns = saved->chosenColumns;
                reportType->availableColumnsValues = saved->availableColumnsValues;
                reportType->chosenColumnsValues = saved->chosenColumnsValues;
                reportType->whereConditions = saved->whereConditions;
                reportType->orwhereConditions = saved->orwhereConditions;
                return emitNew<ReportFieldVisibilityUpdateSuccess>(
                    hasMsg ? msg.toString() : tx(QStringLiteral("message.settings_saved")));
            }
            emitNew<ReportFieldVisibilityUpdateError>(hasMsg ? msg.toString() : failed);
        } catch (...) {
            emitNew<ReportFieldVisibilityUpdateError>(failed);
        }
    });
}
