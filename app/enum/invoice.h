#pragma once
// Enumerations of the invoice documents: the screen mode, the payment type and the six kinds.
#include <QMetaType>
#include <QString>
#include <array>
#include <optional>

// The mode of every document screen (invoices, calibration, vouchers, gold locks); the order is the index.
enum class InvoiceMode { View = 0, Edit = 1, Delete = 2, Add = 3 };

// "InvoiceMode.view", "InvoiceMode.edit", "InvoiceMode.delete", "InvoiceMode.add".
QString toString(InvoiceMode mode);

// Cash or credit. The index is the order below; `paymentTypeValue` is what the server receives.
enum class PaymentType { Cash = 0, Credit = 1 };

inline constexpr std::array<PaymentType, 2> kPaymentTypes{PaymentType::Cash, PaymentType::Credit};

// 1 for cash, 2 for credit: sent as "payment_type".
int paymentTypeValue(PaymentType type);
// "payment_type.cash" or "payment_type.credit".
QString paymentTypeLabelKey(PaymentType type);
// The label in the current language.
QString paymentTypeLabel(PaymentType type);
// "PaymentType.cash" or "PaymentType.credit".
QString toString(PaymentType type);
// The payment type whose value is the argument; none when nothing matches or no value is given.
std::optional<PaymentType> paymentTypeFromValue(std::optional<qint64> value);

// The six invoice kinds; each reaches the server under its own word.
enum class InvoiceKind { Sales, Purchases, SalesBack, PurchasesBack, BuyingCalibration, SellingCalibration };

// "sales", "purchases", "sales-back", "purchases-back", "buying-calibration", "selling-calibration".
QString invoiceKindWord(InvoiceKind kind);

Q_DECLARE_METATYPE(InvoiceMode)
Q_DECLARE_METATYPE(PaymentType)
Q_DECLARE_METATYPE(InvoiceKind)
