#pragma once
// The balance inquiry: pick an account, a branch, a default currency and a currency type, and see
// the account's net balance per currency with the totals converted into the default currency.
// Filter fields: "accountPicker", "branchPicker", "currencyPicker", "currencyTypePicker"; the
// button "displayButton"; the result card "balanceResultCard" with "amountCell" buttons.
#include <QAbstractButton>
#include <QPointer>
#include <memory>
#include <optional>

#include "business_logic/cubit/balance_inquiry/balance_inquiry_cubit.h"
#include "core/decimal.h"
#include "widgets/drawer/scaffold.h"

class DropdownModel;
class QGridLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SearchableDropdown;
class SectionCard;
class Retranslator;

namespace balance_inquiry {
// An amount as the result shows it: rounded half away from zero to three decimals, trailing zeros
// and a trailing point removed, never "-0" ("1250", "12.5", "0.123", "-3.1", "0").
QString amountText(const Decimal& amount);
}  // namespace balance_inquiry

// One amount of the result. Exactly 0 shows a grey dash and does nothing; any other amount is a
// button (Tab stops at it, Enter or Space or a click) that copies its text and says so in a toast.
class AmountCell : public QAbstractButton {
    Q_OBJECT
public:
    AmountCell(const Decimal& amount, bool creditor, bool total, QWidget* parent = nullptr);
    QString shownText() const { return _text; }
    bool isDash() const { return _dash; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void copy();

    QString _text;
    bool _dash;
    bool _creditor;
    bool _total;
};

class BalanceInquiryScreen : public Scaffold {
    Q_OBJECT
public:
    BalanceInquiryScreen(BalanceInquiryCubit& cubit, ScaffoldKeyPtr scaffoldKey, QWidget* parent = nullptr);

    std::optional<qint64> branchId() const { return _branchId; }
    QString currencyId() const { return _currencyId; }
    QString currencyType() const { return _currencyType; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _onState(const BalanceInquiryCubit::StatePtr& state);
    void _buildFilterSection();
    void _buildResultSection();
    void _layoutFields();
    void _updateDisplayButton();
    void _onDisplayPressed();
    void _onClosePressed();
    void _toast(const QString& text);
    void _fillChoices();
    void _showBranch();

    BalanceInquiryCubit& _cubit;
    Retranslator* _texts;
    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _filterArea = nullptr;
    QVBoxLayout* _resultArea = nullptr;
    QWidget* _filterContent = nullptr;
    QWidget* _resultContent = nullptr;

    // The filter card, made once the choices arrived.
    QPointer<SectionCard> _filterCard;
    QWidget* _fields = nullptr;
    QGridLayout* _fieldsGrid = nullptr;
    bool _wide = false;
    DropdownModel* _accounts;
    DropdownModel* _branches;
    DropdownModel* _currencies;
    DropdownModel* _currencyTypes;
    SearchableDropdown* _accountPicker = nullptr;
    SearchableDropdown* _branchPicker = nullptr;
    SearchableDropdown* _currencyPicker = nullptr;
    SearchableDropdown* _typePicker = nullptr;
    QPushButton* _displayButton = nullptr;

    std::shared_ptr<const InitKashfHesabData> _choices;
    bool _choicesLoaded = false;
    std::optional<AccountGuide> _selectedAccount;
    std::optional<qint64> _branchId;
    QString _currencyId = QStringLiteral("1");
    QString _currencyType;
};
