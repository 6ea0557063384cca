#pragma once
// The form of a calibration invoice (buying or selling): gold of one karat converted to another.
// Each row takes a weight of an original karat, works out the weight of the same gold at a new
// karat (weight x original percentage / new percentage) and charges fees per gram of the new
// weight plus VAT. The form holds the karat list, the header, the rows, the totals and the five
// payment slots as text controllers, does the row and invoice arithmetic in exact decimals, and
// builds the store and update body. It includes no widget: the screen's sections bind to its
// controllers, and a keystroke recomputes its row and the totals without rebuilding anything.
//
// The payment method, currency and account of each slot, the cash box, the payment type and the
// customer's account are also kept in the route's InitSaleSelectionCubit, which the form updates.
#include <QDate>
#include <QList>
#include <QObject>
#include <array>
#include <optional>

#include "core/decimal.h"
#include "data/models/init_sale_invoice_data.h"
#include "data/models/sale.h"
#include "platform/json_text.h"
#include "platform/text_controller.h"

class InitSaleSelectionCubit;
struct AccountGuide;

class CalibrationForm : public QObject {
    Q_OBJECT
public:
    using Controller = std::shared_ptr<TextController>;
    using ControllerList = QList<Controller>;
    using KaratIds = QList<std::optional<qint64>>;
    static constexpr int kPaymentSlots = 5;
    static constexpr int kDefaultVat = 15;

    // Which karat of a row a picker chooses.
    enum class Karat { Original, New };

    explicit CalibrationForm(InitSaleSelectionCubit& selection, QObject* parent = nullptr);
    // Releases every controller the form still holds.
    ~CalibrationForm() override;

    // ---- karats and init data
    // Replaced only when the init answer's "gold_currencies" is a list; each object element is kept.
    void replaceGoldCurrencies(const std::optional<Json>& initAnswer);
    const QList<Json>& goldCurrencies() const { return _goldCurrencies; }
    // The karats a picker can offer: those whose "id" is a whole number, in order, with their "name_a".
    struct KaratChoice {
        qint64 id;
        QString name;
    };
    QList<KaratChoice> karatChoices() const;
    // The init data once received (initLoaded); before that every list counts as empty.
    void setInitData(const InitSaleInvoiceData& data);
    bool initLoaded() const { return _initData.has_value(); }
    const InitSaleInvoiceData* initData() const { return _initData ? &*_initData : nullptr; }

    // ---- header
    Controller bondNumController;
    Controller bondDateController;
    Controller customerNameController;
    Controller statementController;
    Controller kayedNumController;
    std::optional<qint64> paymentType;           // 1 cash, 2 credit
    std::optional<qint64> parentAccountGuideId;  // the customer's account
    qint64 defBranch = 0;

    // ---- rows: eleven parallel lists of equal length
    ControllerList weightControllers;
    ControllerList defPercentageControllers;
    ControllerList newWeightControllers;
    ControllerList newPercentageControllers;
    ControllerList feesControllers;
    ControllerList vatControllers;
    ControllerList totalBeforeVatControllers;
    ControllerList vatValueControllers;
    ControllerList totalWithVatControllers;
    KaratIds defCurrencyIds;
    KaratIds newCurrencyIds;
    int rowCount() const { return int(weightControllers.size()); }

    // ---- totals
    Controller invoiceTotalController;   // sum of the totals before VAT
    Controller invoiceVatController;     // sum of the VAT amounts
    Controller invoiceAmountController;  // sum of the totals with VAT

    // ---- payments, slot 1 first
    std::array<Controller, kPaymentSlots> paymentAmountControllers;
    std::array<Controller, kPaymentSlots> paymentReferenceControllers;
    int extraPaymentSlots = 0;  // cards the user added beyond the filled ones

    // ---- operations
    // A new invoice: one blank row, today's date, cash, no customer, the default cash box.
    void populateEmpty(const QDate& today = QDate::currentDate());
    // The rows of a loaded invoice (nothing changes for none); the figures are then recomputed.
    void populateFromSales(const SaleList& rows);
    void addRow();
    // Removes a row when two or more exist, then recomputes.
    void removeRow(int row);
    // Recomputes one row, then the totals.
    void recalcRow(int row);
    void recalcAll();
    // The three totals: sums of the rows' written figures.
    void recalcTotals();
    // A karat picked on a row: its id, its percentage in the hidden field, then the row recomputed.
    void chooseKarat(int row, Karat which, std::optional<qint64> id);
    // The karat's percentage; 0 for none, an unknown karat or one without a percentage.
    Decimal currencyPercentage(std::optional<qint64> id) const;
    // The first cash box of the init data, or none.
    std::optional<qint64> defaultSalesSettingId() const;

    // The payment type picked: the selection follows, and the cash box returns to the default one.
    void choosePaymentType(qint64 value);
    // The customer picked (or cleared with none): its account and, when picked, its name.
    void chooseCustomer(const std::optional<AccountGuide>& account);
    // The user typed in the customer name: a typed name is a customer without an account.
    void customerNameTyped();

    // The highest payment slot that holds anything (amount, reference or a choice), 0 when none.
    int countPopulatedPayments() const;
    // The payment cards shown: at least one; when editable also the added ones, at most five.
    int effectivePaymentCount(bool editable) const;

    // The store and update body.
    Json buildPayload() const;

    // Number reading and writing of the arithmetic: a text that is empty or not a number gives the
    // fallback; results are written with exactly three decimals.
    static Decimal readNumber(const QString& text, Decimal fallback = 0);
    static QString writeNumber(const Decimal& value);

signals:
    // Rows were added, removed or replaced (their controllers are new): row widgets are rebuilt.
    void rowsChanged();
    // A karat id of a row changed.
    void karatChanged(int row);
    // The payment type or the customer's account changed.
    void headerChanged();
    // Slots were added, or the payments were replaced.
    void paymentsChanged();

private:
    void _initPaymentSelections(const std::array<std::optional<qint64>, kPaymentSlots>& methods,
                                std::optional<qint64> customer,
                                const std::array<std::optional<qint64>, kPaymentSlots>& accounts,
                                const std::array<std::optional<qint64>, kPaymentSlots>& currencies,
                                std::optional<qint64> cashBox, bool credit);
    void _disposeRowControllers();
    void _appendRow(const QString& weight, const QString& defPct, const QString& newWeight, const QString& newPct,
                    const QString& fees, const QString& vat, std::optional<qint64> defId, std::optional<qint64> newId);
    void _computeRow(int row);
    QList<ControllerList*> _rowLists();

    InitSaleSelectionCubit& _selection;
    QList<Json> _goldCurrencies;
    std::optional<InitSaleInvoiceData> _initData;
};
