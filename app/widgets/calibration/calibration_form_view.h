#pragma once
// The form of the calibration invoice screen: three collapsible sections (invoice information, the
// calibration rows, totals and payments) and the accounting-entry box, over a CalibrationForm.
// Fields are bound to the form's controllers: a keystroke in a row's weight, fees or VAT field
// recomputes that row and the totals, and the computed fields follow their controllers; nothing is
// rebuilt. The rows are a model and a view of painted cards (CalibrationRowsSection): an editor
// exists only in the field being edited, and the model is read again when rows are added, removed
// or replaced. Payment cards are rebuilt when one is added or the payments are replaced; the whole
// form when the mode, the width class (wide from 900 px), the init data or the language changes.
//
// Keyboard: Tab and Enter go date, customer name, statement, then each row's weight, fees and VAT %,
// then each payment's amount and reference; read-only fields are skipped. Pickers are not stops:
// once clicked they work from the keyboard, and the wheel never changes them.
#include <QPointer>
#include <QTabBar>
#include <QWidget>
#include <functional>

#include "enum/invoice.h"
#include "widgets/calibration/calibration_rows.h"
#include "widgets/dropdown/searchable_dropdown.h"

class CalibrationForm;
class DropdownModel;
class InitSaleSelectionCubit;
class QPushButton;
class QVBoxLayout;
class SectionCard;

class CalibrationFormView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideWidth = 900;
    // Focus orders: header, then row x 10 + 1000 + field, then slot x 10 + 100000 + field.
    static constexpr double kDateOrder = 10;
    static constexpr double kCustomerNameOrder = 20;
    static constexpr double kStatementOrder = 30;
    static double rowOrder(int row, int field) { return row * 10 + 1000 + field; }
    static double paymentOrder(int slot, int field) { return slot * 10 + 100000 + field; }

    CalibrationFormView(CalibrationForm& form, InitSaleSelectionCubit& selection, QWidget* parent = nullptr);

    // The screen's mode: add and edit make the form editable, view and delete read-only.
    void setMode(InvoiceMode mode);
    InvoiceMode mode() const { return _mode; }
    bool isReadOnly() const { return _mode == InvoiceMode::View || _mode == InvoiceMode::Delete; }
    bool isEditable() const { return !isReadOnly(); }
    bool isWide() const { return _wide; }
    // The init data (accounts, currencies, payment methods) or the karat list changed.
    void initDataChanged();

    bool invoiceInfoExpanded() const { return _invoiceInfoExpanded; }
    bool itemsExpanded() const { return _itemsExpanded; }
    bool totalsExpanded() const { return _totalsExpanded; }
    // The totals and payments tabs: 0 totals, 1 payments; the choice lasts while the view lives.
    int currentTab() const { return _tab; }
    void setCurrentTab(int tab);
    // Payment cards shown.
    int paymentCardCount() const { return _paymentCardCount; }
    // What "sale.add_payment" does.
    void addPaymentSlot();
    // The rows' view and model, and the editor of a row's field opened and focused as a click does
    // (nullptr when it cannot be edited).
    CalibrationRowsView* rowsView() const;
    CalibrationRowsModel* rowsModel() const;
    QWidget* openRowEditor(int row, CalibrationField field);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void _rebuild();
    void _syncModels();
    QWidget* _buildHeaderSection();
    QWidget* _buildItemsSection();
    QWidget* _buildTotalsPaymentsSection();
    void _buildTabContent();
    QWidget* _buildTotalsTab();
    QWidget* _buildPaymentsTab();
    void _rebuildPaymentCards();
    QWidget* _buildPaymentRow(int slot);
    QWidget* _buildKayedSection();
    void _updateKayed();
    void _syncHeaderPickers();
    void _syncPaymentPickers();
    bool _windowIsWide() const;

    CalibrationForm& _form;
    InitSaleSelectionCubit& _selection;
    InvoiceMode _mode = InvoiceMode::View;
    bool _wide = false;
    bool _invoiceInfoExpanded = true;
    bool _itemsExpanded = true;
    bool _totalsExpanded = true;
    int _tab = 0;
    int _paymentCardCount = 0;

    DropdownModel* _paymentTypeModel;
    DropdownModel* _customerModel;
    DropdownModel* _karatModel;
    DropdownModel* _currencyModel;
    DropdownModel* _payMethodModel;
    DropdownModel* _accountModel;

    QVBoxLayout* _layout = nullptr;
    QPointer<QWidget> _content;
    QPointer<CalibrationRowsSection> _rows;  // the row cards and the add-row button
    QPointer<QWidget> _tabContent;    // the selected tab's part
    QPointer<QWidget> _paymentCards;  // the payment cards and the add-payment button
    QPointer<QTabBar> _tabBar;
    QPointer<QWidget> _kayedBox;
    QPointer<SearchableDropdown> _paymentTypePicker;
    QPointer<SearchableDropdown> _customerPicker;
};
