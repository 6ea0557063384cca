/*
 * Turns the server's voucher rows into an editable model and back into the body that is sent. Rows
 * are read one by one with fromJson, and the model then builds one set of header controllers from
 * the first row plus a money and a statement controller for each row. The id getters supply the
 * starting choices from the same rows. toSanads joins the typed texts and the chosen ids again by
 * row index, so the row, controller and id lists must stay in the same order.
 */
#include "data/models/sanad.h"

#include <QDate>
#include <string_view>

#include "core/number_format.h"

Sanad Sanad::fromJson(const json::Value& json, SanadType type) {
    if (!json.isObject()) throw json::ReadError("a voucher row must be an object");
    Sanad s;
    // Made once before the loop because the key of the header statement depends on the voucher
    // kind. It is a different key from "state", which holds the row's own statement.
    const std::string stateKey = sanad_type::stateKey(type).toStdString();
    json.forEachField([&](std::string_view key, const json::Value& value) {
        // Stays null for a key that is not listed, and then nothing is written.
        QString* field = nullptr;
        if (key == "money") field = &s.money;
        else if (key == "branch_code_id") field = &s.branchCodeId;
        else if (key == "parent_account_guide_id") field = &s.parentAccountGuideId;
        else if (key == "account_guide_id") field = &s.accountGuideId;
        else if (key == "kayed_num") field = &s.kayedNum;
        else if (key == "bond_num") field = &s.bondNum;
        else if (key == "bond_date") field = &s.bondDate;
        else if (key == stateKey) field = &s.sanadState;
        else if (key == "state") field = &s.state;
        else if (key == "customer_phone") field = &s.customerPhone;
        else if (key == "currency_id") field = &s.currencyId;
        else if (key == "payment_method_id") field = &s.paymentMethodId;
        else if (key == "bank_id") field = &s.bankId;
        else if (key == "opposite_sanad_num") field = &s.oppositeSanadNum;
        else if (key == "related_branch_id") field = &s.relatedBranchId;
        if (field) *field = value.text();
    });
    return s;
}

Sanad Sanad::empty(std::optional<qint64> branchCodeId) {
    Sanad s;
    // QDate writes ASCII digits whatever the system locale.
    s.bondDate = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    // Without a branch the text stays empty, which toSanads would send as an empty branch, not as
    // "null".
    if (branchCodeId) s.branchCodeId = QString::number(*branchCodeId);
    return s;
}

TextControllerPtr SanadInvoiceData::makeController(const QString& text) { return std::make_shared<TextController>(text); }

std::shared_ptr<SanadInvoiceData> SanadInvoiceData::fromSanads(SanadList sanads) {
    return std::make_shared<SanadInvoiceData>(std::move(sanads));
}

SanadInvoiceData::SanadInvoiceData(SanadList rows) : sanads(std::move(rows)) {
    // Reads the member, not the parameter, whose contents have just been moved away. Controllers
    // are added in row order, so index i means the same row in all three lists.
    for (const Sanad& row : sanads) {
        moneyControllers << makeController(row.money);
        stateControllers << makeController(row.state);
    }
    // first() must not be called on an empty list, so a blank row stands in and the header
    // controllers start with empty texts.
    const Sanad first = sanads.isEmpty() ? Sanad{} : sanads.first();
    bondNumController = makeController(first.bondNum);
    bondDateController = makeController(first.bondDate);
    customerPhoneController = makeController(first.customerPhone);
    statementController = makeController(first.sanadState);
    oppositeSanadNumController = makeController(first.oppositeSanadNum);
}

// An owner may already have called dispose; the flag checked there makes this second call
// harmless.
SanadInvoiceData::~SanadInvoiceData() { dispose(); }

namespace {
// Gives "" for a null pointer, which is what value(i) returns when a controller list is shorter
// than the rows.
std::string fieldText(const TextControllerPtr& c) { return json::utf8(c ? c->text() : QString()); }
// An index past the end counts as no choice. With bank ids holding only 5 and three rows, the rows
// get "5", "null" and "null".
std::string idText(const IdList& list, qsizetype i) {
    if (i < 0 || i >= list.size() || !list[i]) return "null";
    return std::to_string(*list[i]);
}
// Takes the column as a pointer to member, so one loop serves all four getters. A text that gives
// no id still adds an entry: "30", "" and "7" become 30, none and 7, which keeps positions equal
// to row numbers.
IdList idsOf(const SanadList& rows, QString Sanad::*field) {
    IdList ids;
    ids.reserve(rows.size());
    for (const Sanad& row : rows) ids << numfmt::wholeNumber(row.*field);
    return ids;
}
}  // namespace

Json SanadInvoiceData::toSanads(const SanadSelectionState& selection, SanadType type) const {
    // Branch and entry number come from the first loaded row because no controller or selection
    // holds them; changing them on later rows has no effect on the body.
    const Sanad first = sanads.isEmpty() ? Sanad{} : sanads.first();
    const std::string branch = json::utf8(first.branchCodeId);
    const std::string stateKey = sanad_type::stateKey(type).toStdString();
    Json rows = Json::array();
    // The row count comes from sanads alone. Surplus controllers or ids are ignored, and with no
    // rows "val" is an empty array.
    for (qsizetype i = 0; i < sanads.size(); ++i) {
        Json row = Json::object();
        row["bond_num"] = fieldText(bondNumController);
        row["bond_date"] = fieldText(bondDateController);
        row["sales_state"] = fieldText(statementController);
        row["money"] = fieldText(moneyControllers.value(i));
        // The header statement goes out twice on each row, under "sales_state" and under the key
        // of the voucher kind.
        row[stateKey] = fieldText(statementController);
        row["state"] = fieldText(stateControllers.value(i));
        row["customer_phone"] = fieldText(customerPhoneController);
        row["currency_id"] = idText(selection.currencyIds, i);
        row["account_guide_id"] = idText(selection.accountGuideIds, i);
        // Entry 0 on purpose, not i: the first row's account is the main account of the whole
        // voucher, so each row repeats it.
        row["parent_account_guide_id"] = idText(selection.accountGuideIds, 0);
        row["bank_id"] = idText(selection.bankIds, i);
        row["payment_method_id"] = idText(selection.definitionPaymentMethods, i);
        row["opposite_sanad_num"] = fieldText(oppositeSanadNumController);
        row["branch_id"] = branch;
        row["related_branch_id"] = branch;
        row["cost_center_id_1"] = "-1";
        rows.push_back(std::move(row));
    }
    Json body = Json::object();
    body["val"] = std::move(rows);
    body["def_branch"] = branch;
    body["kayed_num"] = json::utf8(first.kayedNum);
    body["related_branch_id"] = branch;
    body["customer_phone"] = fieldText(customerPhoneController);
    return body;
}

void SanadInvoiceData::dispose() {
    if (_disposed) return;
    // Set before the releases, so a call that comes back here while they run returns at once.
    _disposed = true;
    for (const TextControllerPtr& c : {bondNumController, bondDateController, customerPhoneController,
                                       statementController, oppositeSanadNumController})
        if (c) c->release();
    for (const TextControllerPtr& c : moneyControllers) c->release();
    for (const TextControllerPtr& c : stateControllers) c->release();
}

IdList SanadInvoiceData::allCurrencyIds() const { return idsOf(sanads, &Sanad::currencyId); }
IdList SanadInvoiceData::allBankIds() const { return idsOf(sanads, &Sanad::bankId); }
IdList SanadInvoiceData::allAccountGuideIds() const { return idsOf(sanads, &Sanad::accountGuideId); }
IdList SanadInvoiceData::allDefinitionPaymentMethods() const { return idsOf(sanads, &Sanad::paymentMethodId); }
