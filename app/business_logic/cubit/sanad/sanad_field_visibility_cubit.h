#pragma once
// Which row fields the voucher form shows. The choice belongs to the tenant: the init data brings
// the hidden ("closed") fields and a save sends them back to the server. The map is not part of any
// state: readers take it from the holder after a state change.
#include <QFuture>
#include <QList>
#include <QPair>
#include <QStringList>
#include <memory>

#include "data/repos/sanad_repo.h"
#include "platform/cubit.h"

namespace sanad {
struct SanadFieldVisibilityState {
    virtual ~SanadFieldVisibilityState() = default;
};
struct SanadFieldVisibilityInitial : SanadFieldVisibilityState {};
struct SanadFieldVisibilityUpdateLoading : SanadFieldVisibilityState {};
struct SanadFieldVisibilityUpdateSuccess : SanadFieldVisibilityState {
    explicit SanadFieldVisibilityUpdateSuccess(QString m) : msg(std::move(m)) {}
    QString msg;
};
struct SanadFieldVisibilityUpdateError : SanadFieldVisibilityState {
    explicit SanadFieldVisibilityUpdateError(QString m) : msg(std::move(m)) {}
    QString msg;
};
}  // namespace sanad

// Field key → shown, in insertion order.
using FieldVisibility = QList<QPair<QString, bool>>;

class SanadFieldVisibilityCubit : public Cubit<sanad::SanadFieldVisibilityState> {
    Q_OBJECT
public:
    // The seven row fields, in the order the chooser lists them.
    static const QStringList& fieldKeys();

    explicit SanadFieldVisibilityCubit(std::shared_ptr<SanadRepo> repo, QObject* parent = nullptr)
        : Cubit(std::make_shared<sanad::SanadFieldVisibilityInitial>(), parent), _sanadRepo(std::move(repo)) {}

    // Every field shown but the closed ones; texts that are not fields are ignored. Emits nothing.
    void initializeVisibility(const QStringList& closedColumns);
    // True for a field that is not known to be hidden.
    bool isFieldVisible(const QString& key) const;
    QStringList getClosedColumns() const;
    void updateMultipleFieldsVisibility(const FieldVisibility& edited);
    const FieldVisibility& fieldVisibility() const { return _fieldVisibility; }

    // Takes the edited map at once (it stays even when the save fails), sends the hidden fields and
    // emits loading, then success or error. On success the shared closed-columns list takes the
    // keys sent. Completes when the outcome was emitted.
    QFuture<void> saveVisibilitySettings(const FieldVisibility& edited, std::shared_ptr<QStringList> closedColumns);

private:
    std::shared_ptr<SanadRepo> _sanadRepo;
    FieldVisibility _fieldVisibility;
};
