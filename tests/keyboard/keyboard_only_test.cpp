// Whole documents entered with the keyboard alone in the real window against the stand-in, as a
// cashier does all day: every key press is counted and printed, and no mouse event may occur from
// the first key to the saved document.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <iostream>

#include "data/models/sale_invoice_data.h"
#include "platform/navigator.h"
#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/helper/di.h"
#include "presentation/screens/calibration/calibration_screen.h"
#include "presentation/screens/gold_lock/gold_lock_screen.h"
#include "presentation/screens/kashf_hesab/kashf_hesab_screen.h"
#include "presentation/screens/sale/sales_screen.h"
#include "presentation/screens/sanad/sanad_screen.h"
#include "focus_name.h"
#include "support/await.h"
#include "support/real_window.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/gold_lock/gold_lock_content_builder.h"
#include "widgets/invoice/document_bars.h"
#include "widgets/sale/products_invoice_builder.h"
#include "widgets/sale/sale_invoice_builder.h"

// The folder's files are compiled together: the helpers have a namespace of their own.
namespace keyboard_only {
// Counts the mouse presses, releases, clicks and wheel turns the application receives.
class MouseCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            if (watched->isWidgetType()) ++count;
            break;
        default:
            break;
        }
        return false;
    }
};

class KeyboardOnly : public RealWindowTest {
protected:
    void SetUp() override {
        RealWindowTest::SetUp();
        if (HasFatalFailure()) return;
        startSignedIn("ar", QSize(1280, 900));
    }
    void TearDown() override {
        qApp->removeEventFilter(&_mice);
        RealWindowTest::TearDown();
    }

    void open(const QString& route) { openFromHome(route); }
    // From here on every key is counted and no mouse event may come.
    void startCounting() {
        _keys = 0;
        _mice.count = 0;
        qApp->installEventFilter(&_mice);
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    std::string focusName() const { return keyboard_test::focusName(); }
    void press(int k, Qt::KeyboardModifiers modifiers = {}) {
        ++_keys;
        key(k, modifiers);
    }
    // One key press per character, of any script, where the focus is (a picker's first character
    // opens its list, which takes the rest).
    void typeKeys(const QString& text) {
        for (const QChar ch : text) {
            ++_keys;
            QWidget* target = focused() ? focused() : root;
            QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
        QTest::qWait(30);
    }
    void pressTab() override { press(Qt::Key_Tab); }
    // By keys alone: a new sales return loaded from invoice 1001, then stored and shown.
    void storeReturnOfInvoice1001(SalesScreen* screen) {
        press(Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(focusOn("sourceLookupField")) << focusName();
        typeKeys("1001");
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] {
            const SaleInvoiceDataPtr form = screen->controller().form();
            return form && !form->productCodeControllers.isEmpty() && !form->productCodeControllers[0]->text().isEmpty();
        })) << snackText().toStdString();
        press(Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return screen->controller().mode() == InvoiceMode::View && screen->controller().loaded(); }))
            << snackText().toStdString();
    }
    // Types into the focused picker (its list filters as it is typed) and picks the first row
    // left with Enter.
    void pick(const QString& needle) {
        auto* picker = qobject_cast<SearchableDropdown*>(focused());
        ASSERT_NE(picker, nullptr) << focusName();
        typeKeys(needle);
        ASSERT_TRUE(waitUntil([&] {
            return picker->isPopupOpen() && picker->searchBox()->text() == needle && picker->listView()->model()->rowCount() > 0;
        }, 3000)) << needle.toStdString();
        QCoreApplication::processEvents();  // the popup takes the keyboard, as a window system would
        ++_keys;
        QTest::keyClick(picker->searchBox(), Qt::Key_Return);
        QTest::qWait(30);
    }
    // Selects what a field holds and types over it.
    void retype(const QString& text) {
        if (auto* edit = qobject_cast<QLineEdit*>(focused())) edit->selectAll();
        typeKeys(text);
    }
    void report(const char* document) {
        std::cout << "[ keys     ] " << document << ": " << _keys << " key presses, " << _mice.count
                  << " mouse events" << std::endl;
        EXPECT_EQ(_mice.count, 0) << document;
    }

    int _keys = 0;
    MouseCounter _mice;
};
}  // namespace keyboard_only
using keyboard_only::KeyboardOnly;

TEST_F(KeyboardOnly, ATwoRowSalesInvoiceWithCustomerDiscountAndAPayment) {
    open("/sales-screen");
    auto* screen = qobject_cast<SalesScreen*>(top());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return screen->controller().loaded(); }));
    startCounting();

    press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(focusOn("clientCodePicker")) << focusName();
    pick("1201002");
    ASSERT_TRUE(focusOn("clientCodePicker")) << "a picked customer keeps the focus on its code: " << focusName();
    const SaleInvoiceData& form = *screen->controller().form();
    EXPECT_FALSE(form.clientNameController->text().isEmpty());
    press(Qt::Key_Tab);
    ASSERT_TRUE(focusOn("clientNameField")) << focusName();

    ProductsInvoiceBuilder* items = screen->products();
    ASSERT_TRUE(tabTo("cellEditor_product_code", 6)) << focusName();
    pick("3101002");
    ASSERT_TRUE(waitUntil([&] { return items->editingKey() == "quantity_num"; }, 3000)) << focusName();
    for (const QString& text : {"1", "10", "200"}) {
        retype(text);
        press(Qt::Key_Tab);
    }
    retype("5");
    press(Qt::Key_Insert, Qt::ControlModifier);  // a second row, its code picker focused
    ASSERT_TRUE(waitUntil([&] { return items->editingRow() == 1 && items->editingKey() == "product_code"; }, 3000));
    pick("3101005");
    ASSERT_TRUE(waitUntil([&] { return items->editingKey() == "quantity_num"; }, 3000)) << focusName();
    press(Qt::Key_Tab);
    retype("100");
    press(Qt::Key_Tab);
    retype("250");
    // On out of the rows to the discount.
    ASSERT_TRUE(tabTo("discountPercentField", 6)) << focusName();
    retype("2");
    ASSERT_TRUE(tabTo("addPaymentButton", 3)) << focusName();
    press(Qt::Key_Return);
    ASSERT_TRUE(focusOn("paymentAmountField")) << focusName();
    typeKeys("1000");
    ASSERT_TRUE(tabTo("paymentMethodPicker", 3)) << focusName();
    pick(QStringLiteral("مدى"));
    ASSERT_TRUE(focusOn("paymentAccountPicker")) << focusName();
    auto* account = qobject_cast<SearchableDropdown*>(focused());
    ASSERT_NE(account, nullptr);
    press(Qt::Key_Return);  // the list opens at its first account; Enter takes it
    ASSERT_TRUE(waitUntil([&] { return account->isPopupOpen(); }, 3000));
    QCoreApplication::processEvents();
    ++_keys;
    QTest::keyClick(account->searchBox(), Qt::Key_Return);
    ASSERT_FALSE(account->currentKey().isEmpty());
    press(Qt::Key_S, Qt::ControlModifier);

    ASSERT_TRUE(waitUntil([&] { return screen->controller().mode() == InvoiceMode::View && screen->controller().loaded(); }))
        << snackText().toStdString();
    const SaleInvoiceData& saved = *screen->controller().form();
    ASSERT_EQ(saved.sales.size(), 2);
    EXPECT_EQ(saved.productCodeControllers[1]->text().isEmpty(), false);
    EXPECT_FALSE(saved.discountTotalController->text().isEmpty());
    report("two-row sales invoice");
    // 42 typed characters plus one Tab, Enter or shortcut per field passed (the picked customer
    // keeps the focus: one Tab more on to its name).
    EXPECT_LE(_keys, 72);
}

TEST_F(KeyboardOnly, ASalesReturnFromInvoice1001) {
    open("/sales-back-screen");
    auto* screen = qobject_cast<SalesScreen*>(top());
    ASSERT_NE(screen, nullptr);
    // New waits until the first page has arrived: nothing acts on a document still arriving.
    ASSERT_TRUE(waitUntil([&] { return screen->controller().canStart(); }));
    startCounting();

    storeReturnOfInvoice1001(screen);
    if (HasFatalFailure()) return;
    report("sales return from invoice 1001");
    EXPECT_LE(_keys, 8);
}

TEST_F(KeyboardOnly, AReceiptVoucherOfTwoRows) {
    open("/sanad-kabd-screen");
    auto* screen = qobject_cast<SanadScreen*>(top());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return screen->loaded(); }));
    startCounting();

    press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(focusOn("mainAccountCodePicker")) << focusName();
    pick("1101001");
    for (int row = 0; row < 2; ++row) {
        ASSERT_TRUE(tabTo(QStringLiteral("moneyField_%1").arg(row), 4)) << row << " " << focusName();
        typeKeys(row == 0 ? "500" : "300");
        ASSERT_TRUE(tabTo(QStringLiteral("stateField_%1").arg(row), 3)) << focusName();
        typeKeys(row == 0 ? "first" : "second");
        ASSERT_TRUE(tabTo(QStringLiteral("accountCodePicker_%1").arg(row), 2)) << focusName();
        pick(row == 0 ? "1201001" : "1201002");
        if (row == 0) {
            ASSERT_TRUE(tabTo("addRowButton", 3)) << focusName();
            press(Qt::Key_Return);  // the new row's amount takes the keyboard
        }
    }
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return screen->mode() == InvoiceMode::View && screen->loaded() && !screen->isWriting(); }))
        << snackText().toStdString();
    ASSERT_TRUE(screen->sanadInvoiceData());
    EXPECT_EQ(screen->sanadInvoiceData()->moneyControllers.size(), 2);
    report("receipt voucher of two rows");
    EXPECT_LE(_keys, 55);
}

TEST_F(KeyboardOnly, AGoldLock) {
    di::sl().get<BranchCubit>().setCurrentBranchId(1);
    open("/goldlock-screen");
    auto* screen = qobject_cast<GoldLockScreen*>(top());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return screen->shown() == GoldLockScreen::Shown::Locks; }));
    startCounting();

    press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<GoldLockScreen*>(top()) && qobject_cast<GoldLockScreen*>(top())->isStandaloneCreate(); }));
    auto* create = qobject_cast<GoldLockScreen*>(top());
    ASSERT_TRUE(waitUntil([&] { return create->content()->card(0) && focused() == create->content()->card(0)->accountPicker(); }))
        << focusName();
    GoldLockEntryCard* card = create->content()->card(0);
    pick("1201003");
    ASSERT_TRUE(waitUntil([&] { return focused() == card->itemPicker(); })) << focusName();
    pick("3101002");
    ASSERT_TRUE(waitUntil([&] { return focused() == card->statementField()->lineEdit(); })) << focusName();
    typeKeys("counter");
    press(Qt::Key_Return);
    typeKeys("3");
    press(Qt::Key_Return);
    typeKeys("210");
    press(Qt::Key_Return);
    typeKeys("2");
    EXPECT_EQ(card->totalField()->text(), "630.72");
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<GoldLockScreen*>(top()) && !qobject_cast<GoldLockScreen*>(top())->isStandaloneCreate(); }))
        << snackText().toStdString();
    report("gold lock");
    EXPECT_LE(_keys, 35);
}

TEST_F(KeyboardOnly, ABuyingCalibrationInvoiceOfTwoRows) {
    open("/buying-calibration-screen");
    auto* screen = qobject_cast<CalibrationScreen*>(top());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    startCounting();

    press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(focusOn("customerCodePicker")) << focusName();
    pick("1201001");
    for (int row = 0; row < 2; ++row) {
        if (row == 1) press(Qt::Key_Insert, Qt::ControlModifier);  // a new row, its first karat focused
        ASSERT_TRUE(tabTo("originalKaratPicker", row == 0 ? 6 : 0)) << row << " " << focusName();
        pick(row == 0 ? "21" : "24");
        ASSERT_TRUE(focusOn("weightField")) << focusName();
        typeKeys(row == 0 ? "10" : "5");
        press(Qt::Key_Tab);
        ASSERT_TRUE(focusOn("newKaratPicker")) << focusName();
        pick(row == 0 ? "18" : "21");
        ASSERT_TRUE(focusOn("feesField")) << focusName();
        typeKeys(row == 0 ? "5" : "3");
    }
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return screen->mode() == InvoiceMode::View && !screen->isWriting(); }))
        << snackText().toStdString();
    EXPECT_EQ(screen->form().rowCount(), 2);
    report("calibration invoice of two rows");
    EXPECT_LE(_keys, 40);
}

// Enter on a customer (supplier) code picks the account and leaves the focus on the code: the
// name beside it, which the pick filled, is not selected under the trader's next key (typing a name
// drops the picked account). Tab then goes on to the name.
TEST_F(KeyboardOnly, EnterOnACustomerCodeKeepsTheAccountAndTheFocusOnTheCode) {
    struct PickCase {
        const char* route;
        const char* code;
        const char* name;
        const char* account;  // a customer, or a supplier for purchases and buying
    };
    const PickCase cases[] = {
        {"/sales-screen", "clientCodePicker", "clientNameField", "1201002"},
        {"/purchases-screen", "clientCodePicker", "clientNameField", "2101002"},
        {"/sales-back-screen", "clientCodePicker", "clientNameField", "1201002"},
        {"/buying-calibration-screen", "customerCodePicker", "customerNameField", "2101002"},
        {"/selling-calibration-screen", "customerCodePicker", "customerNameField", "1201002"},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.route);
        root->navigator().pushNamedAndRemoveUntil(QStringLiteral("/"), [](const RouteSettings&) { return false; });
        open(QString::fromLatin1(c.route));
        auto* bar = top()->findChild<DocumentBottomBar*>();
        ASSERT_NE(bar, nullptr);
        auto* calibration = qobject_cast<CalibrationScreen*>(top());
        auto* sales = qobject_cast<SalesScreen*>(top());
        ASSERT_TRUE(waitUntil([&] {
            return bar->canStart() && bar->mode() == InvoiceMode::View &&
                   (calibration ? !calibration->isLoading() : sales && sales->controller().canStart());
        }, 8000));
        press(Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return bar->mode() == InvoiceMode::Add; }, 3000));
        // The sales return opens on its source lookup: Tab goes on to the customer.
        ASSERT_TRUE(tabTo(QString::fromLatin1(c.code), 6)) << focusName();
        auto* code = qobject_cast<SearchableDropdown*>(focused());
        ASSERT_NE(code, nullptr);
        pick(QString::fromLatin1(c.account));
        ASSERT_TRUE(focusOn(QString::fromLatin1(c.code))) << focusName();
        const QString picked = code->currentKey();
        ASSERT_FALSE(picked.isEmpty());
        ASSERT_FALSE(code->isPopupOpen());
        auto* name = on<CustomFormInput>(QString::fromLatin1(c.name));
        ASSERT_NE(name, nullptr);
        const QString filled = name->lineEdit()->text();
        ASSERT_FALSE(filled.isEmpty());
        // The next key searches the list again; Escape keeps the account.
        typeKeys("9");
        ASSERT_TRUE(waitUntil([&] { return code->isPopupOpen(); }, 3000));
        QTest::keyClick(code->searchBox(), Qt::Key_Escape);
        EXPECT_EQ(name->lineEdit()->text(), filled);
        EXPECT_EQ(code->currentKey(), picked);
        if (calibration) EXPECT_TRUE(calibration->form().parentAccountGuideId.has_value());
        press(Qt::Key_Tab);
        EXPECT_TRUE(focusOn(QString::fromLatin1(c.name))) << focusName();
    }
}

// Cancel on a new calibration invoice shown over one that carries an entry number leaves the
// window active: the page keys page at once.
TEST_F(KeyboardOnly, AfterCancelOnANewCalibrationInvoiceThePageKeysWork) {
    for (const char* route : {"/buying-calibration-screen", "/selling-calibration-screen"}) {
        SCOPED_TRACE(route);
        root->navigator().pushNamedAndRemoveUntil(QStringLiteral("/"), [](const RouteSettings&) { return false; });
        open(QString::fromLatin1(route));
        auto* screen = qobject_cast<CalibrationScreen*>(top());
        ASSERT_NE(screen, nullptr);
        auto* bar = screen->findChild<DocumentBottomBar*>();
        ASSERT_TRUE(waitUntil([&] { return bar->canStart() && bar->mode() == InvoiceMode::View && !screen->isLoading(); }, 8000));
        ASSERT_FALSE(screen->form().kayedNumController->text().isEmpty());
        const QString shown = screen->form().bondNumController->text();
        press(Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(focusOn("customerCodePicker")) << focusName();
        click(bar->findChild<QPushButton*>(QStringLiteral("cancelButton")));
        ASSERT_TRUE(waitUntil([&] {
            return bar->mode() == InvoiceMode::View && !screen->isLoading() && screen->form().bondNumController->text() == shown;
        }, 8000));
        QTest::qWait(100);
        EXPECT_EQ(QApplication::activeWindow(), root);
        press(Qt::Key_PageUp);  // the newest invoice shows: the previous one
        EXPECT_TRUE(waitUntil([&] { return screen->form().bondNumController->text() != shown && !screen->isLoading(); }, 8000))
            << "Page Up after Cancel";
    }
}

// The statement opens on its first field and reads in order: the filter's fields as they stand
// (accounts, branch and currency, the two dates, without opening balances), the lines once shown,
// then the four actions, then the first field again. Every move below is one exact key.
TEST_F(KeyboardOnly, AStatementQueryWithTypedDates) {
    open("/kashf-hesab-screen");
    auto* screen = qobject_cast<KashfHesabScreen*>(top());
    ASSERT_NE(screen, nullptr);
    startCounting();

    // No key yet: the first account takes the keyboard as soon as the filter is there.
    ASSERT_TRUE(focusOn("accountFromPicker")) << focusName();
    pick("110101");
    ASSERT_TRUE(focusOn("accountToPicker")) << focusName();
    pick("110103");
    ASSERT_TRUE(focusOn("branchPicker")) << focusName();
    press(Qt::Key_Tab);
    ASSERT_TRUE(focusOn("currencyPicker")) << focusName();
    press(Qt::Key_Tab);
    ASSERT_TRUE(focusOn("dateFromPicker")) << focusName();
    typeKeys(QStringLiteral("٢٠٢٣/١/١"));
    press(Qt::Key_Tab);
    ASSERT_TRUE(focusOn("dateToPicker")) << focusName();
    typeKeys("20240630");
    press(Qt::Key_Tab);
    ASSERT_TRUE(focusOn("withoutOpeningCheck")) << focusName();
    press(Qt::Key_Tab);
    ASSERT_TRUE(focusOn("viewAction")) << focusName();
    EXPECT_EQ(screen->dateFromController()->text(), "2023/01/01");
    EXPECT_EQ(screen->dateToController()->text(), "2024/06/30");
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return on<QLabel>("linesBadge") != nullptr; })) << snackText().toStdString();
    EXPECT_GT(on<QLabel>("linesBadge")->text().toInt(), 3000);
    report("statement query with typed dates");
    EXPECT_LE(_keys, 36);

    // The rest of the walk: the actions in their order, the lines, back to the first field; Shift+Tab
    // from there goes to the app bar's back and menu, then to the lines and the last action, and from
    // the first action to the filter's last field (the lines' totals are no stop).
    for (const char* next : {"printAction", "currencyValuesAction", "shareAction", "kashfHesabTable", "accountFromPicker"}) {
        key(Qt::Key_Tab);
        ASSERT_TRUE(focusOn(next)) << next << ": " << focusName();
    }
    for (const char* previous : {"backButton", "menuButton", "kashfHesabTable", "shareAction"}) {
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_TRUE(focusOn(previous)) << previous << ": " << focusName();
    }
    for (int i = 0; i < 3; ++i) key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(focusOn("viewAction")) << focusName();
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(focusOn("withoutOpeningCheck")) << focusName();
}

// After an action the keyboard stays where the trader works: a stored document is worked from its
// bar's first action, a shown balance from the button that showed it; never the menu button, whose
// Enter would open the drawer.
TEST_F(KeyboardOnly, AfterAnActionTheFocusStaysUseful) {
    const auto landsOn = [&](const QString& name) {
        return waitUntil([&] {
            QWidget* at = focused();
            return at && at->objectName() == name && at->window()->testAttribute(Qt::WA_KeyboardFocusChange);
        }, 5000);
    };
    struct Step {
        const char* what;
        const char* route;
        std::function<void()> act;
        const char* after;
    };
    const Step steps[] = {
        {"a stored receipt voucher", "/sanad-kabd-screen", [&] {
             auto* screen = qobject_cast<SanadScreen*>(top());
             ASSERT_TRUE(waitUntil([&] { return screen->loaded(); }));
             press(Qt::Key_N, Qt::ControlModifier);
             ASSERT_TRUE(focusOn("mainAccountCodePicker")) << focusName();
             pick("1101001");
             ASSERT_TRUE(tabTo("moneyField_0", 4)) << focusName();
             typeKeys("500");
             ASSERT_TRUE(tabTo("stateField_0", 3)) << focusName();
             typeKeys("first");
             ASSERT_TRUE(tabTo("accountCodePicker_0", 2)) << focusName();
             pick("1201001");
             press(Qt::Key_S, Qt::ControlModifier);
             ASSERT_TRUE(waitUntil([&] { return screen->mode() == InvoiceMode::View && screen->loaded() && !screen->isWriting(); }))
                 << snackText().toStdString();
         }, "editAction"},
        {"a stored sales return", "/sales-back-screen", [&] {
             auto* screen = qobject_cast<SalesScreen*>(top());
             ASSERT_TRUE(waitUntil([&] { return screen->controller().canStart(); }));
             storeReturnOfInvoice1001(screen);
         }, "editAction"},
        {"a balance viewed", "/balance-inquiry-screen", [&] {
             ASSERT_TRUE(focusOn("accountPicker")) << focusName();
             pick("1101");
             ASSERT_TRUE(tabTo("displayButton", 6)) << focusName();
             press(Qt::Key_Return);
             ASSERT_TRUE(waitUntil([&] { return on<QWidget>("displayButton") && on<QWidget>("displayButton")->isEnabled(); }));
         }, "displayButton"},
    };
    for (const Step& step : steps) {
        open(step.route);
        step.act();
        if (HasFatalFailure()) return;
        EXPECT_TRUE(landsOn(step.after)) << step.what << ": " << focusName();
        root->navigator().pop();
        ASSERT_TRUE(reaches({"/"}));
    }
}
