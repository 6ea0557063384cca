#pragma once
// The one searchable dropdown of the application. The field shows the picked item (or its hint)
// with a clear button; its popup, under the field and at most 300 px high, holds a search box
// ("field.search_hint") over a list. Typing in the field, Enter or Alt+Down opens the popup (the
// typed character starts the search); arrows move, a click picks and leaves the focus on the field,
// Enter picks and goes on to the form's next field (as Tab) unless the picker keeps the focus after
// a pick (setKeepsFocusOnPick), Tab closes the popup and goes on, Escape closes it and keeps the
// earlier choice. The mouse wheel never changes it: wheel events pass
// to the page.
//
// The field keeps only the key of its item, so a model reloaded with new items keeps the choice.
// Uses:
//   auto* accounts = new DropdownModel(form);                 // one per list, shared
//   accounts->setItems(DropdownModel::itemsOf<AccountGuide>(...));
//   auto* picker = new SearchableDropdown(accounts, parent);
//   picker->setHint(tx("field.customer"));
//   picker->setCurrentKey(code);                              // from code: no signal
//   connect(picker, &SearchableDropdown::picked, ...);        // the user picked (key)
//   connect(picker, &SearchableDropdown::cleared, ...);       // the user cleared it
// It is a stop of the form's Tab order while it can be changed (read-only: focused by click only).
#include <QFrame>
#include <QPointer>
#include <functional>

#include "widgets/dropdown/dropdown_model.h"

class QAbstractItemDelegate;
class QLabel;
class QLineEdit;
class QListView;
class QTimer;
class QToolButton;
class DropdownPopup;

class SearchableDropdown : public QFrame {
    Q_OBJECT
public:
    static constexpr int kMaxPopupHeight = 300;

    explicit SearchableDropdown(DropdownModel* model, QWidget* parent = nullptr);
    ~SearchableDropdown() override;

    DropdownModel* model() const { return _model; }

    // The text shown while nothing is picked.
    void setHint(const QString& hint);
    // Waits this long after the last keystroke before filtering (0, the default: at once).
    void setFilterDebounce(int ms) { _debounceMs = ms; }
    int filterDebounce() const { return _debounceMs; }
    // Whether the clear button is offered (default true).
    void setClearable(bool clearable);
    // How the popup's rows are drawn (the default shows each item's text); the dropdown takes the
    // delegate. Set before or after the popup first opens.
    void setItemDelegate(QAbstractItemDelegate* delegate);
    // What the closed field shows of the picked item, instead of its fieldText or text (two pickers
    // over one shared model may then show different texts of the same item).
    void setFieldText(std::function<QString(const DropdownItem&)> fieldText);
    // A read-only dropdown shows its item but neither opens nor clears.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return _readOnly; }
    // Whether Tab stops here while it can be changed (default true); a picker that shows the same
    // choice as another one beside it (an account's name beside its code) is reached by click.
    void setTabStop(bool tabStop);
    // Whether Enter's pick leaves the focus on the field instead of going on (default false). An
    // account picker followed by a free-text name field keeps it: the name, selected as Tab reaches
    // it, would take the trader's next key, and typing a name drops the picked account. Tab from
    // the field then goes on as usual.
    void setKeepsFocusOnPick(bool keeps) { _keepsFocusOnPick = keeps; }
    bool keepsFocusOnPick() const { return _keepsFocusOnPick; }

    QString currentKey() const { return _key; }
    // The picked item, or nullptr when nothing is picked or the model no longer holds its key.
    const DropdownItem* currentItem() const;
    // The text the field shows: the item's text, else the hint.
    QString displayText() const;
    // Sets the choice from code; emits nothing.
    void setCurrentKey(const QString& key);

    void openPopup(const QString& initialSearch = {});
    void closePopup();
    bool isPopupOpen() const;
    // The popup's parts (nullptr before it first opens).
    QWidget* popup() const;
    QLineEdit* searchBox() const;
    QListView* listView() const;

    QSize sizeHint() const override;

signals:
    // The user picked an item (also when it is the one already picked).
    void picked(const QString& key);
    // The user cleared the choice.
    void cleared();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class DropdownPopup;
    void _refresh();
    void _pickRow(int proxyRow);
    // Enter picked (or Tab left the list): the focus goes on as Tab (Shift+Tab) would.
    void _goOn(bool forward);
    void _clearByUser();
    void _popupClosed();

    DropdownModel* _model;
    QString _key;
    QString _hint;
    int _debounceMs = 0;
    bool _clearable = true;
    bool _readOnly = false;
    bool _tabStop = true;
    bool _keepsFocusOnPick = false;
    QLabel* _text = nullptr;
    QToolButton* _clear = nullptr;
    QLabel* _arrow = nullptr;
    DropdownPopup* _popup = nullptr;
    QPointer<QAbstractItemDelegate> _delegate;
    std::function<QString(const DropdownItem&)> _fieldText;
};
