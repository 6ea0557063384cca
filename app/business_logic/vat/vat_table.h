#pragma once
// The sixteen lines of a VAT declaration as the screen edits them, without any widget: thirteen
// typed fields (the adjustments of lines 1 to 12 and line 14) and twenty-one value texts, and the
// arithmetic that keeps the VAT of lines 1, 6, 7 and 12 and the summary lines 13 and 16 in step
// with what is typed. VAT is 15 % of amount plus adjustment, exactly (Decimal).
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

#include "core/decimal.h"
#include "data/models/value_added_tax.h"
#include "platform/result_map.h"
#include "platform/text_controller.h"

// One of lines 1 to 12: amount, adjustment and, where the line has one, VAT.
struct VatLine {
    int number;
    const char* labelKey;
    const char* amountKey;
    const char* adjustmentKey;
    const char* vatKey;  // nullptr: the line has no VAT cell
    bool bold;
};
// One of lines 13 to 16: a single value; line 14 is typed.
struct VatSummaryLine {
    int number;
    const char* labelKey;
    const char* key;
    bool editable;
    bool bold;
};

class VatTable : public QObject {
    Q_OBJECT
public:
    static const QList<VatLine>& lines();               // 1 to 12
    static const QList<VatSummaryLine>& summaryLines(); // 13 to 16

    // A text read as a number: an optional sign, digits and at most one point (spaces around it
    // ignored); anything else, the empty text included, is 0.
    static Decimal _d(const QString& text);
    // A number written for the table: a whole value without decimals ("150"), any other with two,
    // an exact half rounded away from zero ("185.10", "15.00"). No grouping.
    static QString _fmt(const Decimal& value);
    // The same for a value of a server answer (its text form; 0 when it does not read as a number).
    static QString _fmt(const QVariant& value);

    explicit VatTable(QObject* parent = nullptr);
    ~VatTable() override;

    // The typed field of an adjustment key or of "corrections_last_period_added_tax".
    TextController* controller(const QString& key) const { return _controllers.value(key); }
    QList<TextController*> controllers() const;
    // The value text of an amount, VAT or summary key.
    QString value(const QString& key) const { return _values.value(key); }
    void setValue(const QString& key, const QString& text);

    // Fills the table from a declaration; nothing is recalculated.
    void populate(const ValueAddedTax& vat);
    // Empty typed fields, every value "0"; nothing is recalculated.
    void clear();
    // Copies the table into the line fields of vat.
    void fillInto(ValueAddedTax& vat) const;

    void _recalculate();
    // Takes the amounts of lines 1, 3, 6, 7, 10 and 12 from a successful get-tax-value answer
    // (a missing key gives "0"), then recalculates.
    void applyFetched(const ResultMap& answer);

signals:
    // A value text changed (after a recalculation, a fetch, a fill or a clear).
    void valuesChanged();

private:
    void _fill(const std::function<void()>& fn);

    QHash<QString, TextController*> _controllers;
    QHash<QString, QString> _values;
    bool _filling = false;
};
