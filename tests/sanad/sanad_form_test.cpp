// The voucher form in real widgets: rows added and deleted, the lock, pairs that stack under 320 px,
// the keyboard order, pickers that share one model and one choice, hidden fields and the chooser.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "business_logic/cubit/sanad/sanad_field_visibility_cubit.h"
#include "business_logic/cubit/sanad/sanad_row_cubit.h"
#include "business_logic/cubit/sanad/sanad_selection_cubit.h"
#include "business_logic/cubit/section_flag/sanad_setting_cubit.h"
#include "platform/localization.h"
#include "platform/preferences.h"
#include "sanad_fixture.h"
#include "widgets/drawer/slide_overlay.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/form/focus_node.h"
#include "widgets/sanad/sanad_content_builder.h"
#include "widgets/sanad/sanad_invoice_builder.h"

namespace {

// The codes are chosen for the searches below. "12" occurs in 1201002 and in 1102120, but not in
// 1101001; "1101" occurs in 1101001 alone. Changing a code or the order of the accounts changes
// which one a search picks.
InitSanadInvoiceData initData() {
    InitSanadInvoiceData init;
    const char* accounts[][3] = {{"501", "1101001", "الصندوق الرئيسي"}, {"102", "1201002", "مؤسسة الندى"}, {"512", "1102120", "بنك 12"}};
    for (auto& a : accounts) {
        AccountGuide g;
        g.id = a[0];
        g.totalCode = a[1];
        g.nameAOriginal = QString::fromUtf8(a[2]);
        init.accountGuides << g;
    }
    Currency sar;
    sar.id = "1";
    sar.code = "SAR";
    sar.nameA = QStringLiteral("ريال");
    // An index into definitionPayMethods counted from 0, kept as text: "2" is the third name.
    sar.defaultPaymentMethodId = "2";
    init.currencies << sar;
    init.definitionPayMethods = {"نقدي", "شبكة", "تحويل"};
    return init;
}

// Builds the form with its cubits and models but without the application around it. The rows are
// empty vouchers of branch 1, and the window is shown and active when the constructor ends, so a
// test can send clicks and keys at once.
struct Form {
    Form(int rows, bool readOnly, int width = 1000) {
        Preferences::instance().clear();
        // One model of accounts and one of currencies serve the pickers of the header and the
        // rows; they are filled before the builder receives their addresses.
        sanad_form::fillModels(init, &accounts, &currencies);
        SanadList list;
        for (int i = 0; i < rows; ++i) list << Sanad::empty(1);
        data = SanadInvoiceData::fromSanads(list);
        // The selection gets lists with one entry per row, taken from the same data as the text
        // fields, so an index means the same row in both.
        selection.init(data->allAccountGuideIds(), data->allBankIds(), data->allCurrencyIds(), data->allDefinitionPaymentMethods());
        window.resize(width, 900);
        new FocusTraversalGroup(&window);
        auto* layout = new QVBoxLayout(&window);
        // Whether the header is wide is decided here, from the 900 limit, and handed to the
        // builder as a flag.
        builder = new SanadInvoiceBuilder({selection, rows_, visibility, settings, &accounts, &currencies},
                                          {data, init, readOnly, SanadType::Kabd, width >= 900, false}, &window);
        layout->addWidget(builder);
        window.show();
        window.activateWindow();
        // Focus and key tests need an active window. An ASSERT cannot be used in a constructor, so
        // a failure is recorded here and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::qWait(20);
    }
    SanadContentBuilder* content() const { return builder->content(); }
    // Keeps the widgets that are not hidden inside the window. A widget can exist and still be
    // hidden, so a plain findChildren would count fields that the user does not see.
    template <class W>
    QList<W*> all(const QString& name) const {
        QList<W*> out;
        for (W* w : window.findChildren<W*>(name))
            if (w->isVisibleTo(&window)) out << w;
        return out;
    }
    // Gives the first match, or nullptr when none is visible; the tests use that null to check
    // that a field is not shown.
    template <class W>
    W* one(const QString& name) const {
        const auto found = all<W>(name);
        return found.isEmpty() ? nullptr : found.first();
    }

    InitSanadInvoiceData init = initData();
    DropdownModel accounts;
    DropdownModel currencies;
    SanadSelectionCubit selection;
    SanadRowCubit rows_{&selection};
    SanadFieldVisibilityCubit visibility{std::make_shared<SanadRepo>(std::make_shared<SanadService>(SanadType::Kabd))};
    SanadSettingCubit settings{SanadSettingRepo{}, SanadType::Kabd};
    SanadInvoiceDataPtr data;
    // Members are destroyed in reverse order, so the window, declared after the cubits and models,
    // goes first and takes the builder with it while the objects the builder was given still
    // exist.
    QWidget window;
    SanadInvoiceBuilder* builder = nullptr;
};

// Takes the first item that matches, as a user would by typing and pressing Return. The ASSERT
// leaves this helper only; the calling test runs on after it.
void pick(SearchableDropdown* picker, const QString& needle) {
    ASSERT_NE(picker, nullptr);
    picker->openPopup();
    typeText(picker->searchBox(), needle);
    QTest::keyClick(picker->searchBox(), Qt::Key_Return);
}

// A single row has no delete button, and adding a second gives one to both. The new row must also
// get its entry in the selection lists, or its pickers would have no place to keep their choice.
TEST(SanadFormTest, RowsComeAndGoAndTheLastOneStays) {
    Form f(1, false);
    EXPECT_TRUE(f.all<QToolButton>("deleteRowButton").isEmpty());
    QTest::mouseClick(f.one<QPushButton>("addRowButton"), Qt::LeftButton);
    QTest::qWait(10);
    EXPECT_EQ(f.content()->entryCount(), 2);
    EXPECT_EQ(f.all<QToolButton>("deleteRowButton").size(), 2);
    EXPECT_EQ(f.selection.state()->currencyIds.size(), 2);

    // The header of a row follows its amount as typed.
    auto* money = f.one<CustomFormInput>("moneyField_1");
    ASSERT_NE(money, nullptr);
    // Typed in Arabic-Indic digits, the amount reaches the controller as "35": the field converts
    // it on the way to the model.
    typeText(money->lineEdit(), "٣٥");
    EXPECT_EQ(f.data->moneyControllers[1]->text(), "35");

    // Two rows, so that the missing delete buttons are due to the lock and not to the rule that
    // the last row stays.
    Form locked(2, true);
    EXPECT_TRUE(locked.all<QToolButton>("deleteRowButton").isEmpty());
    EXPECT_FALSE(locked.one<QPushButton>("addRowButton"));
    EXPECT_TRUE(locked.one<SearchableDropdown>("currencyPicker_0")->isReadOnly());
    EXPECT_TRUE(locked.one<SearchableDropdown>("mainAccountNamePicker")->isReadOnly());
    EXPECT_TRUE(locked.one<SearchableDropdown>("branchPicker")->isReadOnly());
    EXPECT_TRUE(locked.one<QWidget>("customizeFieldsButton")->isEnabled()) << "the chooser opens on a locked form too";
}

// The sixteen steps cover six stops in the header, six in row 0 and the first four of row 1, which
// is enough to see the order start again in the next row.
TEST(SanadFormTest, TabWalksTheHeaderThenEachRowsAmountAndStatement) {
    Form f(2, false);
    auto* number = f.one<CustomFormInput>("bondNumField");
    number->lineEdit()->setFocus();
    QStringList order;
    for (int i = 0; i < 16; ++i) {
        QWidget* focused = QApplication::focusWidget();
        // In a text field the focus is on the inner line edit, and the object name is on its
        // parent; a picker takes the focus itself and bears its own name.
        order << (qobject_cast<QLineEdit*>(focused) ? focused->parentWidget()->objectName() : focused->objectName());
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    // The pickers in reading order, the numbered fields in their numbers' order; the account name
    // (the same account as the code beside it) and the locked branch are passed over.
    EXPECT_EQ(order, (QStringList{"bondNumField", "dateInput", "oppositeField", "mainAccountCodePicker", "phoneField",
                                  "statementField", "moneyField_0", "currencyPicker_0", "paymentMethodPicker_0",
                                  "stateField_0", "accountCodePicker_0", "bankPicker_0", "moneyField_1",
                                  "currencyPicker_1", "paymentMethodPicker_1", "stateField_1"}));
}

TEST(SanadFormTest, EmptyRowPickersReadAsTheirOwnFields) {
    Form f(1, false);
    const std::pair<const char*, const char*> pickers[] = {{"accountCodePicker_0", "field.account_code"},
                                                           {"bankPicker_0", "field.bank_card"},
                                                           {"accountNamePicker_0", "field.account_name"},
                                                           {"currencyPicker_0", "field.currency"}};
    // The expected text goes through tx() as well, so the check holds in whichever language is
    // set.
    for (const auto& [name, key] : pickers)
        EXPECT_EQ(f.one<SearchableDropdown>(name)->findChild<QLabel*>("dropdownText")->text(), tx(QString::fromLatin1(key))) << name;
}

TEST(SanadFormTest, PickersShareTheChoiceAndACurrencyBringsItsMethod) {
    Form f(2, false);
    // Both 102 (code 1201002) and 512 (code 1102120, name with 12) match; Return takes the earlier
    // in the list, 102.
    pick(f.one<SearchableDropdown>("accountCodePicker_0"), "12");
    EXPECT_EQ(f.selection.state()->accountGuideIds.at(0), 102) << "the first account whose code or name holds 12";
    EXPECT_EQ(f.one<SearchableDropdown>("accountCodePicker_0")->displayText(), "1201002");
    EXPECT_EQ(f.one<SearchableDropdown>("accountNamePicker_0")->displayText(), "مؤسسة الندى");
    EXPECT_EQ(f.one<SearchableDropdown>("mainAccountNamePicker")->displayText(), "مؤسسة الندى");
    // Row 0 and the header hold one choice: the first pick went from the row to the header, this
    // one goes from the header to the row.
    pick(f.one<SearchableDropdown>("mainAccountCodePicker"), "1101");
    EXPECT_EQ(f.one<SearchableDropdown>("accountNamePicker_0")->displayText(), "الصندوق الرئيسي");

    pick(f.one<SearchableDropdown>("currencyPicker_1"), "SAR");
    // The currency's default method "2" is set on row 1, and index 2 of the method names is the
    // one shown below.
    EXPECT_EQ(f.selection.state()->definitionPaymentMethods.at(1), 2);
    EXPECT_EQ(f.one<SearchableDropdown>("paymentMethodPicker_1")->displayText(), "تحويل");
    // Clearing the currency clears the method it brought. The entries of row 1 stay in their lists
    // as nullopt, so the indexes of the rows do not shift.
    QTest::mouseClick(f.one<SearchableDropdown>("currencyPicker_1")->findChild<QToolButton*>("dropdownClear"), Qt::LeftButton);
    EXPECT_EQ(f.selection.state()->currencyIds.at(1), std::nullopt);
    EXPECT_EQ(f.selection.state()->definitionPaymentMethods.at(1), std::nullopt);
    EXPECT_EQ(f.one<SearchableDropdown>("paymentMethodPicker_1")->currentKey(), "");

    // The wheel never changes a picker.
    auto* method = f.one<SearchableDropdown>("paymentMethodPicker_0");
    // Key "1" has a neighbour on either side, so a step of the wheel in either direction would
    // show.
    method->setCurrentKey("1");
    // An angle of -120 is one notch of a common wheel, which would move a plain combo box to its
    // next item.
    QWheelEvent wheel(QPointF(5, 5), method->mapToGlobal(QPointF(5, 5)), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(method, &wheel);
    EXPECT_EQ(method->currentKey(), "1");
}

// Tested on both sides of the limit: 319 pixels stack the pair and 320 put it side by side.
TEST(SanadFormTest, PairsStackUnder320AndTheHeaderIsWideFrom900) {
    ResponsivePair pair(new QWidget, new QWidget);
    pair.resize(319, 100);
    pair.show();
    QTest::qWait(5);
    EXPECT_FALSE(pair.isSideBySide());
    pair.resize(320, 100);
    QTest::qWait(5);
    EXPECT_TRUE(pair.isSideBySide());

    Form wide(1, true, 1000);
    // The positions are mapped to the window because fields with different parents have no common
    // origin for their own y.
    const auto y = [&](Form& f, const char* name) { return f.one<QWidget>(name)->mapTo(&f.window, QPoint()).y(); };
    EXPECT_LT(y(wide, "bondNumField"), y(wide, "oppositeField"));
    EXPECT_EQ(wide.one<QWidget>("bondDateField")->mapTo(&wide.window, QPoint()).y(), y(wide, "bondNumField"))
        << "number and date share the first row";
}

TEST(SanadFormTest, HiddenFieldsAndTheChooser) {
    Form f(1, false);
    *f.init.sanadMobileClosedColumns = {"money", "currency", "bank_name"};
    // The same data is handed in again with three columns closed. The row stays, its three widgets
    // go out of view, and the account picker shows that open columns are not touched.
    f.builder->setInputs({f.data, f.init, false, SanadType::Kabd, true, false});
    QTest::qWait(10);
    EXPECT_FALSE(f.one<CustomFormInput>("moneyField_0"));
    EXPECT_FALSE(f.one<SearchableDropdown>("currencyPicker_0"));
    EXPECT_FALSE(f.one<SearchableDropdown>("bankPicker_0"));
    EXPECT_TRUE(f.one<SearchableDropdown>("accountCodePicker_0"));

    // Switching a field off and closing the sheet changes nothing.
    QTest::mouseClick(f.one<QToolButton>("customizeFieldsButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return f.window.findChild<QWidget*>("columnChooser"); }));
    auto* bankSwitch = f.window.findChild<QAbstractButton*>("columnSwitch_bank_name");
    ASSERT_NE(bankSwitch, nullptr);
    // The chooser starts from the columns closed above, so the switch of the bank column is off.
    EXPECT_FALSE(bankSwitch->isChecked());
    QTest::mouseClick(f.window.findChild<QAbstractButton*>("columnSwitch_state"), Qt::LeftButton);
    QTest::keyClick(f.window.findChild<QWidget*>("columnChooser"), Qt::Key_Escape);
    // findChild also finds hidden widgets, so this waits until the sheet is no longer among the
    // window's children, not just until it is out of sight.
    ASSERT_TRUE(waitUntil([&] { return !f.window.findChild<QWidget*>("columnChooser"); }));
    // Both the cubit and the form are asked, because a switch moved in a sheet that is then
    // dismissed must reach neither.
    EXPECT_TRUE(f.visibility.isFieldVisible("state"));
    EXPECT_TRUE(f.one<CustomFormInput>("stateField_0"));
    EXPECT_TRUE(f.one<QWidget>("bondNumField")) << "Escape closed the sheet, never the form";
}

}  // namespace
