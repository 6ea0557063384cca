// The totals and payments section: slot counting and resets, discounts computed when a field is
// left, the payment choices, the two forms and the keyboard, in real widgets.
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "business_logic/cubit/sale/init_sale_selection_cubit.h"
#include "business_logic/cubit/sale/sale_calculation_cubit.h"
#include "business_logic/cubit/sale_setting/sale_setting_cubit.h"
#include "data/models/sale_invoice_data.h"
#include "platform/localization.h"
#include "platform/preferences.h"
#include "support/await.h"
#include "widgets/card/section_card.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/form/focus_node.h"
#include "widgets/sale/totals_invoice_builder.h"

namespace {

Currency currency(const char* id, const char* name, const char* defaultMethod) {
    Currency c;
    c.id = id;
    c.nameAOriginal = QString::fromUtf8(name);
    c.defaultPaymentMethodId = defaultMethod;
    return c;
}

AccountGuide account(const char* id, const char* code, const char* name) {
    AccountGuide a;
    a.id = id;
    a.totalCode = code;
    a.nameAOriginal = QString::fromUtf8(name);
    return a;
}

InitSaleInvoiceData initData() {
    InitSaleInvoiceData init;
    init.currencies = {currency("1", "ريال", "2"), currency("4", "دولار", ""), currency("6", "يورو", "x")};
    init.definitionPayMethods = {QString::fromUtf8("نقدي"), QString::fromUtf8("شبكة"), QString::fromUtf8("تحويل")};
    init.accountGuides = {account("31", "1101001", "الصندوق"), account("32", "1102001", "البنك الأهلي"),
                          account("33", "1102002", "بنك الراجحي")};
    return init;
}

// One row: 2 g of 21 karat at 50 a gram, making charge 5 a gram, VAT 15%: total 126.500, invoice
// total 110.000 and VAT 16.500.
std::shared_ptr<SaleInvoiceData> formWithOneRow(SaleCalculationCubit& calc, const QString& bondNum = "15") {
    Sale sale = Sale::empty();
    sale.bondNum = bondNum;
    sale.relatedCurrency = "21";
    auto form = SaleInvoiceData::fromSales({sale});
    form->quantityControllers[0]->setText("2");
    form->sellingPriceControllers[0]->setText("50");
    form->salaryControllers[0]->setText("5");
    form->vatControllers[0]->setText("15");
    calc.updateGenerals(0, *form);
    return form;
}

// A window as the sales screen lays it out: an item field (1000) above the section, inside a
// scroll area, all in one traversal group.
struct Fixture {
    SaleSettingCubit settings;
    SaleCalculationCubit calc;
    InitSaleSelectionCubit selection;
    std::shared_ptr<SaleInvoiceData> form;
    QScrollArea window;
    QWidget* page = nullptr;
    CustomFormInput* itemField = nullptr;
    TotalsInvoiceBuilder* builder = nullptr;

    explicit Fixture(bool readOnly, bool isTablet, bool stacked = false, std::shared_ptr<SaleInvoiceData> f = {}) {
        settings.initializeSettings();
        selection.init({});
        form = f ? f : formWithOneRow(calc);
        page = new QWidget;
        new FocusTraversalGroup(page);
        auto* layout = new QVBoxLayout(page);
        CustomFormInputOptions item;
        item.focusOrder = 1000;
        item.keyboardType = TextInputType::number(false, true);
        itemField = new CustomFormInput(item, page);
        layout->addWidget(itemField);
        builder = new TotalsInvoiceBuilder({form, initData(), readOnly, isTablet, stacked}, {settings, calc, selection},
                                           page);
        layout->addWidget(builder);
        layout->addStretch(1);
        window.setWidget(page);
        window.setWidgetResizable(true);
        window.resize(isTablet ? 1100 : 420, 700);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(20);
    }

    void setInputs(bool readOnly, bool isTablet = true, bool stacked = false) {
        builder->setInputs({form, initData(), readOnly, isTablet, stacked});
        QTest::qWait(20);
    }
    QList<QWidget*> cards() const {
        QList<QWidget*> shown;
        for (auto* card : builder->findChildren<QWidget*>("paymentCard"))
            if (card->isVisibleTo(builder)) shown << card;
        return shown;
    }
    QPushButton* addButton() const { return builder->findChild<QPushButton*>("addPaymentButton"); }
    bool addOffered() const { return addButton() && addButton()->isVisibleTo(builder); }
    CustomFormInput* field(const char* name) const { return builder->findChild<CustomFormInput*>(name); }
    QList<SearchableDropdown*> pickers(const char* name) const {
        return builder->findChildren<SearchableDropdown*>(name);
    }
    QString liveValue(const char* key) const {
        for (auto* holder : builder->findChildren<QWidget*>())
            if (holder->property("labelKey").toString() == key)
                return holder->findChild<QLabel*>("liveValue")->text();
        return "<none>";
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // A click as a person makes it: the page is scrolled to the widget first.
    void click(QWidget* w) {
        window.ensureWidgetVisible(w);
        QTest::qWait(10);
        QTest::mouseClick(w, Qt::LeftButton);
        QTest::qWait(10);
    }
    void pressAdd() { click(addButton()); }
};

// Types any text (Arabic too) into the widget that has the keyboard.
void sendText(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

void pressTab(QWidget* from) { QTest::keyClick(from, Qt::Key_Tab); }

}  // namespace

TEST(TotalsInvoiceBuilder, PaymentCardsFollowTheFilledSlotsTheAddedOnesAndTheirResets) {
    enum Then { Nothing, SameInputs, NewBondNumber, TurnReadOnly, TurnReadOnlyAndBack };
    struct Case {
        const char* name;
        bool readOnly;
        QStringList amounts;
        int presses;
        Then then;
        int cards;
        bool addOffered;
    } cases[] = {
        {"read-only, slots 1 and 3 filled", true, {"", "50", "", "20", ""}, 0, Nothing, 4, false},
        {"read-only, no payments", true, {}, 0, Nothing, 0, false},
        {"zero and unreadable amounts are not filled", true, {"0", "0.00", "abc", " ", "-0"}, 0, Nothing, 0, false},
        {"add mode, nothing filled, three presses", false, {}, 3, Nothing, 3, true},
        {"five cards, then no button", false, {}, 5, Nothing, 5, false},
        {"presses beyond five change nothing", false, {}, 7, Nothing, 5, false},
        {"added cards follow the last filled slot", false, {"", "9"}, 1, Nothing, 3, true},
        {"a rebuild with the same invoice keeps them", false, {}, 2, SameInputs, 2, true},
        {"another bond number drops them", false, {"", "9"}, 2, NewBondNumber, 2, true},
        {"saving (turning read-only) hides them", false, {"5"}, 3, TurnReadOnly, 1, false},
        // A refused save unlocks the same form: the cards come back, as what the next save sends
        // (their references and choices are kept) is what the screen shows.
        {"a refused save brings them back", false, {"5"}, 3, TurnReadOnlyAndBack, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaleCalculationCubit calc;
        auto form = formWithOneRow(calc);
        for (int i = 0; i < c.amounts.size(); ++i) form->allPaymentAmountControllers()[i]->setText(c.amounts[i]);
        Fixture f(c.readOnly, true, false, form);
        for (int i = 0; i < c.presses; ++i)
            if (f.addOffered()) f.pressAdd();
        switch (c.then) {
            case Nothing:
                break;
            case SameInputs:
                f.setInputs(c.readOnly);
                break;
            case NewBondNumber:
                form->bondNumController->setText("16");
                f.setInputs(c.readOnly);
                EXPECT_EQ(f.builder->lastBondNum(), "16");
                break;
            case TurnReadOnly:
                f.setInputs(true);
                break;
            case TurnReadOnlyAndBack:
                f.setInputs(true);
                f.setInputs(false);
                break;
        }
        EXPECT_EQ(f.cards().size(), c.cards);
        EXPECT_EQ(f.builder->_effectivePaymentCount(), c.cards);
        EXPECT_EQ(f.addOffered(), c.addOffered);
        // Cards stand in slot order with their own controllers and focus orders.
        for (int slot = 0; slot < f.cards().size(); ++slot) {
            QWidget* card = f.cards()[slot];
            EXPECT_EQ(card->property("paymentSlot").toInt(), slot);
            auto* amount = card->findChild<CustomFormInput*>("paymentAmountField");
            EXPECT_EQ(amount->controller(), form->allPaymentAmountControllers()[slot].get());
            EXPECT_EQ(amount->lineEdit()->property("focusOrder").toDouble(), slot * 10 + 100001);
            EXPECT_EQ(card->findChild<CustomFormInput*>("paymentReferenceField")->lineEdit()->property("focusOrder").toDouble(),
                      slot * 10 + 100002);
            EXPECT_EQ(amount->isReadOnly(), f.builder->inputs().readOnly);
        }
        form->dispose();
    }
}

TEST(TotalsInvoiceBuilder, DiscountsAreComputedWhenTheTypedFieldIsLeft) {
    Fixture f(false, true);
    SaleInvoiceData& form = *f.form;
    ASSERT_EQ(form.invoiceTotalController->text(), "110.000");
    CustomFormInput* percent = f.field("discountPercentField");
    CustomFormInput* value = f.field("discountValueField");
    ASSERT_TRUE(percent && value);

    // From the last item field, Tab reaches the discount percentage; typing alone computes nothing.
    f.itemField->lineEdit()->setFocus(Qt::OtherFocusReason);
    pressTab(f.itemField->lineEdit());
    ASSERT_EQ(f.focused(), percent->lineEdit());
    QTest::keyClicks(percent->lineEdit(), "10");
    EXPECT_EQ(form.discountTotalController->text(), "10");
    EXPECT_EQ(form.discountTotalValueController->text(), "0");  // as the new invoice started
    EXPECT_EQ(f.liveValue("field.net"), "110.000");

    // Leaving it (Tab goes on to the discount amount) runs the discount arithmetic.
    pressTab(percent->lineEdit());
    ASSERT_EQ(f.focused(), value->lineEdit());
    EXPECT_EQ(form.discountTotalValueController->text(), "11.000");
    EXPECT_EQ(value->text(), "11.000");
    EXPECT_EQ(form.invoiceNetTotalController->text(), "99.000");
    EXPECT_EQ(form.vatTotalValueController->text(), "14.850");  // 16.500 lowered by the 10% discount
    EXPECT_EQ(form.totalSellingPriceController->text(), "113.850");
    EXPECT_EQ(f.liveValue("field.net"), "99.000");
    EXPECT_EQ(f.liveValue("field.tax_amount"), "14.850");

    // The amount typed instead: the percentage follows when it is left.
    value->lineEdit()->selectAll();
    QTest::keyClicks(value->lineEdit(), "22");
    value->lineEdit()->clearFocus();
    EXPECT_EQ(form.discountTotalController->text(), "20.00");
    EXPECT_EQ(percent->text(), "20.00");
    EXPECT_EQ(form.invoiceNetTotalController->text(), "88.000");

    // A zero is emptied by a click and when Tab arrives; a real figure stays.
    form.discountTotalController->setText("0");
    f.click(percent->lineEdit());
    EXPECT_EQ(percent->text(), "");
    for (const char* text : {"0.000", "12.5"}) {
        form.discountTotalController->setText(text);
        f.itemField->lineEdit()->setFocus(Qt::OtherFocusReason);
        pressTab(f.itemField->lineEdit());
        ASSERT_EQ(f.focused(), percent->lineEdit());
        EXPECT_EQ(percent->text(), QString(text) == "12.5" ? "12.5" : "");
    }
    f.form->dispose();
}

TEST(TotalsInvoiceBuilder, TheHighlightedLineIsTheAmountDueWithVatAndTheCountIsWhole) {
    Fixture f(true, true);
    QStringList results;
    for (auto* line : f.builder->findChildren<QWidget*>("summaryLine"))
        if (line->property("result").toBool()) results << line->property("labelKey").toString();
    EXPECT_EQ(results, QStringList{"sale.amount_due"});
    EXPECT_EQ(f.liveValue("sale.amount_due"), "126.500");  // 110 + 16.5 VAT
    EXPECT_EQ(f.liveValue("field.net"), "110.000");        // without VAT, on its own line
    EXPECT_EQ(f.liveValue("field.count"), "1");
}

TEST(TotalsInvoiceBuilder, AReadOnlyInvoiceKeepsItsDiscountWhenItsFieldIsClickedAndLeft) {
    SaleCalculationCubit calc;
    auto form = formWithOneRow(calc);
    form->discountTotalController->setText("0");
    form->discountTotalValueController->setText("33.333");  // what the server sent
    Fixture f(true, false, false, form);
    CustomFormInput* percent = f.field("discountPercentField");
    ASSERT_TRUE(percent);
    EXPECT_TRUE(percent->isReadOnly());
    f.click(percent->lineEdit());
    EXPECT_EQ(percent->text(), "0");
    percent->lineEdit()->clearFocus();
    EXPECT_EQ(form->discountTotalValueController->text(), "33.333");
    form->dispose();
}

TEST(TotalsInvoiceBuilder, TabWalksTheDiscountsThenTheShownSlotsSkippingReadOnlyFields) {
    for (bool isTablet : {false, true}) {
        SCOPED_TRACE(isTablet ? "wide" : "narrow");
        Fixture f(false, isTablet);
        if (!isTablet) {
            // The narrow totals tab: the locked figures between are passed over, and no payment
            // field exists until its tab is chosen.
            EXPECT_TRUE(f.field("field.gold_21")->isReadOnly());
            EXPECT_EQ(f.field("paymentAmountField"), nullptr);
            f.builder->findChild<CustomFormInput*>("discountPercentField")->lineEdit()->setFocus(Qt::OtherFocusReason);
            pressTab(f.focused());
            EXPECT_EQ(f.focused(), f.field("discountValueField")->lineEdit());
            pressTab(f.focused());
            auto* next = qobject_cast<QLineEdit*>(f.focused());
            EXPECT_TRUE(!next || !next->isReadOnly());
            f.builder->setCurrentTab(1);
            QCoreApplication::processEvents();
            EXPECT_EQ(f.field("discountPercentField"), nullptr);
            EXPECT_EQ(f.field("field.total"), nullptr);
        }
        for (int i = 0; i < 2; ++i) f.pressAdd();
        QCoreApplication::processEvents();
        QStringList walk;
        QWidget* start = isTablet ? f.field("discountPercentField")->lineEdit()
                                  : f.cards()[0]->findChild<CustomFormInput*>("paymentAmountField")->lineEdit();
        start->setFocus(Qt::OtherFocusReason);
        // The numbered fields in their order; each card's currency, method and account pickers between.
        int pickers = 0;
        for (int i = 0; i < 20 && f.focused() != f.addButton(); ++i) {
            const QVariant order = f.focused()->property("focusOrder");
            if (order.isValid()) walk << QString::number(order.toDouble(), 'f', 0);
            else if (qobject_cast<SearchableDropdown*>(f.focused())) ++pickers;
            pressTab(f.focused());
        }
        EXPECT_EQ(pickers, 6);
        const QStringList expected = isTablet ? QStringList{"90000", "90010", "100001", "100002", "100011", "100012"}
                                              : QStringList{"100001", "100002", "100011", "100012"};
        EXPECT_EQ(walk, expected);
        // Then "add payment": Enter adds a card and typing goes on in its amount.
        ASSERT_EQ(f.focused(), f.addButton());
        QTest::keyClick(f.addButton(), Qt::Key_Return);
        QTest::qWait(10);
        EXPECT_EQ(f.cards().size(), 3);
        ASSERT_TRUE(f.focused());
        EXPECT_EQ(f.focused()->property("focusOrder").toDouble(), 100021);
        f.form->dispose();
    }
}

TEST(TotalsInvoiceBuilder, ACurrencyBringsItsDefaultMethodAndEachPickerShowsItsOwnSlot) {
    Fixture f(false, true);
    for (int i = 0; i < 2; ++i) f.pressAdd();
    const auto currencies = f.pickers("paymentCurrencyPicker");
    const auto methods = f.pickers("paymentMethodPicker");
    const auto accounts = f.pickers("paymentAccountPicker");
    ASSERT_EQ(currencies.size(), 2);
    // Many pickers over one list share one model.
    EXPECT_EQ(accounts[0]->model(), accounts[1]->model());
    EXPECT_EQ(currencies[0]->model(), currencies[1]->model());

    // Slot 2: open the currency picker and pick "ريال" (default method 2) with the keyboard.
    f.click(currencies[1]);
    ASSERT_TRUE(currencies[1]->isPopupOpen());
    sendText(currencies[1]->searchBox(), QString::fromUtf8("ريال"));
    QTest::keyClick(currencies[1]->searchBox(), Qt::Key_Return);
    EXPECT_FALSE(currencies[1]->isPopupOpen());
    const auto state = f.selection.state();
    EXPECT_EQ(state->paymentCurrencies[1], 1);
    EXPECT_EQ(state->definitionPaymentMethods[1], 2);
    EXPECT_EQ(methods[1]->displayText(), QString::fromUtf8("تحويل"));
    EXPECT_EQ(state->paymentCurrencies[0], std::nullopt);  // the other slot is untouched
    EXPECT_EQ(methods[0]->currentItem(), nullptr);

    // A currency whose default method is empty (or not a number) clears the slot's method.
    for (const char* name : {"دولار", "يورو"}) {
        f.click(currencies[1]);
        sendText(currencies[1]->searchBox(), QString::fromUtf8(name));
        QTest::keyClick(currencies[1]->searchBox(), Qt::Key_Return);
        EXPECT_EQ(f.selection.state()->definitionPaymentMethods[1], std::nullopt) << name;
        EXPECT_EQ(methods[1]->currentItem(), nullptr);
        EXPECT_EQ(methods[1]->displayText(), tx("field.payment_method"));
    }
    EXPECT_EQ(f.selection.state()->paymentCurrencies[1], 6);

    // The method chosen is its position in the list of names; a number beyond the list shows none.
    f.click(methods[0]);
    QTest::keyClick(methods[0]->searchBox(), Qt::Key_Down);
    QTest::keyClick(methods[0]->searchBox(), Qt::Key_Return);
    EXPECT_EQ(f.selection.state()->definitionPaymentMethods[0], 1);
    f.selection.updateDefinitionPaymentMethods(0, 7);
    EXPECT_EQ(methods[0]->currentItem(), nullptr);

    // Accounts are searched by name or total code; the field shows the name; clearing empties the slot.
    f.click(accounts[0]);
    QTest::keyClicks(accounts[0]->searchBox(), "1102");
    EXPECT_EQ(accounts[0]->listView()->model()->rowCount(), 2);
    QTest::keyClick(accounts[0]->searchBox(), Qt::Key_Down);
    QTest::keyClick(accounts[0]->searchBox(), Qt::Key_Return);
    EXPECT_EQ(f.selection.state()->paymentAccountGuides[0], 33);
    EXPECT_EQ(accounts[0]->displayText(), QString::fromUtf8("بنك الراجحي"));
    f.click(accounts[0]->findChild<QToolButton*>("dropdownClear"));
    EXPECT_EQ(f.selection.state()->paymentAccountGuides[0], std::nullopt);

    // A shown invoice seeds the selection; each picker follows its own entry.
    f.selection.init({.definitionPaymentMethods = PaymentSlots{0, 2},
                      .paymentCurrencies = PaymentSlots{4, 1},
                      .paymentAccountGuides = PaymentSlots{32, 99}});
    EXPECT_EQ(currencies[0]->displayText(), QString::fromUtf8("دولار"));
    EXPECT_EQ(methods[1]->displayText(), QString::fromUtf8("تحويل"));
    EXPECT_EQ(accounts[0]->displayText(), QString::fromUtf8("البنك الأهلي"));
    EXPECT_EQ(accounts[1]->currentItem(), nullptr);  // an account not offered shows none

    // Read-only: the choices show but cannot be changed.
    f.form->allPaymentAmountControllers()[1]->setText("100");
    f.setInputs(true);
    const auto locked = f.pickers("paymentCurrencyPicker");
    ASSERT_EQ(locked.size(), 2);
    f.click(locked[0]);
    EXPECT_FALSE(locked[0]->isPopupOpen());
    EXPECT_EQ(locked[0]->displayText(), QString::fromUtf8("دولار"));
    f.form->dispose();
}

TEST(TotalsInvoiceBuilder, TheTwoFormsShowLiveFiguresAndTheWheelChangesNothing) {
    const QString locale = Localization::instance().locale();
    Localization::instance().setLocale("ar");
    {
        Fixture f(false, true, true);
        // Stacked: payments below the totals.
        auto* totals = f.builder->findChild<QWidget*>("totalsColumn");
        auto* payments = f.builder->findChild<QWidget*>("paymentsColumn");
        EXPECT_LT(totals->geometry().bottom(), payments->geometry().top() + 1);
        // Live values: "0" while a figure is empty, redrawn as it changes.
        EXPECT_EQ(f.liveValue("field.gold_21"), "2.000");
        EXPECT_EQ(f.liveValue("field.gold_18"), "0");
        f.form->weight18Controller->setText("");
        EXPECT_EQ(f.liveValue("field.gold_18"), "0");
        f.form->weight18Controller->setText("4.500");
        EXPECT_EQ(f.liveValue("field.gold_18"), "4.500");
        EXPECT_EQ(f.liveValue("field.count"), "1");
        // Side by side when not stacked, equal widths.
        f.setInputs(false, true, false);
        totals = f.builder->findChild<QWidget*>("totalsColumn");
        payments = f.builder->findChild<QWidget*>("paymentsColumn");
        QCoreApplication::processEvents();
        EXPECT_EQ(totals->geometry().top(), payments->geometry().top());
        EXPECT_NEAR(totals->width(), payments->width(), 2);
        // Right to left in Arabic: totals on the right; the number fields read left to right.
        EXPECT_GT(totals->geometry().left(), payments->geometry().left());
        EXPECT_TRUE(f.builder->isRightToLeft());
        EXPECT_EQ(f.field("discountPercentField")->lineEdit()->layoutDirection(), Qt::LeftToRight);
        f.form->dispose();
    }
    {
        Fixture f(false, false);
        QTabBar* tabs = f.builder->tabBar();
        ASSERT_TRUE(tabs);
        EXPECT_EQ(tabs->tabText(0), tx("sale.tab_total"));
        EXPECT_EQ(f.field("field.total")->text(), "110.000");
        // Make the page taller than the window so that it can scroll.
        f.page->setMinimumHeight(3000);
        QCoreApplication::processEvents();
        QScrollBar* bar = f.window.verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        // A wheel turn that a widget leaves unaccepted goes on to the page under it, which scrolls.
        const auto wheelPassesOver = [&](QWidget* w) {
            const QPointF at(5, 5);
            QWheelEvent wheel(at, w->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &wheel);
            if (wheel.isAccepted()) return false;
            const int before = bar->value();
            QApplication::sendEvent(f.window.viewport(), &wheel);
            return bar->value() > before;
        };
        EXPECT_TRUE(wheelPassesOver(tabs));
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_TRUE(wheelPassesOver(f.field("discountPercentField")->lineEdit()));
        tabs->setCurrentIndex(1);
        f.pressAdd();
        SearchableDropdown* method = f.pickers("paymentMethodPicker").value(0);
        ASSERT_TRUE(method);
        f.selection.updateDefinitionPaymentMethods(0, 1);
        EXPECT_TRUE(wheelPassesOver(method));
        EXPECT_EQ(f.selection.state()->definitionPaymentMethods[0], 1);
        EXPECT_EQ(method->currentKey(), "1");
        // The section's flag: the chevron collapses it and the choice is kept.
        QTest::mouseClick(f.builder->card()->findChild<QToolButton*>("sectionChevron"), Qt::LeftButton);
        EXPECT_FALSE(f.builder->isExpanded());
        EXPECT_EQ(Preferences::instance().getBool("sales_totals"), false);
        f.settings.setExpanded("sales_totals", true);
        EXPECT_TRUE(f.builder->isExpanded());
        f.form->dispose();
    }
    Localization::instance().setLocale(locale);
}
