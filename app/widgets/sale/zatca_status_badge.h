#pragma once
// Whether a sales invoice was reported to the e-invoicing platform: a card tinted in the status's
// colour with the e-invoicing mark, the title and the status text, and an icon at the end.
#include <QFrame>

#include "data/models/sale.h"

// In this order; the text form is "ZatcaStatus." followed by the name.
enum class ZatcaStatus { success, warning, error };
QString toString(ZatcaStatus status);

class ZatcaStatusBadge : public QFrame {
    Q_OBJECT
public:
    // sale: the invoice's row whose status is shown (the screen passes row 0).
    explicit ZatcaStatusBadge(Sale sale, QWidget* parent = nullptr);

    const Sale& sale() const { return _sale; }
    // An e-invoicing reference or a reported flag of exactly "1" is success; else a warning text is
    // a warning; else error.
    static ZatcaStatus statusOf(const Sale& sale);
    ZatcaStatus _status() const { return statusOf(_sale); }
    // "zatca.approved", "zatca.warning", "zatca.not_reported", translated.
    static QString _statusText(ZatcaStatus status);
    static QString statusKey(ZatcaStatus status);
    static QColor accentOf(ZatcaStatus status);

private:
    void _retranslate();
    Sale _sale;
    class QLabel* _title = nullptr;
    class QLabel* _text = nullptr;
};
