#pragma once
// The two kinds of voucher: receipts (money received, `Kabd`) and payments (money paid, `Sarf`).
// Every word that differs between them lives here.
#include <QMetaType>
#include <QString>

enum class SanadType { Kabd = 0, Sarf = 1 };

namespace sanad_type {
// "sanad-kabd" / "sanad-sarf": the path word of the voucher endpoints.
QString apiPath(SanadType type);
// "print-sanad-kabd-report-signed-url" / "print-sanad-sarf-report-signed-url".
QString printEndpoint(SanadType type);
// "get-sanad-kabd-share-url" / "get-sanad-sarf-share-url".
QString shareEndpoint(SanadType type);
// "sanad_kabd_state" / "sanad_sarf_state": the JSON key of the header statement.
QString stateKey(SanadType type);
// "sanadkabd_mobile_closedcolumns" / "sanadsarf_mobile_closedcolumns": hidden row fields in the init "setting".
QString closedColumnsKey(SanadType type);
// "sanadkabd" / "sanadsarf": the prefix of the section-flag keys.
QString flagPrefix(SanadType type);

// Translated at each call, in the current language.
QString title(SanadType type);               // "sanad.receipt_title" / "sanad.payment_title"
QString invoiceInfoTitle(SanadType type);    // "sanad.receipt_info" / "sanad.payment_info"
QString oppositeSanadLabel(SanadType type);  // names the other kind
QString shareSuccessMessage(SanadType type); // "sanad.receipt_shared" / "sanad.payment_shared"
}  // namespace sanad_type

Q_DECLARE_METATYPE(SanadType)
