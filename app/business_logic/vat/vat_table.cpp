/*
 * Keeps the cells of the VAT declaration as texts under string keys, typed cells as text
 * controllers and the others as plain values, and computes the VAT figures from them. Typing in a
 * field triggers a recalculation, and so does a fetched set of amounts, while filling from a
 * declaration or clearing does not. The _filling flag makes that difference, and listeners hear of
 * the new values through valuesChanged.
 */
#include "business_logic/vat/vat_table.h"

#include <QRegularExpression>

namespace {
const char* const kCorrections = "corrections_last_period_added_tax";
}

// The keys link a cell to its controller or value and to the declaration's line fields.
// _recalculate and applyFetched spell some of them out again, so a renamed key has to change there
// too.
const QList<VatLine>& VatTable::lines() {
    static const QList<VatLine> list{
        {1, "vat.sales_basic_rate", "sales_basic_rate", "sales_basic_rate_ta3dil", "sales_basic_rate_added_tax", false},
        {2, "vat.sales_citizens", "sales_citizens", "sales_citizens_ta3dil", nullptr, false},
        {3, "vat.sales_zero_rate", "sales_zero_rate", "sales_zero_rate_ta3dil", nullptr, false},
        {4, "vat.exports", "exports", "exports_ta3dil", nullptr, false},
        {5, "vat.sales_no_tax", "sales_no_tax", "sales_no_tax_ta3dil", nullptr, false},
        {6, "vat.total_sales", "total_sales", "total_sales_ta3dil", "total_sales_added_tax", true},
        {7, "vat.purchases_basic_rate", "purchases_basic_rate", "purchases_basic_rate_ta3dil",
         "purchases_basic_rate_added_tax", false},
        {8, "vat.imports_customs", "imports_pay_in_customs", "imports_pay_in_customs_ta3dil",
         "imports_pay_in_customs_added_tax", false},
        {9, "vat.imports_reverse", "imports_reverse_calculated", "imports_reverse_calculated_ta3dil",
         "imports_reverse_calculated_added_tax", false},
        {10, "vat.purchases_zero_rate", "purchases_zero_rate", "purchases_zero_rate_ta3dil", nullptr, false},
        {11, "vat.purchases_no_tax", "purchases_no_tax", "purchases_no_tax_ta3dil", nullptr, false},
        {12, "vat.total_purchases", "total_purchases", "total_purchases_ta3dil", "total_purchases_added_tax", true},
    };
    return list;
}

const QList<VatSummaryLine>& VatTable::summaryLines() {
    static const QList<VatSummaryLine> list{
        {13, "vat.total_vat_current", "total_value_current_period_added_tax", false, false},
        {14, "vat.corrections", kCorrections, true, false},
        {15, "vat.vat_carried_forward", "value_last_period_added_tax", false, false},
        {16, "vat.net_vat_due", "due_value_added_tax", false, true},
    };
    return list;
}

Decimal VatTable::_d(const QString& text) {
    // Lets through "12.", ".5" and "-3.25". "1,000" and "1e3" do not match and count as 0, so a
    // half-typed or grouped number never stops the calculation.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch()) return 0;
    const Decimal value = Decimal::parse(QStringView(trimmed));
    return value.isFinite() ? value : Decimal(0);
}

QString VatTable::_fmt(const Decimal& value) {
    if (!value.isFinite()) return QStringLiteral("0");
    // 150.00 gives "150" and 15.5 gives "15.50". The test looks at the unrounded value, so 1.999
    // gives "2.00" and not "2".
    return value == value.rounded(0) ? value.toFixed(0) : value.toFixed(2);
}

QString VatTable::_fmt(const QVariant& value) {
    const QString text = value.isValid() && !value.isNull() ? value.toString() : QString();
    const Decimal d = Decimal::parse(QStringView(text));
    return _fmt(d.isFinite() ? d : Decimal(0));
}

// Each key ends up either among the controllers or among the values, never in both; populate and
// fillInto rely on this to cover every cell once.
VatTable::VatTable(QObject* parent) : QObject(parent) {
    auto addController = [this](const char* key) {
        auto* controller = new TextController(QString(), this);
        _controllers.insert(QString::fromLatin1(key), controller);
        connect(controller, &TextController::textChanged, this, [this] {
            // Without this check, filling the table would recalculate at each field and replace
            // the stored VAT figures with computed ones.
            if (!_filling) _recalculate();
        });
    };
    for (const VatLine& line : lines()) {
        _values.insert(QString::fromLatin1(line.amountKey), QStringLiteral("0"));
        addController(line.adjustmentKey);
        if (line.vatKey) _values.insert(QString::fromLatin1(line.vatKey), QStringLiteral("0"));
    }
    for (const VatSummaryLine& line : summaryLines()) {
        if (line.editable) addController(line.key);
        else _values.insert(QString::fromLatin1(line.key), QStringLiteral("0"));
    }
}

VatTable::~VatTable() {
    for (TextController* controller : std::as_const(_controllers)) controller->release();
}

// Follows the line order, with the corrections field last, because the hash of controllers has no
// order of its own.
QList<TextController*> VatTable::controllers() const {
    QList<TextController*> out;
    for (const VatLine& line : lines()) out << controller(QString::fromLatin1(line.adjustmentKey));
    out << controller(QString::fromLatin1(kCorrections));
    return out;
}

void VatTable::setValue(const QString& key, const QString& text) {
    // Unknown keys, typed fields included, are ignored, and an unchanged text causes no signal.
    // Setting an amount here does not recalculate the VAT.
    if (!_values.contains(key) || _values.value(key) == text) return;
    _values.insert(key, text);
    if (!_filling) emit valuesChanged();
}

// Bundles many changes into one valuesChanged, sent after the flag is down again.
void VatTable::_fill(const std::function<void()>& fn) {
    _filling = true;
    fn();
    _filling = false;
    emit valuesChanged();
}

void VatTable::populate(const ValueAddedTax& vat) {
    _fill([&] {
        for (auto it = _controllers.begin(); it != _controllers.end(); ++it) it.value()->setText(vat.line(it.key()));
        for (auto it = _values.begin(); it != _values.end(); ++it) it.value() = vat.line(it.key());
    });
}

void VatTable::clear() {
    _fill([&] {
        for (TextController* controller : std::as_const(_controllers)) controller->clear();
        for (QString& value : _values) value = QStringLiteral("0");
    });
}

void VatTable::fillInto(ValueAddedTax& vat) const {
    // Texts go over as they stand: an adjustment left empty is stored as empty, not as "0".
    for (auto it = _controllers.begin(); it != _controllers.end(); ++it) vat.setLine(it.key(), it.value()->text());
    for (auto it = _values.begin(); it != _values.end(); ++it) vat.setLine(it.key(), it.value());
}

void VatTable::_recalculate() {
    auto vatOf = [this](const char* amount, const char* adjustment) {
        const Decimal base = _d(_values.value(QString::fromLatin1(amount))) +
                             _d(_controllers.value(QString::fromLatin1(adjustment))->text());
        return _fmt(base * 15 / 100);
    };
    _filling = true;
    const QString salesVat = vatOf("sales_basic_rate", "sales_basic_rate_ta3dil");
    const QString purchasesVat = vatOf("purchases_basic_rate", "purchases_basic_rate_ta3dil");
    _values.insert(QStringLiteral("sales_basic_rate_added_tax"), salesVat);
    _values.insert(QStringLiteral("purchases_basic_rate_added_tax"), purchasesVat);
    _values.insert(QStringLiteral("total_sales_added_tax"), salesVat);
    _values.insert(QStringLiteral("total_purchases_added_tax"), purchasesVat);
    // Line 16 is computed from the difference itself, not from the written line 13.
    const Decimal difference = _d(salesVat) - _d(purchasesVat);
    // Both operands were read back from their written texts, so the difference matches the
    // two-decimal figures on screen.
    _values.insert(QStringLiteral("total_value_current_period_added_tax"), _fmt(difference));
    // The correction and the carried value are both added, so an amount that lowers the tax due
    // has to be negative.
    _values.insert(QStringLiteral("due_value_added_tax"),
                   _fmt(difference + _d(_controllers.value(QString::fromLatin1(kCorrections))->text()) +
                        _d(_values.value(QStringLiteral("value_last_period_added_tax")))));
    _filling = false;
    emit valuesChanged();
}

void VatTable::applyFetched(const ResultMap& answer) {
    _filling = true;
    // Only amounts are taken from the answer. The two totals come from it as well and are not
    // summed from the lines here.
    for (const char* key : {"sales_basic_rate", "sales_zero_rate", "purchases_basic_rate", "purchases_zero_rate",
                            "total_sales", "total_purchases"}) {
        const QString k = QString::fromLatin1(key);
        _values.insert(k, _fmt(answer.value(k)));
    }
    _filling = false;
    // Runs even when no amount changed, and sends the one valuesChanged for the whole fetch.
    _recalculate();
}
