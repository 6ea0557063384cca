#pragma once
// The report holders of one report screen: the catalogue, queries and print links (ReportCubit),
// the selected report and accounts filter (ReportSelectionCubit), and the shown columns with their
// save (ReportFieldVisibilityCubit). ReportCubit and ReportFieldVisibilityCubit share one repository.
#include <QFuture>
#include <QPair>
#include <memory>

#include "business_logic/cubit/report/report_state.h"
#include "data/repos/report_repo.h"
#include "platform/cubit.h"

class ReportCubit : public Cubit<ReportState> {
    Q_OBJECT
public:
    explicit ReportCubit(std::shared_ptr<ReportRepo> repo)
        : Cubit(std::make_shared<ReportInitial>()), reportRepo(std::move(repo)) {}

    // Each returns at once; the outcome follows as a state. An answer to a query (or a print) that a
    // later query (print) of this holder has superseded is dropped.
    void initReport(qint64 type = 1);
    void getReportContent(const ReportQuery& query);
    void printReport(const ReportQuery& query);

    std::shared_ptr<ReportRepo> reportRepo;

private:
    quint64 _contentSeq = 0;
    quint64 _printSeq = 0;
};

class ReportSelectionCubit : public Cubit<ReportSelectionState> {
    Q_OBJECT
public:
    ReportSelectionCubit() : Cubit(std::make_shared<ReportSelectionState>()) {}
    void init(const std::optional<QString>& accountsFilter, const std::optional<QString>& reportTypeId) {
        emitNew<ReportSelectionState>(reportTypeId, accountsFilter);
    }
    void updateReportTypeId(const std::optional<QString>& id) {
        emitState(std::make_shared<const ReportSelectionState>(state()->copyWith(id)));
    }
    void updateAccountsFilter(const std::optional<QString>& word) {
        emitState(std::make_shared<const ReportSelectionState>(
            state()->copyWith(ReportSelectionState::NotGiven{}, word)));
    }
};

// The columns of the selected report in display order (true = shown) and their labels.
using FieldVisibility = QList<QPair<QString, bool>>;

class ReportFieldVisibilityCubit : public Cubit<ReportFieldVisibilityState> {
    Q_OBJECT
public:
    explicit ReportFieldVisibilityCubit(std::shared_ptr<ReportRepo> repo)
        : Cubit(std::make_shared<ReportFieldVisibilityInitial>()), reportRepo(std::move(repo)) {}

    // Shown columns first, in the report's order, then the hidden ones; emits nothing.
    void initializeVisibility(const ReportType& reportType);

    const FieldVisibility& fieldVisibility() const { return _fieldVisibility; }
    const QList<QPair<QString, QString>>& fieldLabels() const { return _fieldLabels; }
    // The label of a key, or the key itself.
    QString labelOf(const QString& key) const;

    QStringList getChosenFieldsValues() const;
    QStringList getChosenFieldsNames() const;
    QStringList getAvailableFieldsValues() const;
    QStringList getAvailableFieldsNames() const;

    // Adopts the edited map at once and saves it; on success the given report takes the saved
    // report's columns and conditions. Completes when the outcome has been emitted.
    QFuture<void> saveVisibilitySettings(const FieldVisibility& edited, const ReportTypePtr& reportType);

    std::shared_ptr<ReportRepo> reportRepo;

private:
    FieldVisibility _fieldVisibility;
    QList<QPair<QString, QString>> _fieldLabels;
};
