/*
 * Carries the outcome of report requests to listeners, who get a base state and must find its
 * concrete type to reach the payload. The catalogue, the content and the print link each have a
 * loading, a success and an error state, and so has saving the columns, under a base of its own.
 * ReportSelectionState differs: it is a plain value holding the whole selection, from which
 * copyWith derives the next one.
 */
#pragma once
// The states of the report holders.
#include <QString>
#include <optional>
#include <variant>

#include "data/models/report.h"

struct ReportState {
    // The virtual destructor makes the type polymorphic, so dynamic_cast can tell the states apart
    // through a base pointer.
    virtual ~ReportState() = default;
};
struct ReportInitial : ReportState {};
struct InitReportLoading : ReportState {};
struct InitReportSuccess : ReportState {
    explicit InitReportSuccess(InitReportData data) : initReportData(std::move(data)) {}
    InitReportData initReportData;
};
struct InitReportError : ReportState {
    explicit InitReportError(QString m) : msg(std::move(m)) {}
    QString msg;
};
struct ReportContentLoading : ReportState {};
struct ReportContentSuccess : ReportState {
    explicit ReportContentSuccess(ReportData data) : reportData(std::move(data)) {}
    ReportData reportData;
};
struct ReportContentError : ReportState {
    explicit ReportContentError(QString m) : msg(std::move(m)) {}
    QString msg;
};
struct PrintReportLoading : ReportState {};
struct PrintReportSuccess : ReportState {
    explicit PrintReportSuccess(QString u) : url(std::move(u)) {}
    QString url;
};
struct PrintReportError : ReportState {
    explicit PrintReportError(QString m) : msg(std::move(m)) {}
    QString msg;
};

// The selected report (its id) and accounts filter (its wire word); either may be none.
class ReportSelectionState {
public:
    ReportSelectionState() = default;
    ReportSelectionState(std::optional<QString> reportTypeId, std::optional<QString> accountsFilter)
        : reportTypeId(std::move(reportTypeId)), accountsFilter(std::move(accountsFilter)) {}

    // "Not given" keeps a field; given as none clears it.
    struct NotGiven {};
    using Arg = std::variant<NotGiven, std::optional<QString>>;
    // Works on a copy, so this state stays as it is. From id 7 and filter x, copyWith(NotGiven{},
    // y) gives id 7 and filter y.
    ReportSelectionState copyWith(Arg reportTypeId = NotGiven{}, Arg accountsFilter = NotGiven{}) const {
        ReportSelectionState next = *this;
        // get_if returns null for NotGiven, which skips the assignment; an empty optional is a
        // held value, so it is assigned and clears the field.
        if (auto* v = std::get_if<std::optional<QString>>(&reportTypeId)) next.reportTypeId = *v;
        if (auto* v = std::get_if<std::optional<QString>>(&accountsFilter)) next.accountsFilter = *v;
        return next;
    }

    std::optional<QString> reportTypeId;
    std::optional<QString> accountsFilter;
};

struct ReportFieldVisibilityState {
    virtual ~ReportFieldVisibilityState() = default;
};
struct ReportFieldVisibilityInitial : ReportFieldVisibilityState {};
struct ReportFieldVisibilityUpdateLoading : ReportFieldVisibilityState {};
struct ReportFieldVisibilityUpdateSuccess : ReportFieldVisibilityState {
    explicit ReportFieldVisibilityUpdateSuccess(QString m) : msg(std::move(m)) {}
    QString msg;
};
struct ReportFieldVisibilityUpdateError : ReportFieldVisibilityState {
    explicit ReportFieldVisibilityUpdateError(QString m) : msg(std::move(m)) {}
    QString msg;
};
