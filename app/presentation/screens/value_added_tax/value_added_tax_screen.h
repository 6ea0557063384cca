#pragma once
// The VAT declarations of one branch or of all branches, one at a time: first, previous, next and
// last with the position among all, the branch filter, the header (dates, number, statement), the
// sixteen lines and new, edit, save, cancel and delete. The state lives in ValueAddedTaxScreenState;
// this screen renders it. In edit mode a navigation or a branch choice first asks whether to drop
// the edits. Keys: Page Up / Page Down previous and next, Ctrl+N new, Ctrl+S save; each works
// exactly when its button does and never under a layer (page shortcuts, as on every document page).
// The screen's DocumentGuard follows the state: while a load, save or delete is under way, paging,
// the branch filter, new, edit, delete, fetch, save and cancel wait.
#include <QHash>
#include <QPointer>
#include <memory>

#include "business_logic/vat/value_added_tax_screen_state.h"
#include "widgets/invoice/document_guard.h"
#include "widgets/drawer/scaffold.h"

class BottomAction;
class BranchCubit;
class CustomDatePicker;
class CustomFormInput;
class PageShortcut;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class Retranslator;

class ValueAddedTaxScreen : public Scaffold {
    Q_OBJECT
public:
    static constexpr int kWideWidth = 900;

    explicit ValueAddedTaxScreen(QWidget* parent = nullptr, BranchCubit* branchCubit = nullptr,
                                 std::unique_ptr<ValueAddedTaxService> service = {});
    ~ValueAddedTaxScreen() override;

    ValueAddedTaxScreenState& state() const { return *_state; }
    const DocumentGuard& guard() const { return _guard; }
    QComboBox* branchFilter() const { return _branchFilter; }
    // The cell of a line key: the typed field in edit mode (nullptr otherwise).
    CustomFormInput* editableCell(const QString& key) const { return _fieldCells.value(key); }
    // The text shown for a line key (value, or a typed field's text).
    QString shownValue(const QString& key) const;
    bool isWide() const { return _wide; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _stateChanged();
    void _rebuild();
    void _refreshValues();
    void _buildTable();
    QWidget* _buildNavBar();
    QWidget* _buildHeaderSection();
    QWidget* _buildBottomBar();
    QPushButton* _actionBtn(const QString& labelKey, const QColor& color, std::function<void()> action);
    QWidget* _readOnlyField(const QString& labelKey, QLabel** value);
    QWidget* _vatRow(const VatLine& line);
    QWidget* _summaryRow(const VatSummaryLine& line);
    QWidget* _editableCell(const QString& key);
    QWidget* _valueCell(const QString& key, bool bold = false, const QColor* color = nullptr);
    QWidget* _buildTableHeader();
    QWidget* _pairRows(const QList<QWidget*>& rows);
    void _navigate(const QString& direction);
    void _onBranchActivated(int index);
    void _confirmDelete();
    void _onBackPressed();
    void _fillBranchFilter();
    void _labelFollowsLanguage(CustomFormInput* input, const QString& key);

    ValueAddedTaxScreenState* _state;
    DocumentGuard _guard;
    Retranslator* _texts;
    bool _started = false;
    bool _wide = false;
    std::optional<bool> _tableBuiltFor;  // the edit mode the table was built for
    std::optional<bool> _tableBuiltWide;

    QStackedWidget* _body = nullptr;
    QLabel* _message = nullptr;
    QLabel* _position = nullptr;
    QComboBox* _branchFilter = nullptr;
    CustomDatePicker* _sanadDatePicker = nullptr;
    CustomDatePicker* _dateFromPicker = nullptr;
    CustomDatePicker* _dateToPicker = nullptr;
    QLabel* _sanadNum = nullptr;
    QPushButton* _fetchButton = nullptr;
    CustomFormInput* _statement = nullptr;
    QWidget* _table = nullptr;
    QVBoxLayout* _tableLayout = nullptr;
    QHash<QString, QLabel*> _valueLabels;
    QHash<QString, CustomFormInput*> _fieldCells;
    QWidget* _viewActions = nullptr;
    QWidget* _editActions = nullptr;
    QWidget* _bottomBar = nullptr;
    BottomAction* _newButton = nullptr;
    QPushButton* _retryButton = nullptr;
    BottomAction* _editButton = nullptr;
    BottomAction* _deleteButton = nullptr;
    QPushButton* _cancelButton = nullptr;
    QPushButton* _saveButton = nullptr;
    QWidget* _saveSpinner = nullptr;
    QList<QToolButton*> _navButtons;
    PageShortcut* _previousKey = nullptr;
    PageShortcut* _nextKey = nullptr;
    PageShortcut* _newKey = nullptr;
    PageShortcut* _saveKey = nullptr;
    EditBaseline _typed;  // the declaration's typed fields when it opened for editing
};
