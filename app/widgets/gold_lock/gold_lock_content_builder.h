#pragma once
// The locks section of the gold-lock screen: a collapsible card (section flag
// "goldlock_invoice_content") listing one entry card per lock of the editing model.
//
// An entry card shows its lock's header (title, kind, print and share, the chevron), a summary of
// chips while collapsed and, when expanded, the badges, the account and item pickers, the statement,
// quantity, price, premium and total fields and the row buttons of its mode. Cards keep their state
// (expansion, focus nodes) across reloads for as long as their lock's key stays the same; a card's
// details are built only when it is first expanded, so a day of a few hundred locks opens quickly.
//
// Keyboard: the four fields follow the focus orders 1000 + 10 × row + 1..4 (Enter moves on); an
// editable row's pickers come just before them and its two buttons just after (Enter or Space
// presses a button); the chevron takes Tab focus (Space opens or closes the card); picking an
// account moves to the item picker and picking an item moves to the statement; inside a card
// Ctrl+S runs the save, create or confirm button, Ctrl+E edits and Ctrl+Delete deletes (view mode).
#include <QFrame>
#include <QHash>
#include <QPointer>
#include <functional>
#include <optional>

#include "business_logic/cubit/gold_lock/gold_lock_selection_cubit.h"
#include "data/models/gold_lock_invoice_data.h"
#include "enum/invoice.h"

class DropdownModel;
class FocusNode;
class GoldLockRowCubit;
class GoldLockSettingCubit;
class GoldlockCalculationCubit;
class CustomFormInput;
class QBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SearchableDropdown;
class SectionCard;

// The screen's row handlers, each taking the row index.
struct GoldLockRowHandlers {
    std::function<void(int)> edit, remove, confirmRemove, saveEdit, saveNew, cancel, print, share;
};

// The two buttons of a row, chosen by its mode.
class GoldLockRowOptions : public QWidget {
    Q_OBJECT
public:
    GoldLockRowOptions(InvoiceMode mode, std::function<void()> edit, std::function<void()> remove,
                       std::function<void()> confirmRemove, std::function<void()> saveEdit, std::function<void()> saveNew,
                       std::function<void()> cancel, QWidget* parent = nullptr);
    // The buttons of the mode, first then second.
    QList<QPushButton*> buttons() const { return _buttons; }
    // Runs the first button (save, create, confirm, or edit).
    void runFirst();

private:
    QList<QPushButton*> _buttons;
};

// What every card of the section shares.
struct GoldLockCardContext {
    GoldLockSelectionCubit* selection = nullptr;
    GoldlockCalculationCubit* calculation = nullptr;
    GoldLockSettingCubit* settings = nullptr;
    DropdownModel* accounts = nullptr;
    DropdownModel* items = nullptr;
    const InitGoldLockInvoiceData* init = nullptr;
};

class GoldLockEntryCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int kSideBySideWidth = 720;

    GoldLockEntryCard(const GoldLockCardContext* context, QWidget* parent = nullptr);
    ~GoldLockEntryCard() override;

    // A new configuration from the section: row, model, read-only flag, mode and handlers.
    void configure(int index, const GoldLockInvoiceDataPtr& model, bool readOnly, InvoiceMode mode,
                   const GoldLockRowHandlers& handlers);

    int index() const { return _index; }
    bool isExpanded() const { return _expanded; }
    void setExpanded(bool expanded);
    bool detailsBuilt() const { return _details != nullptr; }
    bool pickersSideBySide() const;
    double focusOrder(double n) const { return 1000 + 10 * _index + n; }

    // Parts (nullptr until the details are built).
    CustomFormInput* statementField() const { return _statement; }
    CustomFormInput* quantityField() const { return _quantity; }
    CustomFormInput* priceField() const { return _price; }
    CustomFormInput* premiumField() const { return _premium; }
    CustomFormInput* totalField() const { return _total; }
    SearchableDropdown* accountPicker() const { return _accountPicker; }
    SearchableDropdown* itemPicker() const { return _itemPicker; }
    GoldLockRowOptions* rowOptions() const { return _options; }
    QString title() const;
    QStringList summaryChips() const;
    QStringList badges() const;

    // The shown bond number (trimmed), "" for a lock not stored yet.
    QString bondNum() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool shouldStartExpanded() const;
    void toggle() { setExpanded(!_expanded); }
    void buildDetails();
    void dropDetails();
    void refreshHeader();
    void refreshSummary();
    void refreshBadges();
    void refreshPickers(bool force);
    void refreshMode();
    void placePickers();
    void rebuildOptions();
    void runShortcut(const QString& which);
    std::optional<qint64> selectedAccount() const;
    std::optional<qint64> selectedItem() const;
    TaskeerType kind() const;
    std::optional<QString> findAccountName(std::optional<qint64> id) const;
    std::optional<QString> findItemName(std::optional<qint64> id) const;

    const GoldLockCardContext* _context;
    int _index = -1;
    GoldLockInvoiceDataPtr _model;
    bool _readOnly = true;
    InvoiceMode _mode = InvoiceMode::View;
    GoldLockRowHandlers _handlers;
    bool _configured = false;
    bool _expanded = false;

    FocusNode* _statementFocusNode;
    FocusNode* _quantityFocusNode;
    FocusNode* _stockPriceFocusNode;
    FocusNode* _premiumFocusNode;

    QLabel* _title = nullptr;
    QLabel* _kindPill = nullptr;
    QToolButton* _printIcon = nullptr;
    QToolButton* _shareIcon = nullptr;
    QToolButton* _chevron = nullptr;
    QWidget* _summary = nullptr;
    QVBoxLayout* _layout = nullptr;

    QWidget* _details = nullptr;
    QWidget* _badges = nullptr;
    QBoxLayout* _pickersLayout = nullptr;
    SearchableDropdown* _accountPicker = nullptr;
    SearchableDropdown* _itemPicker = nullptr;
    CustomFormInput* _statement = nullptr;
    CustomFormInput* _quantity = nullptr;
    CustomFormInput* _price = nullptr;
    CustomFormInput* _premium = nullptr;
    CustomFormInput* _total = nullptr;
    GoldLockRowOptions* _options = nullptr;
    QList<QMetaObject::Connection> _modelConnections;
    std::optional<qint64> _shownAccount;
    std::optional<qint64> _shownItem;
};

class GoldLockContentBuilder : public QWidget {
    Q_OBJECT
public:
    GoldLockContentBuilder(GoldLockSettingCubit* settings, GoldLockSelectionCubit* selection, GoldLockRowCubit* rows,
                           GoldlockCalculationCubit* calculation, GoldLockRowHandlers handlers, QWidget* parent = nullptr);

    // The reference data: the pickers' lists (shared by every card).
    void setReferenceData(const InitGoldLockInvoiceData* init);
    // Shows the model's locks: cards kept by key, created, reconfigured or removed.
    void setData(const GoldLockInvoiceDataPtr& model, const QList<bool>& readOnlyRows,
                 const std::function<InvoiceMode(int)>& modeOf);

    QList<GoldLockEntryCard*> cards() const { return _order; }
    GoldLockEntryCard* card(int row) const { return _order.value(row); }
    SectionCard* section() const { return _section; }
    DropdownModel* accountModel() const { return _accounts; }
    DropdownModel* itemModel() const { return _items; }
    // The identity key of a lock's card.
    static QString keyOf(const GoldLock& lock, int row);

private:
    void refresh();
    // Every card made again (a language change).
    void rebuildCards();
    bool expandedFlag() const;

    GoldLockCardContext _context;
    GoldLockRowCubit* _rows;
    GoldLockRowHandlers _handlers;
    DropdownModel* _accounts;
    DropdownModel* _items;
    SectionCard* _section = nullptr;
    QLabel* _count = nullptr;
    QWidget* _list = nullptr;
    QVBoxLayout* _listLayout = nullptr;
    QHash<QString, GoldLockEntryCard*> _cards;
    QList<GoldLockEntryCard*> _order;
    GoldLockInvoiceDataPtr _model;
    QList<bool> _readOnlyRows;
    std::function<InvoiceMode(int)> _modeOf;
};
