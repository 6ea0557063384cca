#pragma once
// States of KashfHesabCubit. The print states are the statement's own and live in the namespace
// kashf_hesab, apart from the report holder's print states of the same names.
#include <QString>
#include <memory>

#include "data/models/kashf_hesab.h"

struct KashfHesabState {
    virtual ~KashfHesabState() = default;
};
struct KashfHesabInitial : KashfHesabState {};

struct InitKashfHesabLoading : KashfHesabState {};
struct InitKashfHesabSuccess : KashfHesabState {
    explicit InitKashfHesabSuccess(std::shared_ptr<const InitKashfHesabData> d) : data(std::move(d)) {}
    // Shared with the screen once it has taken it.
    std::shared_ptr<const InitKashfHesabData> data;
};
struct InitKashfHesabError : KashfHesabState {
    explicit InitKashfHesabError(QString m) : msg(std::move(m)) {}
    QString msg;
};

struct KashfHesabReportLoading : KashfHesabState {};
struct KashfHesabReportSuccess : KashfHesabState {
    explicit KashfHesabReportSuccess(std::shared_ptr<const KashfHesabData> d) : data(std::move(d)) {}
    std::shared_ptr<const KashfHesabData> data;
};
struct KashfHesabReportError : KashfHesabState {
    explicit KashfHesabReportError(QString m) : msg(std::move(m)) {}
    QString msg;
};

namespace kashf_hesab {
struct PrintReportLoading : KashfHesabState {};
struct PrintReportSuccess : KashfHesabState {
    explicit PrintReportSuccess(QString u) : url(std::move(u)) {}
    QString url;
};
struct PrintReportError : KashfHesabState {
    explicit PrintReportError(QString m) : msg(std::move(m)) {}
    QString msg;
};
}  // namespace kashf_hesab

struct ShareKashfHesabLoading : KashfHesabState {};
struct ShareKashfHesabSuccess : KashfHesabState {
    ShareKashfHesabSuccess(QString u, QString c, QString e) : url(std::move(u)), code(std::move(c)), expiresAt(std::move(e)) {}
    QString url;
    QString code;
    QString expiresAt;
};
struct ShareKashfHesabError : KashfHesabState {
    explicit ShareKashfHesabError(QString m) : msg(std::move(m)) {}
    QString msg;
};
