/*
 * Keeps an ordered list of field keys with their shown flags and saves the hidden ones to the
 * server. initializeVisibility fills the list from the closed keys, edits are merged into it, and
 * saveVisibilitySettings sends what getClosedColumns derives from it. The caller's shared list is
 * changed only after the server has accepted the save.
 */
#include "business_logic/cubit/sanad/sanad_field_visibility_cubit.h"

#include "platform/continuation.h"
#include "platform/localization.h"

using namespace sanad;

const QStringList& SanadFieldVisibilityCubit::fieldKeys() {
    static const QStringList keys{QStringLiteral("money"),     QStringLiteral("currency"),
                                  QStringLiteral("payment_method"), QStringLiteral("bank_name"),
                                  QStringLiteral("state"),     QStringLiteral("account_code"),
                                  QStringLiteral("account_name")};
    return keys;
}

// Walks the known fields rather than the closed keys: closing "bank_name" and an unknown "x" still
// gives seven entries, with only bank_name false.
void SanadFieldVisibilityCubit::initializeVisibility(const QStringList& closedColumns) {
    FieldVisibility visibility;
    for (const QString& key : fieldKeys()) visibility.append({key, !closedColumns.contains(key)});
    _fieldVisibility = std::move(visibility);
}

// A key without an entry counts as shown, which also covers the empty list before initialization.
bool SanadFieldVisibilityCubit::isFieldVisible(const QString& key) const {
    for (const auto& [k, shown] : _fieldVisibility)
        if (k == key) return shown;
    return true;
}

QStringList SanadFieldVisibilityCubit::getClosedColumns() const {
    QStringList closed;
    for (const auto& [key, shown] : _fieldVisibility)
        if (!shown) closed << key;
    return closed;
}

void SanadFieldVisibilityCubit::updateMultipleFieldsVisibility(const FieldVisibility& edited) {
    for (const auto& [key, shown] : edited) {
        auto it = std::find_if(_fieldVisibility.begin(), _fieldVisibility.end(),
                               [&key = key](const auto& entry) { return entry.first == key; });
        if (it != _fieldVisibility.end()) it->second = shown;
        else _fieldVisibility.append({key, shown});
    }
}

QFuture<void> SanadFieldVisibilityCubit::saveVisibilitySettings(const FieldVisibility& edited,
                                                                std::shared_ptr<QStringList> closedColumns) {
    if (isClosed()) return QtFuture::makeReadyFuture();
    emitNew<SanadFieldVisibilityUpdateLoading>();
    updateMultipleFieldsVisibility(edited);
    // This copy is both sent and later handed to the caller, so edits made while the save is under
    // way do not alter what is reported as saved.
    const QStringList closed = getClosedColumns();
    return thenWhileAlive(this, _sanadRepo->changeClosedColumns(closed), [this, closed, closedColumns](const ResultMap& map) {
        if (isClosed()) return;
        const QString failed = tx(QStringLiteral("message.settings_save_failed"));
        const QVariant status = map.value(QStringLiteral("status"));
        const QVariant msg = map.value(QStringLiteral("msg"));
        const bool msgIsText = msg.typeId() == QMetaType::QString;
        // The status must be a real boolean: a missing one or the text "true" counts as a failed
        // save. A message may be absent or null, but any other type that is not text fails too.
        if (status.typeId() != QMetaType::Bool || (msg.isValid() && !msg.isNull() && !msgIsText))
            return emitNew<SanadFieldVisibilityUpdateError>(failed);
        const bool hasMsg = msgIsText && !msg.toString().isEmpty();
        if (!status.toBool()) return emitNew<SanadFieldVisibilityUpdateError>(hasMsg ? msg.toString() : failed);
        if (closedColumns) *closedColumns = closed;
        emitNew<SanadFieldVisibilityUpdateSuccess>(hasMsg ? msg.toString() : tx(QStringLiteral("message.settings_saved")));
    });
}
