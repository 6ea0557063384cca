/*
 * Fills, recalculates and serialises a calibration invoice whose working values live as text in
 * controllers. A populate call rebuilds the rows; an edit then reads the row's texts, writes its
 * derived figures back as text, and sums those written texts into the invoice totals. The payload
 * is built from the same texts, so what is sent is what the controllers hold. Cash box and payment
 * slot choices live in the shared selection cubit, which each populate call resets. Init data has
 * to be set before an empty form is populated for a default cash box to be found, and the karat
 * list before a karat is chosen.
 */
#include "business_logic/calibration/calibration_form.h"

#include <algorithm>

#include "business_logic/cubit/sale/init_sale_selection_cubit.h"
#include "core/number_format.h"
#include "data/models/account_guide.h"
#include "data/models/payment_slots_json.h"

namespace {

using Slots = std::array<std::optional<qint64>, CalibrationForm::kPaymentSlots>;

CalibrationForm::Controller makeController(const QString& text = {}) { return std::make_shared<TextController>(text); }

// An absent value is sent as an explicit JSON null, so the key stays in the body.
Json integerOrNull(const std::optional<qint64>& n) { return n ? Json(*n) : Json(nullptr); }
std::string textOf(const CalibrationForm::Controller& controller) { return json::utf8(controller->text()); }

// A karat's id as a whole number, none when it is not one.
std::optional<qint64> karatId(const Json& karat) {
    const auto it = karat.find("id");
    if (it == karat.end()) return std::nullopt;
    return numfmt::wholeNumber(json::textForm(*it));
}

}  // namespace

// Creates the header, total and payment controllers once; they live as long as the form and later
// calls only change their text. No row exists yet: rowCount() is 0 until a populate call or
// addRow().
CalibrationForm::CalibrationForm(InitSaleSelectionCubit& selection, QObject* parent)
    : QObject(parent), _selection(selection) {
    bondNumController = makeController();
    bondDateController = makeController();
    customerNameController = makeController();
    statementController = makeController();
    kayedNumController = makeController();
    invoiceTotalController = makeController(QStringLiteral("0"));
    invoiceVatController = makeController(QStringLiteral("0"));
    invoiceAmountController = makeController(QStringLiteral("0"));
    for (int slot = 0; slot < kPaymentSlots; ++slot) {
        paymentAmountControllers[slot] = makeController();
        paymentReferenceControllers[slot] = makeController();
    }
}

CalibrationForm::~CalibrationForm() {
    // Row controllers come and go with the rows, so they have their own cleanup; the fixed ones
    // are released below. A new fixed controller has to be added to the list here as well as to
    // the constructor.
    _disposeRowControllers();
    for (const Controller& c : {bondNumController, bondDateController, customerNameController, statementController,
                                kayedNumController, invoiceTotalController, invoiceVatController, invoiceAmountController})
        c->release();
    for (int slot = 0; slot < kPaymentSlots; ++slot) {
        paymentAmountControllers[slot]->release();
        paymentReferenceControllers[slot]->release();
    }
}

// ---- numbers

Decimal CalibrationForm::readNumber(const QString& text, Decimal fallback) {
    const Decimal value = numfmt::parseDouble(text, fallback);
    // An infinite or NaN result is replaced too, so one odd text cannot spread through the row
    // figures into the totals.
    return value.isFinite() ? value : fallback;
}

QString CalibrationForm::writeNumber(const Decimal& value) { return numfmt::toFixed(value, 3); }

// ---- karats and init data

void CalibrationForm::replaceGoldCurrencies(const std::optional<Json>& initAnswer) {
    // Each early return keeps the karats already held, so an unusable answer does not empty the
    // pickers. An empty array is a valid answer and does clear the list.
    if (!initAnswer || !initAnswer->is_object()) return;
    const auto it = initAnswer->find("gold_currencies");
    if (it == initAnswer->end() || !it->is_array()) return;
    QList<Json> karats;
    for (const Json& element : *it)
        if (element.is_object()) karats << element;
    _goldCurrencies = std::move(karats);
}

QList<CalibrationForm::KaratChoice> CalibrationForm::karatChoices() const {
    QList<KaratChoice> choices;
    for (const Json& karat : _goldCurrencies) {
        // A karat without a whole-number id cannot be stored on a row: it is not offered.
        const auto id = karatId(karat);
        if (!id) continue;
        choices << KaratChoice{*id, json::textAt(karat, "name_a")};
    }
    return choices;
}

// Only stores the data: the rows and the current cash box stay as they are until a later call asks
// for the default.
void CalibrationForm::setInitData(const InitSaleInvoiceData& data) { _initData = data; }

Decimal CalibrationForm::currencyPercentage(std::optional<qint64> id) const {
    if (!id) return 0;
    for (const Json& karat : _goldCurrencies) {
        // The id is known to hold a value here, so a karat without a whole-number id can never
        // match. With duplicate ids the first karat in the list wins.
        if (karatId(karat) != id) continue;
        return readNumber(json::textAt(karat, "percentage"));
    }
    return 0;
}

std::optional<qint64> CalibrationForm::defaultSalesSettingId() const {
    // The emptiness check must come before first(), which needs a non-empty list. An id that is
    // not a whole number also gives none.
    if (!_initData || _initData->salesSettings.isEmpty()) return std::nullopt;
    return numfmt::wholeNumber(_initData->salesSettings.first().id);
}

// ---- rows

QList<CalibrationForm::ControllerList*> CalibrationForm::_rowLists() {
    return {&weightControllers,   &defPercentageControllers,  &newWeightControllers,
            &newPercentageControllers, &feesControllers,      &vatControllers,
            &totalBeforeVatControllers, &vatValueControllers, &totalWithVatControllers};
}

// Leaves the form with zero rows and emits nothing; the callers append new rows and then emit
// rowsChanged themselves.
void CalibrationForm::_disposeRowControllers() {
    for (ControllerList* list : _rowLists()) {
        for (const Controller& c : *list) c->release();
        list->clear();
    }
    defCurrencyIds.clear();
    newCurrencyIds.clear();
}

// Adds exactly one entry to each of the eleven parallel lists, which keeps them equal in length.
// It neither computes nor signals, so callers can add several rows before the figures are worked
// out and listeners told.
void CalibrationForm::_appendRow(const QString& weight, const QString& defPct, const QString& newWeight,
                                 const QString& newPct, const QString& fees, const QString& vat,
                                 std::optional<qint64> defId, std::optional<qint64> newId) {
    weightControllers << makeController(weight);
    defPercentageControllers << makeController(defPct);
    newWeightControllers << makeController(newWeight);
    newPercentageControllers << makeController(newPct);
    feesControllers << makeController(fees);
    vatControllers << makeController(vat);
    // The three derived cells start blank and count as 0 in the totals until _computeRow() fills
    // them.
    totalBeforeVatControllers << makeController();
    vatValueControllers << makeController();
    totalWithVatControllers << makeController();
    defCurrencyIds << defId;
    newCurrencyIds << newId;
}

void CalibrationForm::populateEmpty(const QDate& today) {
    _disposeRowControllers();
    bondNumController->clear();
    bondDateController->setText(today.toString(QStringLiteral("yyyy/MM/dd")));
    customerNameController->clear();
    statementController->clear();
    kayedNumController->clear();
    paymentType = 1;
    parentAccountGuideId.reset();
    for (int slot = 0; slot < kPaymentSlots; ++slot) {
        paymentAmountControllers[slot]->clear();
        paymentReferenceControllers[slot]->clear();
    }
    extraPaymentSlots = 0;
    // Replaces the cubit's earlier choices with empty slots, no customer, cash and the default
    // cash box. Without init data the cash box is none.
    _initPaymentSelections({}, std::nullopt, {}, {}, defaultSalesSettingId(), false);
    _appendRow({}, {}, {}, {}, {}, QString::number(kDefaultVat), std::nullopt, std::nullopt);
    // A fresh form shows "0"; the first recalculation writes three decimals.
    for (const Controller& c : {invoiceTotalController, invoiceVatController, invoiceAmountController})
        c->setText(QStringLiteral("0"));
    // The signals come last, so a listener that reads the form sees the new header, payments and
    // rows together.
    emit headerChanged();
    emit paymentsChanged();
    emit rowsChanged();
}

void CalibrationForm::populateFromSales(const SaleList& rows) {
    // This guard precedes the cleanup, so an empty list leaves the current form intact, and it
    // makes first() below valid.
    if (rows.isEmpty()) return;
    _disposeRowControllers();
    // Header and payment values are taken from the first row alone; the other rows supply just
    // their weights, percentages, fees, VAT and karats.
    const Sale& first = rows.first();
    bondNumController->setText(first.bondNum);
    bondDateController->setText(first.bondDate);
    customerNameController->setText(first.clientName);
    statementController->setText(first.salesState);
    kayedNumController->setText(first.kayedNum);
    paymentType = numfmt::wholeNumber(first.paymentType);
    parentAccountGuideId = numfmt::wholeNumber(first.parentAccountGuideId);
    // These tables of pointers let one loop index the separately named slot fields: index 0 is
    // payment 1, index 4 is payment 5. They point into the first row, which stays alive for the
    // whole call.
    const std::array<const QString*, kPaymentSlots> amounts{&first.payment1Amount, &first.payment2Amount,
                                                            &first.payment3Amount, &first.payment4Amount,
                                                            &first.payment5Amount};
    const std::array<const QString*, kPaymentSlots> references{&first.payment1Reference, &first.payment2Reference,
                                                               &first.payment3Reference, &first.payment4Reference,
                                                               &first.payment5Reference};
    const std::array<const QString*, kPaymentSlots> methods{&first.payment1PaymentMethod, &first.payment2PaymentMethod,
                                                            &first.payment3PaymentMethod, &first.payment4PaymentMethod,
                                                            &first.payment5PaymentMethod};
    const std::array<const QString*, kPaymentSlots> accounts{&first.payment1AccountGuideId, &first.payment2AccountGuideId,
                                                             &first.payment3AccountGuideId, &first.payment4AccountGuideId,
                                                             &first.payment5AccountGuideId};
    const std::array<const QString*, kPaymentSlots> currencies{&first.payment1CurrencyId, &first.payment2CurrencyId,
                                                               &first.payment3CurrencyId, &first.payment4CurrencyId,
                                                               &first.payment5CurrencyId};
    Slots methodIds, accountIds, currencyIds;
    for (int slot = 0; slot < kPaymentSlots; ++slot) {
        paymentAmountControllers[slot]->setText(*amounts[slot]);
        paymentReferenceControllers[slot]->setText(*references[slot]);
        methodIds[slot] = numfmt::wholeNumber(*methods[slot]);
        accountIds[slot] = numfmt::wholeNumber(*accounts[slot]);
        currencyIds[slot] = numfmt::wholeNumber(*currencies[slot]);
    }
    // Filled slots are counted from their contents, so cards added on the previous invoice must
    // not carry over to this one.
    extraPaymentSlots = 0;
    std::optional<qint64> cashBox = numfmt::wholeNumber(first.paymentMethodSales);
    // A stored cash box that is not a whole number falls back to the default one, which may itself
    // be none.
    if (!cashBox) cashBox = defaultSalesSettingId();
    // Comparing an empty payment type with 2 gives false, so an invoice with no readable type is
    // selected as cash, while paymentType itself stays empty.
    _initPaymentSelections(methodIds, parentAccountGuideId, accountIds, currencyIds, cashBox, paymentType == 2);
    for (const Sale& row : rows)
        _appendRow(row.defWeight, row.defPercentage, row.newWeight, row.newPercentage, row.salary,
                   row.vat.isEmpty() ? QString::number(kDefaultVat) : row.vat, numfmt::wholeNumber(row.defCurrencyId),
                   numfmt::wholeNumber(row.newCurrencyId));
    // The stored new weights and totals are not shown: they are computed again from the row.
    for (int row = 0; row < rowCount(); ++row) _computeRow(row);
    recalcTotals();
    emit headerChanged();
    emit paymentsChanged();
    emit rowsChanged();
}

void CalibrationForm::addRow() {
    // No recalculation is needed: the new row's blank figures read as 0, so the totals stay the
    // same.
    _appendRow({}, {}, {}, {}, {}, QString::number(kDefaultVat), std::nullopt, std::nullopt);
    emit rowsChanged();
}

void CalibrationForm::removeRow(int row) {
    // The last remaining row is never removed, so an invoice with rows keeps at least one.
    if (rowCount() < 2 || row < 0 || row >= rowCount()) return;
    // The same index is taken from all nine controller lists and then from both id lists; skipping
    // one would shift the later rows against each other.
    for (ControllerList* list : _rowLists()) list->takeAt(row)->release();
    defCurrencyIds.removeAt(row);
    newCurrencyIds.removeAt(row);
    emit rowsChanged();
    recalcAll();
}

// new weight = weight x original percentage / new percentage (0 unless the new percentage is above
// 0); total before VAT = new weight x fees; VAT = VAT % / 100 x that; total = both. Each figure is
// computed from the unrounded ones before it and written with three decimals.
void CalibrationForm::_computeRow(int row) {
    const Decimal weight = readNumber(weightControllers[row]->text());
    const Decimal original = readNumber(defPercentageControllers[row]->text());
    const Decimal target = readNumber(newPercentageControllers[row]->text());
    const Decimal fees = readNumber(feesControllers[row]->text());
    // An emptied VAT field stays empty while the usual rate is used.
    const Decimal vat = readNumber(vatControllers[row]->text(), kDefaultVat);
    // For weight 12, original 875, new 750, fees 2 and VAT 15: new weight is 12 x 875 / 750 = 14,
    // before VAT 28, VAT 4.2 and total 32.2, written as 32.200. A blank new percentage reads as 0,
    // so this guard also prevents a division by zero and the row's figures all become 0.
    const Decimal newWeight = target > 0 ? weight * original / target : Decimal(0);
    const Decimal beforeVat = newWeight * fees;
    const Decimal vatValue = vat / 100 * beforeVat;
    const Decimal withVat = beforeVat + vatValue;
    newWeightControllers[row]->setText(writeNumber(newWeight));
    totalBeforeVatControllers[row]->setText(writeNumber(beforeVat));
    vatValueControllers[row]->setText(writeNumber(vatValue));
    totalWithVatControllers[row]->setText(writeNumber(withVat));
}

void CalibrationForm::recalcRow(int row) {
    // An index outside the rows is ignored before it can reach the lists, since _computeRow() does
    // no check of its own.
    if (row < 0 || row >= rowCount()) return;
    _computeRow(row);
    recalcTotals();
}

void CalibrationForm::recalcAll() {
    // All rows are computed before the totals are summed once, because the totals read the rows'
    // written texts.
    for (int row = 0; row < rowCount(); ++row) _computeRow(row);
    recalcTotals();
}

void CalibrationForm::recalcTotals() {
    Decimal total, vat, amount;
    for (int row = 0; row < rowCount(); ++row) {
        // Summing the written three-decimal texts makes the totals agree with the rows on show.
        // Two rows of 0.0004 are each written as 0.000 and add up to 0.000, although the unrounded
        // sum is 0.0008.
        total += readNumber(totalBeforeVatControllers[row]->text());
        vat += readNumber(vatValueControllers[row]->text());
        amount += readNumber(totalWithVatControllers[row]->text());
    }
    invoiceTotalController->setText(writeNumber(total));
    invoiceVatController->setText(writeNumber(vat));
    invoiceAmountController->setText(writeNumber(amount));
}

void CalibrationForm::chooseKarat(int row, Karat which, std::optional<qint64> id) {
    if (row < 0 || row >= rowCount()) return;
    (which == Karat::Original ? defCurrencyIds : newCurrencyIds)[row] = id;
    emit karatChanged(row);
    const ControllerList& percentages = which == Karat::Original ? defPercentageControllers : newPercentageControllers;
    // Choosing none, or an unknown karat, writes a percentage of 0. On the new side that makes the
    // new weight 0, and with it the row's fees and VAT amounts.
    percentages[row]->setText(numfmt::shortestReal(currencyPercentage(id)));
    recalcRow(row);
}

// ---- header choices

void CalibrationForm::choosePaymentType(qint64 value) {
    paymentType = value;
    emit headerChanged();
    // The form keeps the value as given, while the selection knows two kinds: 2 becomes credit and
    // anything else becomes cash.
    _selection.updatePaymentType(value == 2 ? PaymentType::Credit : PaymentType::Cash);
    _selection.updatePaymentMethodSales(defaultSalesSettingId());
}

void CalibrationForm::chooseCustomer(const std::optional<AccountGuide>& account) {
    // A picked account whose id is not a whole number counts as having no account, though its name
    // is still written below. Clearing the customer leaves the name text alone.
    parentAccountGuideId = account ? numfmt::wholeNumber(account->id) : std::nullopt;
    // The name the picker writes keeps the account: only typing drops it.
    if (account) customerNameController->setText(account->nameAOriginal);
    emit headerChanged();
    _selection.updateParentAccountGuideId(parentAccountGuideId);
}

void CalibrationForm::customerNameTyped() { parentAccountGuideId.reset(); }

// ---- payments

void CalibrationForm::_initPaymentSelections(const Slots& methods, std::optional<qint64> customer, const Slots& accounts,
                                             const Slots& currencies, std::optional<qint64> cashBox, bool credit) {
    // Builds a complete state and hands it over in one init call, so the slots, cash box and
    // customer are replaced together. The staff user is reset to none, since this form does not
    // set one.
    InitSaleSelectionState state;
    state.paymentType = credit ? PaymentType::Credit : PaymentType::Cash;
    state.paymentMethodSales = cashBox;
    state.parentAccountGuideId = customer;
    state.staffUserId = std::nullopt;
    state.definitionPaymentMethods = methods;
    state.paymentCurrencies = currencies;
    state.paymentAccountGuides = accounts;
    _selection.init(state);
}

int CalibrationForm::countPopulatedPayments() const {
    const auto& selection = *_selection.state();
    // Searching from the last slot down finds the highest filled one, and gaps below it count:
    // with only slot 3 filled the result is 3, so slots 1 and 2 are shown too. An amount of zero
    // does not fill a slot, but any reference text or choice does.
    for (int slot = kPaymentSlots - 1; slot >= 0; --slot) {
        const bool filled = numfmt::isNonZeroNumber(paymentAmountControllers[slot]->text().trimmed()) ||
                            !paymentReferenceControllers[slot]->text().trimmed().isEmpty() ||
                            selection.definitionPaymentMethods[slot] || selection.paymentCurrencies[slot] ||
                            selection.paymentAccountGuides[slot];
        if (filled) return slot + 1;
    }
    return 0;
}

int CalibrationForm::effectivePaymentCount(bool editable) const {
    const int populated = std::max(1, countPopulatedPayments());
    if (!editable) return populated;
    // With 3 populated and 1 added, 4 cards show; with 4 populated and 3 added, 7 is cut to the 5
    // slots that exist. A read-only form ignores the added cards.
    return std::clamp(populated + extraPaymentSlots, 1, kPaymentSlots);
}

// ---- body

Json CalibrationForm::buildPayload() const {
    // One copy of the selection serves every row and the outer body, so they all carry the same
    // cash box and payment choices.
    const InitSaleSelectionState selection = *_selection.state();
    Json rows = Json::array();
    for (int i = 0; i < rowCount(); ++i) {
        Json row = Json::object();
        // The bond, payment type, statement and payment slots are repeated on each row; only the
        // karats, weights, percentages, fees and amounts differ.
        row["bond_num"] = textOf(bondNumController);
        row["bond_date"] = textOf(bondDateController);
        row["def_branch"] = defBranch;
        row["def_currency_id"] = integerOrNull(defCurrencyIds[i]);
        // Amounts go out as the controllers' text, not as JSON numbers, which keeps the trailing
        // zeros of the computed figures.
        row["def_weight"] = textOf(weightControllers[i]);
        row["def_percentage"] = textOf(defPercentageControllers[i]);
        row["new_currency_id"] = integerOrNull(newCurrencyIds[i]);
        row["new_weight"] = textOf(newWeightControllers[i]);
        row["new_percentage"] = textOf(newPercentageControllers[i]);
        row["salary"] = textOf(feesControllers[i]);
        row["vat"] = textOf(vatControllers[i]);
        row["total_without_vat"] = textOf(totalBeforeVatControllers[i]);
        row["vat_value"] = textOf(vatValueControllers[i]);
        row["total_with_vat"] = textOf(totalWithVatControllers[i]);
        row["payment_type"] = integerOrNull(paymentType);
        row["sales_state"] = textOf(statementController);
        row["payment_method_sales"] = integerOrNull(selection.paymentMethodSales);
        writePaymentSlots(row, paymentAmountControllers, paymentReferenceControllers, selection);
        rows.push_back(std::move(row));
    }
    Json body = Json::object();
    body["val"] = std::move(rows);
    body["def_branch"] = defBranch;
    body["client_name"] = textOf(customerNameController);
    body["payment_type"] = integerOrNull(paymentType);
    body["payment_method"] = integerOrNull(selection.paymentMethodSales);
    // Read from the form rather than the selection, so a typed customer name goes out with a null
    // account.
    body["parent_account_guide_id"] = integerOrNull(parentAccountGuideId);
    body["kayed_num"] = textOf(kayedNumController);
    // Both kinds send the statement under both keys.
    body["selling_calibration_state"] = textOf(statementController);
    body["buying_calibration_state"] = textOf(statementController);
    return body;
}
