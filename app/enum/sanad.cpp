/*
 * Supplies the wording of each voucher kind. Every function gives pick two literals, the Kabd one
 * first, and gets back the one for its type; the titles and messages then pass that result through
 * tx as a translation key.
 */
#include "enum/sanad.h"

#include "platform/localization.h"

namespace sanad_type {

namespace {
QString pick(SanadType type, const char* kabd, const char* sarf) {
    // Any value other than Kabd takes the second word. fromLatin1 reads one character per byte, so
    // the literals must stay within Latin-1.
    return QString::fromLatin1(type == SanadType::Kabd ? kabd : sarf);
}
}  // namespace

QString apiPath(SanadType type) { return pick(type, "sanad-kabd", "sanad-sarf"); }
QString printEndpoint(SanadType type) {
    return pick(type, "print-sanad-kabd-report-signed-url", "print-sanad-sarf-report-signed-url");
}
QString shareEndpoint(SanadType type) { return pick(type, "get-sanad-kabd-share-url", "get-sanad-sarf-share-url"); }
QString stateKey(SanadType type) { return pick(type, "sanad_kabd_state", "sanad_sarf_state"); }
QString closedColumnsKey(SanadType type) {
    return pick(type, "sanadkabd_mobile_closedcolumns", "sanadsarf_mobile_closedcolumns");
}
QString flagPrefix(SanadType type) { return pick(type, "sanadkabd", "sanadsarf"); }

QString title(SanadType type) { return tx(pick(type, "sanad.receipt_title", "sanad.payment_title")); }
QString invoiceInfoTitle(SanadType type) { return tx(pick(type, "sanad.receipt_info", "sanad.payment_info")); }
QString oppositeSanadLabel(SanadType type) {
    // The pair is deliberately crossed: Kabd gets the payment key and Sarf the receipt key.
    return tx(pick(type, "sanad.opposite_payment", "sanad.opposite_receipt"));
}
QString shareSuccessMessage(SanadType type) { return tx(pick(type, "sanad.receipt_shared", "sanad.payment_shared")); }

}  // namespace sanad_type
