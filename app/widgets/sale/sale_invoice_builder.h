#pragma once
// The upper part of the sales-family invoice form: the invoice-information card (voucher number,
// date, invoice type and status, branch, seller), the customer-information card (the account
// picked from a searchable list, quick add, name, phone, tax or identity number, statement) and
// the items card, placed and wired to its section flag.
//
// The section edits the header controllers of the form on screen in place and records every
// choice that is not a text in InitSaleSelectionCubit; the cards' expanded flags live in
// SaleSettingCubit. Typing in the name drops the picked account (the invoice then carries a free
// customer name); picking or quick-adding an account writes its name.
#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "data/models/account_guide.h"
#include "enum/invoice.h"

class CustomDatePicker;
class CustomFormInput;
class DropdownModel;
class FocusNode;
class InitSaleSelectionCubit;
class QLabel;
class QToolButton;
class SaleInvoiceData;
class SaleSettingCubit;
class SearchableDropdown;
class SectionCard;
struct InitSaleInvoiceData;

// What the items card is given when the section makes it.
struct ProductsSectionArgs {
    InitSaleInvoiceData& initSaleInvoiceData;
    SaleInvoiceData& saleInvoiceData;
    bool readOnly;
    bool isPurchase;
    bool expanded;
    std::function<void()> onToggle;
    bool isWide;
};
// The items card as made by its owner: the widget, and how to show a new expanded flag.
struct ProductsSection {
    QWidget* widget = nullptr;
    std::function<void(bool expanded)> setExpanded;
};
using ProductsSectionFactory = std::function<ProductsSection(const ProductsSectionArgs&)>;

struct SaleInvoiceBuilderOptions {
    bool readOnly = false;    // viewing only: every control locked
    bool isAddMode = false;   // a new invoice: the voucher number is left out
    bool isPurchase = false;  // supplier labels and the supplier quick add
    bool isWide = false;
    bool isTablet = false;
};

class SaleInvoiceBuilder : public QWidget {
    Q_OBJECT
public:
    static inline const QString kInvoiceInfoKey = QStringLiteral("sales_invoice_info");
    static inline const QString kCustomerInfoKey = QStringLiteral("sales_customer_info");
    static inline const QString kProductsInfoKey = QStringLiteral("sales_products_info");
    static constexpr int kFilterDebounceMs = 300;

    // products: makes the items card (none: the section shows the first two cards only). The form
    // and the init data must outlive the section or be replaced through setForm first.
    SaleInvoiceBuilder(SaleInvoiceData& saleInvoiceData, InitSaleInvoiceData& initSaleInvoiceData,
                       InitSaleSelectionCubit& selection, SaleSettingCubit& settings,
                       SaleInvoiceBuilderOptions options, ProductsSectionFactory products = {},
                       QWidget* parent = nullptr);
    ~SaleInvoiceBuilder() override;

    // The screen shows another form or changes mode or size: the cards are built again.
    void setForm(SaleInvoiceData& saleInvoiceData);
    void setOptions(const SaleInvoiceBuilderOptions& options);
    const SaleInvoiceBuilderOptions& options() const { return _options; }

    // The branch of the form on screen (its first row), none when that is not a whole number.
    std::optional<qint64> branchId() const;
    bool taxIdError() const { return _taxIdError; }
    // True while the invoice and customer cards stand side by side.
    bool isSideBySide() const { return _sideBySide; }

    SectionCard* invoiceCard() const { return _invoiceCard; }
    SectionCard* customerCard() const { return _customerCard; }
    QWidget* productsCard() const { return _products.widget; }
    // nullptr in add mode
    CustomFormInput* voucherNumberField() const { return _voucherNumber; }
    CustomDatePicker* datePicker() const { return _date; }
    SearchableDropdown* paymentTypePicker() const { return _paymentTypePicker; }
    SearchableDropdown* salesSettingPicker() const { return _salesSettingPicker; }
    SearchableDropdown* branchPicker() const { return _branchPicker; }
    SearchableDropdown* staffPicker() const { return _staffPicker; }
    SearchableDropdown* clientCodePicker() const { return _clientCodePicker; }
    QToolButton* addCustomerButton() const { return _addCustomerButton; }
    CustomFormInput* clientNameField() const { return _clientName; }
    CustomFormInput* phoneField() const { return _phone; }
    CustomFormInput* taxField() const { return _tax; }
    QLabel* taxHint() const { return _taxHint; }
    CustomFormInput* statementField() const { return _statement; }
    FocusNode* clientCodeFocusNode() const { return _clientCodeFocusNode; }

    // The quick-add button: opens the quick-add page for the form's branch (nothing without one)
    // and takes the new account. Gives the page's answer (none at once without a branch).
    QFuture<std::optional<AccountGuide>> onAddCustomer();

private:
    bool _isExpanded(const QString& key) const;
    void _toggle(const QString& key);
    void _fillModels();
    void _fillSalesSettings();
    void _fillAccounts();
    void _build();
    void _syncSelection();
    void _takeAccount(const AccountGuide& account);
    void _onPaymentTypePicked(const QString& key);

    QWidget* _buildInvoiceInfoSection();
    QWidget* _buildCustomerInfoSection();
    QWidget* _customerFieldsMobile();
    QWidget* _customerFieldsWide();
    CustomFormInput* _statementFieldWidget();
    QWidget* _taxFieldWidget();
    CustomFormInput* _phoneFieldWidget();
    CustomFormInput* _clientNameFieldWidget();
    QWidget* _clientCodeFieldWidget();
    QToolButton* _addCustomerButtonWidget();
    QWidget* paymentTypesInvoice();
    QWidget* salesSettingsInvoice();
    QWidget* branchesInvoice();
    QWidget* staffInvoice();
    QWidget* clientCodeInvoice();

    SaleInvoiceData* _form;
    InitSaleInvoiceData& _init;
    InitSaleSelectionCubit& _selection;
    SaleSettingCubit& _settings;
    SaleInvoiceBuilderOptions _options;
    ProductsSectionFactory _productsFactory;
    ProductsSection _products;
    bool _productsExpanded = true;  // the flag the items card shows

    bool _taxIdError = false;
    bool _sideBySide = false;
    std::optional<PaymentType> _shownPaymentType;  // the type the status texts were made for
    FocusNode* _clientCodeFocusNode = nullptr;

    DropdownModel* _paymentTypes = nullptr;
    DropdownModel* _salesSettings = nullptr;
    DropdownModel* _branches = nullptr;
    DropdownModel* _staff = nullptr;
    DropdownModel* _accounts = nullptr;

    QWidget* _content = nullptr;
    SectionCard* _invoiceCard = nullptr;
    SectionCard* _customerCard = nullptr;
    CustomFormInput* _voucherNumber = nullptr;
    CustomDatePicker* _date = nullptr;
    SearchableDropdown* _paymentTypePicker = nullptr;
    SearchableDropdown* _salesSettingPicker = nullptr;
    SearchableDropdown* _branchPicker = nullptr;
    SearchableDropdown* _staffPicker = nullptr;
    SearchableDropdown* _clientCodePicker = nullptr;
    QToolButton* _addCustomerButton = nullptr;
    CustomFormInput* _clientName = nullptr;
    CustomFormInput* _phone = nullptr;
    CustomFormInput* _tax = nullptr;
    QLabel* _taxHint = nullptr;
    CustomFormInput* _statement = nullptr;
};
