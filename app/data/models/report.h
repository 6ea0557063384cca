#pragma once
// The stored reports of the service: a report definition (`ReportType`) with its sort, grouping,
// stored filter conditions and columns; the five condition slotList every report query carries; the
// accounts filter; one row of a report answer (`ReportHesab`) and an answer's rows and totals.
#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/json_text.h"

namespace json {
class Value;
}

// The accounts filter of the reports.
enum class KashfHesabAccountsFilter { lastLevel, onlySelectedMainAccounts };

namespace accounts_filter {
const QList<KashfHesabAccountsFilter>& values();
// The wire word: "last_level" or "only_selected_main_accounts".
QString value(KashfHesabAccountsFilter filter);
QString labelKey(KashfHesabAccountsFilter filter);
// The translated label in the current language.
QString label(KashfHesabAccountsFilter filter);
// "KashfHesabAccountsFilter.lastLevel", ...
QString textForm(KashfHesabAccountsFilter filter);
}  // namespace accounts_filter

// One condition slot: an ordered object with exactly "name_condition", "not", "operator", "value",
// "logic_condition" and "result".
using ReportCondition = Json;
using ReportConditions = QList<ReportCondition>;

// One report definition of the catalogue. Mutable: a column save rewrites the very object the screen
// holds, so every view over it sees the saved columns at once.
struct ReportType {
    QString id;
    QString name;
    QString type;
    QString whereConditions;
    QString orwhereConditions;
    QString sort;
    QString sortDirection;
    QString group;
    QStringList availableColumns;
    QStringList chosenColumns;
    QStringList availableColumnsValues;
    QStringList chosenColumnsValues;

    // Throws json::ReadError on a column list that is not a JSON text holding an array of texts.
    static ReportType fromJson(const json::Value& value);

    // Five slotList, made anew from the two stored sets on every call.
    ReportConditions reportConditions() const;
    // The stored sets as they were stored (array or object); an empty array when blank, "null" or not JSON.
    Json whereConditionsForSave() const { return _decodeConditionsForSave(whereConditions); }
    Json orwhereConditionsForSave() const { return _decodeConditionsForSave(orwhereConditions); }

    // The truthiness of a stored "not" (also read by the conditions sheet).
    static bool _truthy(const Json& x);
    static ReportCondition _emptyReportCondition();
    static QString _restoreConditionName(const Json& x);
    // Whether the operator held a "!", and the operator without any "!".
    static std::pair<bool, QString> _operatorData(const Json& x);
    static QString _logicValue(const Json& x, const QString& setWord);
    static bool _isEmptyStoredRow(const Json& row);
    static std::optional<ReportCondition> _conditionFromStoredRow(const Json& row, const QString& setWord);
    static std::vector<std::pair<int, Json>> _decodeIndexedConditions(const QString& text);
    static void _applyStoredConditions(ReportConditions& slotList, const QString& setWord, const QString& text);
    static Json _decodeConditionsForSave(const QString& text);
};
using ReportTypePtr = std::shared_ptr<ReportType>;
using ReportTypeList = QList<ReportTypePtr>;

struct InitReportData {
    ReportTypeList reportTypes;
    QList<KashfHesabAccountsFilter> accountsFilters{KashfHesabAccountsFilter::lastLevel,
                                                    KashfHesabAccountsFilter::onlySelectedMainAccounts};
};

// The row keys a report row keeps as fields, in field order: X(field, "key").
#define NUVAREL_REPORT_HESAB_KEYS(X)                                                                           \
    X(rowNum, "row_num") X(branchLogo, "branch_logo") X(branchNameAr, "branch_name_ar")                       \
    X(branchNameEn, "branch_name_en") X(branchAddressAr, "branch_address_ar")                                  \
    X(branchAddressEn, "branch_address_en") X(branchTaxNum, "branch_tax_num")                                  \
    X(branchCommercialNum, "branch_commercial_num") X(companyCommercialName, "company_commercial_name")        \
    X(companyCommercialNameEn, "company_commercial_name_en") X(branchPhone, "branch_phone")                    \
    X(hijriDateFrom, "hijri_date_from") X(hijriDateTo, "hijri_date_to") X(dateFrom, "date_from")               \
    X(dateTo, "date_to") X(printDate, "print_date") X(mainAccountName, "main_account_name")                    \
    X(accountTotalCode, "account_total_code") X(accountName, "account_name")                                   \
    X(costCenterName, "cost_center_name") X(accountPhoneNumber, "account_phone_number")                        \
    X(workPhone2, "work_phone2") X(mobilePhone1, "mobile_phone1") X(mobilePhone2, "mobile_phone2")             \
    X(accountTaxNumber, "account_tax_number") X(kayedNumOrRefNum, "kayed_num_or_ref_num")                      \
    X(kayedNumOrRefSecondPartCode, "kayed_num_or_ref_second_part_code") X(kayedNum, "kayed_num")               \
    X(kayedDate, "kayed_date") X(kayedState, "kayed_state") X(state, "state") X(kayedType, "kayed_type")       \
    X(refNum, "ref_num") X(sanadAge, "sanad_age") X(user, "user") X(staff, "staff") X(system, "system")       \
    X(ryalCredit, "ryal_credit") X(ryalDebit, "ryal_debit") X(gold18Credit, "gold_18_credit")                  \
    X(gold18Debit, "gold_18_debit") X(gold21Credit, "gold_21_credit") X(gold21Debit, "gold_21_debit")          \
    X(gold22Credit, "gold_22_credit") X(gold22Debit, "gold_22_debit") X(gold24Credit, "gold_24_credit")        \
    X(gold24Debit, "gold_24_debit") X(ryalBalance, "ryal_balance")                                             \
    X(realBalanceMofaqat, "real_balance_mofaqat")                                                              \
    X(goldBalanceCalibratedIn21Mofaqat, "gold_balance_calibrated_in_21_mofaqat")                               \
    X(goldBalanceCalibratedIn24Mofaqat, "gold_balance_calibrated_in_24_mofaqat")                               \
    X(gold18Balance, "gold_18_balance") X(gold21Balance, "gold_21_balance") X(gold22Balance, "gold_22_balance") \
    X(gold24Balance, "gold_24_balance") X(finalDebitRyal, "final_debit_ryal")                                  \
    X(finalDebitGoldCalibratedIn21, "final_debit_gold_calibrated_in_21")                                       \
    X(finalDebitGoldCalibratedIn24, "final_debit_gold_calibrated_in_24")                                       \
    X(finalDebitEvaluatedInRyal, "final_debit_evaluated_in_ryal") X(finalCreditRyal, "final_credit_ryal")      \
    X(finalCreditGoldCalibratedIn21, "final_credit_gold_calibrated_in_21")                                     \
    X(finalCreditGoldCalibratedIn24, "final_credit_gold_calibrated_in_24")                                     \
    X(finalCreditEvaluatedInRyal, "final_credit_evaluated_in_ryal")                                            \
    X(debitBalanceEvaluatedInRyal, "debit_balance_evaluated_in_ryal")                                          \
    X(creditBalanceEvaluatedInRyal, "credit_balance_evaluated_in_ryal")                                        \
    X(balanceEvaluatedInRyal, "balance_evaluated_in_ryal")                                                     \
    X(goldDebitCalibratedIn21, "gold_debit_calibrated_in_21")                                                  \
    X(goldCreditCalibratedIn21, "gold_credit_calibrated_in_21")                                                \
    X(goldBalanceCalibratedIn21, "gold_balance_calibrated_in_21")                                              \
    X(goldDebitCalibratedIn24, "gold_debit_calibrated_in_24")                                                  \
    X(goldCreditCalibratedIn24, "gold_credit_calibrated_in_24")                                                \
    X(goldBalanceCalibratedIn24, "gold_balance_calibrated_in_24")                                              \
    X(lastSalesInvoiceDate, "last_sales_invoice_date") X(lastSanadKabdDate, "last_sanad_kabd_date")            \
    X(lastPurchasesInvoiceDate, "last_purchases_invoice_date") X(lastSanadSarfDate, "last_sanad_sarf_date")    \
    X(latestDebitTransactionDate, "latest_debit_transaction_date")                                             \
    X(latestDebitTransactionAmount, "latest_debit_transaction_amount")                                         \
    X(latestDebitTransactionType, "latest_debit_transaction_type")                                             \
    X(latestDebitTransactionCurrency, "latest_debit_transaction_currency")                                     \
    X(latestCreditTransactionDate, "latest_credit_transaction_date")                                           \
    X(latestCreditTransactionAmount, "latest_credit_transaction_amount")                                       \
    X(latestCreditTransactionType, "latest_credit_transaction_type")                                           \
    X(latestCreditTransactionCurrency, "latest_credit_transaction_currency")                                   \
    X(debitAge15DaysRyal, "debit_age_15_days_ryal")                                                            \
    X(debitAge15DaysCalibratedIn21, "debit_age_15_days_calibrated_in_21")                                      \
    X(debitAge30DaysRyal, "debit_age_30_days_ryal")                                                            \
    X(debitAge30DaysCalibratedIn21, "debit_age_30_days_calibrated_in_21")                                      \
    X(debitAge45DaysRyal, "debit_age_45_days_ryal")                                                            \
    X(debitAge45DaysCalibratedIn21, "debit_age_45_days_calibrated_in_21")                                      \
    X(debitAge2MonthsRyal, "debit_age_2_months_ryal")                                                          \
    X(debitAge2MonthsCalibratedIn21, "debit_age_2_months_calibrated_in_21")                                    \
    X(debitAge3MonthsRyal, "debit_age_3_months_ryal")                                                          \
    X(debitAge3MonthsCalibratedIn21, "debit_age_3_months_calibrated_in_21")                                    \
    X(debitAge4MonthsRyal, "debit_age_4_months_ryal")                                                          \
    X(debitAge4MonthsCalibratedIn21, "debit_age_4_months_calibrated_in_21")                                    \
    X(debitAgeGreaterThan4MonthsRyal, "debit_age_greater_than_4_months_ryal")                                  \
    X(debitAgeGreaterThan4MonthsCalibratedIn21, "debit_age_greater_than_4_months_calibrated_in_21")            \
    X(debitAge15DaysCalibratedIn24, "debit_age_15_days_calibrated_in_24")                                      \
    X(debitAge30DaysCalibratedIn24, "debit_age_30_days_calibrated_in_24")                                      \
    X(debitAge45DaysCalibratedIn24, "debit_age_45_days_calibrated_in_24")                                      \
    X(debitAge2MonthsCalibratedIn24, "debit_age_2_months_calibrated_in_24")                                    \
    X(debitAge3MonthsCalibratedIn24, "debit_age_3_months_calibrated_in_24")                                    \
    X(debitAge4MonthsCalibratedIn24, "debit_age_4_months_calibrated_in_24")                                    \
    X(debitAgeGreaterThan4MonthsCalibratedIn24, "debit_age_greater_than_4_months_calibrated_in_24")            \
    X(month, "month") X(silver1000Credit, "silver_1000_credit") X(silver1000Debit, "silver_1000_debit")        \
    X(silver925Credit, "silver_925_credit") X(silver925Debit, "silver_925_debit")                              \
    X(silver1000Balance, "silver_1000_balance") X(silver925Balance, "silver_925_balance")                      \
    X(silverDebitCalibratedIn1000, "silver_debit_calibrated_in_1000")                                          \
    X(silverCreditCalibratedIn1000, "silver_credit_calibrated_in_1000")                                        \
    X(silverBalanceCalibratedIn1000, "silver_balance_calibrated_in_1000")                                      \
    X(silverDebitCalibratedIn925, "silver_debit_calibrated_in_925")                                            \
    X(silverCreditCalibratedIn925, "silver_credit_calibrated_in_925")                                          \
    X(silverBalanceCalibratedIn925, "silver_balance_calibrated_in_925")                                        \
    X(finalDebitSilverCalibratedIn925, "final_debit_silver_calibrated_in_925")                                 \
    X(finalDebitSilverCalibratedIn1000, "final_debit_silver_calibrated_in_1000")                               \
    X(finalCreditSilverCalibratedIn925, "final_credit_silver_calibrated_in_925")                               \
    X(finalCreditSilverCalibratedIn1000, "final_credit_silver_calibrated_in_1000")                             \
    X(totalCredit, "total_credit") X(totalDebit, "total_debit") X(debitMinusCredit, "debit_minus_credit")      \
    X(finalDebit, "final_debit") X(finalCredit, "final_credit") X(credit, "credit") X(debit, "debit")          \
    X(currency, "currency") X(correspondingAccountName, "corresponding_account_name")                          \
    X(correspondingAccountTotalCode, "corresponding_account_total_code") X(quarter, "quarter")                 \
    X(refType, "ref_type")

struct ReportRowsData;

// One row of a report answer (the totals row too): the text form of each kept key, "" when absent
// or null, and the whole row in its key order for the columns the client keeps no field for.
//
// A row keeps no texts: it holds where each of its values lies in the answer's bytes, which the rows
// of one answer share, and builds the text of a value when it is asked for (a cell painted, copied,
// printed or compared). The rows of an answer that repeat their keys in one order share one list of
// keys. A row is as cheap to copy as a pointer.
class ReportHesab {
public:
    enum class Field : int {
#define NUVAREL_REPORT_FIELD_ENUM(field, key) field,
        NUVAREL_REPORT_HESAB_KEYS(NUVAREL_REPORT_FIELD_ENUM)
#undef NUVAREL_REPORT_FIELD_ENUM
            Count
    };
    static constexpr int FieldCount = int(Field::Count);
    // The row's keys, in field order.
    static const std::array<QString, FieldCount>& keys();
    // The field of a row key, or none (exact comparison).
    static std::optional<Field> fieldOf(const QString& key);

    // A row of its own: keeps a copy of the row's bytes.
    static ReportHesab fromJson(const json::Value& value);

    // Reads the rows of one answer (and its totals) as places in the answer's bytes, which they share.
    class AnswerReader {
    public:
        // utf8: the answer being read, with the reader's room after it (json::makeReadingRoom), so that
        // a json::Document reads it where it lies.
        explicit AnswerReader(const QByteArray& utf8);
        ~AnswerReader();
        AnswerReader(const AnswerReader&) = delete;
        AnswerReader& operator=(const AnswerReader&) = delete;
        // One row object of that answer; throws json::ReadError unless value is an object.
        ReportHesab row(const json::Value& value);

    private:
        struct State;
        QExplicitlySharedDataPointer<ReportRowsData> _data;
        std::unique_ptr<State> _state;
        bool _sized = false;
    };

    ReportHesab();
    ~ReportHesab();
    ReportHesab(const ReportHesab&);
    ReportHesab(ReportHesab&&) noexcept;
    ReportHesab& operator=(const ReportHesab&);
    ReportHesab& operator=(ReportHesab&&) noexcept;

    // The text of a field, "" when the row lacks its key or holds null there.
    QString field(Field f) const;
#define NUVAREL_REPORT_FIELD_GETTER(name, key) \
    QString name() const { return field(Field::name); }
    NUVAREL_REPORT_HESAB_KEYS(NUVAREL_REPORT_FIELD_GETTER)
#undef NUVAREL_REPORT_FIELD_GETTER

    // The whole row as it came: each key with its value's text form, in the row's order.
    QList<std::pair<QString, QString>> rawJson() const;
    // The text form of the row's value under key (its last occurrence), "" when absent or null.
    QString rawText(const QString& key) const;

private:
    QString textAt(quint32 position) const;
    // The answer's bytes and the places of its rows' values; null for an empty row.
    QExplicitlySharedDataPointer<ReportRowsData> _data;
    quint32 _first = 0;  // the place of the row's first value
    quint32 _shape = 0;  // the row's list of keys
};
Q_DECLARE_TYPEINFO(ReportHesab, Q_RELOCATABLE_TYPE);

// The text of one column of a row: three column keys are spelled differently from the row keys
// that hold them ("work_phone_2", "mobile_phone_1", "mobile_phone_2"); other kept keys give their
// field; any other key reads the whole row. Never translated or formatted.
QString getReportFieldValue(const ReportHesab& row, const QString& key);

struct ReportData {
    QList<ReportHesab> reportHesabs;
    ReportHesab totals;
};

Q_DECLARE_METATYPE(ReportTypePtr)
Q_DECLARE_METATYPE(ReportTypeList)
Q_DECLARE_METATYPE(ReportHesab)
Q_DECLARE_METATYPE(QList<ReportHesab>)
