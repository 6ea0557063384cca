#pragma once
// The statistics card of the sales-family invoice form: the invoice's totals (total, discount as
// percentage and amount, VAT, net, amount), its gold statistics (weight per karat, pieces, 21- and
// 24-karat equivalents) and up to five payments, each with amount, reference, currency, payment
// method and account. Every figure is a text controller of the form; only the two discount fields,
// the payment fields and the payment choices can be edited.
//
// Narrow (isTablet false): two tabs, totals and payments, and only the selected tab's fields exist.
// Wide: a totals summary with live values beside the payments, or above them when stacked.
//
// Keyboard: the discount percentage (90000), the discount amount (90010), then each shown slot's
// amount and reference (slot x 10 + 100001, + 100002) in the screen's traversal group, then the
// "add payment" button; read-only fields and the pickers are not stops. The wheel never changes a
// field, a picker or the tab.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "data/models/init_sale_invoice_data.h"

class DropdownModel;
class InitSaleSelectionCubit;
class QLabel;
class QPushButton;
class QTabBar;
class QVBoxLayout;
class SaleCalculationCubit;
class SaleInvoiceData;
class SaleSettingCubit;
class SearchableDropdown;
class SectionCard;
class TextController;
class CustomFormInput;

class TotalsInvoiceBuilder : public QWidget {
    Q_OBJECT
public:
    static inline const QString kSectionKey = QStringLiteral("sales_totals");
    static constexpr int kPaymentSlots = 5;
    static constexpr double kDiscountPercentFocusOrder = 90000;
    static constexpr double kDiscountValueFocusOrder = 90010;
    static constexpr double kAddPaymentFocusOrder = 100050;  // after the last slot's reference (100042)

    // What the screen passes on every rebuild, in this order.
    struct Inputs {
        std::shared_ptr<SaleInvoiceData> saleInvoiceData;  // the controllers shown and edited
        InitSaleInvoiceData initSaleInvoiceData;           // currencies, method names and accounts offered
        bool readOnly = false;                             // view and delete modes
        bool isTablet = false;                             // totals and payments together; false: two tabs
        bool stacked = false;                              // wide form: payments below the totals
    };
    // The state holders the section reads and calls (the screen's route owns them).
    struct Cubits {
        SaleSettingCubit& settings;
        SaleCalculationCubit& calculation;
        InitSaleSelectionCubit& selection;
    };

    TotalsInvoiceBuilder(Inputs inputs, Cubits cubits, QWidget* parent = nullptr);
    ~TotalsInvoiceBuilder() override;

    // A new set of inputs from the screen. The cards only added by the user are dropped when the
    // form or its bond number differs from the one they were added for; while the form is read-only
    // they are hidden, and they come back when it is unlocked again (a refused store).
    void setInputs(Inputs inputs);
    const Inputs& inputs() const { return _inputs; }

    // Slot x 10 + 100000 + offset: offset 1 for the amount, 2 for the reference.
    static double _paymentFocusOrder(int slot, int offset) { return slot * 10 + 100000 + offset; }
    // The highest slot whose amount is a number other than zero, plus one; 0 when there is none.
    int _countPopulatedPayments() const;
    // The payment cards shown: the populated ones, plus (when editable) those the user added, at most five.
    int _effectivePaymentCount() const;
    int extraPaymentSlots() const { return _extraPaymentSlots; }
    QString lastBondNum() const { return _lastBondNum; }
    // What "sale.add_payment" does: one more card.
    void addPaymentSlot();

    bool isExpanded() const { return _expanded; }
    SectionCard* card() const { return _card; }
    // The phone form's tabs: 0 totals, 1 payments (nullptr in the wide form).
    QTabBar* tabBar() const { return _tabController; }
    int currentTab() const;
    void setCurrentTab(int index);

    // The models every picker of the same list shares.
    DropdownModel* currencyModel() const { return _currencyModel; }
    DropdownModel* payMethodModel() const { return _payMethodModel; }
    DropdownModel* accountModel() const { return _accountModel; }

    // The text shown for an account: its nameAOriginal, else its nameA.
    static QString accountName(const AccountGuide& account);

private:
    bool _expandedFromState() const;
    void _syncModels();
    void _rebuildBody();
    void _buildTabContent(bool animate);
    QWidget* _buildTotals();
    QWidget* _buildWideTotalsAndPayments();
    QWidget* _buildTotalsSummary();
    QWidget* _goldGrid();
    QWidget* _buildPayments();
    void _syncPaymentCards();
    QWidget* _buildPaymentCard(int slot);
    QWidget* _currenciesDropdown(int slot);
    QWidget* _payMethodsDropdown(int slot);
    QWidget* _accountGuidesDropdown(int slot);
    CustomFormInput* _discountField(bool percent, bool dense);
    CustomFormInput* _readOnlyField(const char* labelKey, TextController* controller);
    QLabel* _liveValue(TextController* controller, bool large = false);
    void _setEmptyTextIfZero(TextController* controller);
    void _retranslate();

    Inputs _inputs;
    Cubits _cubits;
    int _extraPaymentSlots = 0;
    QString _lastBondNum;
    bool _expanded = true;
    int _tab = 0;  // the phone form's selected tab, kept across rebuilds

    SectionCard* _card = nullptr;
    QWidget* _body = nullptr;            // the card's one child, rebuilt when the form's shape changes
    QTabBar* _tabController = nullptr;   // phone form only
    QWidget* _tabContent = nullptr;      // phone form: the selected tab's part
    QPointer<QWidget> _payments;         // the payments column or tab, while it exists
    QVBoxLayout* _paymentCards = nullptr;
    QPushButton* _addPayment = nullptr;
    DropdownModel* _currencyModel = nullptr;
    DropdownModel* _payMethodModel = nullptr;
    DropdownModel* _accountModel = nullptr;
    size_t _accountsSignature = 0;
    size_t _currenciesSignature = 0;
    QStringList _payMethods;
};
