/*
 * Translates the invoice enumerations into the fixed words, numbers and translation keys used for
 * them, and turns a payment number back into its type. The functions hold no state; only
 * paymentTypeLabel depends on the current language.
 */
#include "enum/invoice.h"

#include "platform/localization.h"

QString toString(InvoiceMode mode) {
    switch (mode) {
    case InvoiceMode::View: return QStringLiteral("InvoiceMode.view");
    case InvoiceMode::Edit: return QStringLiteral("InvoiceMode.edit");
    case InvoiceMode::Delete: return QStringLiteral("InvoiceMode.delete");
    case InvoiceMode::Add: return QStringLiteral("InvoiceMode.add");
    }
    // Reached only by a value outside the enumerators, such as a cast integer. With no default
    // case, the compiler can warn when a new mode is not handled.
    return {};
}

int paymentTypeValue(PaymentType type) { return type == PaymentType::Cash ? 1 : 2; }

QString paymentTypeLabelKey(PaymentType type) {
    return type == PaymentType::Cash ? QStringLiteral("payment_type.cash") : QStringLiteral("payment_type.credit");
}

QString paymentTypeLabel(PaymentType type) { return tx(paymentTypeLabelKey(type)); }

QString toString(PaymentType type) {
    return type == PaymentType::Cash ? QStringLiteral("PaymentType.cash") : QStringLiteral("PaymentType.credit");
}

std::optional<PaymentType> paymentTypeFromValue(std::optional<qint64> value) {
    if (!value) return std::nullopt;
    // Searches by paymentTypeValue itself, so both directions share one mapping: 2 differs from
    // the 1 of Cash, then matches Credit, while 0 or 3 matches neither. A type absent from
    // kPaymentTypes would never be found.
    for (PaymentType type : kPaymentTypes)
        if (paymentTypeValue(type) == *value) return type;
    return std::nullopt;
}

QString invoiceKindWord(InvoiceKind kind) {
    switch (kind) {
    case InvoiceKind::Sales: return QStringLiteral("sales");
    case InvoiceKind::Purchases: return QStringLiteral("purchases");
    case InvoiceKind::SalesBack: return QStringLiteral("sales-back");
    case InvoiceKind::PurchasesBack: return QStringLiteral("purchases-back");
    case InvoiceKind::BuyingCalibration: return QStringLiteral("buying-calibration");
    case InvoiceKind::SellingCalibration: return QStringLiteral("selling-calibration");
    }
    return {};
}
