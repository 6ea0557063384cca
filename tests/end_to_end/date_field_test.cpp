// The date of a new sales invoice in the real window against the stand-in: typed (valid, not a
// date, empty, in Arabic digits) while the cursor stays in the field, then the invoice is stored
// with Ctrl+S, the screen is closed, or another document is opened from the drawer. The form is
// rebuilt or deleted while its date field holds the focus; nothing may run on the dying field, and
// an invoice without a readable date is refused at its field.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/arabic_to_english_number_formatter.h"
#include "presentation/screens/sale/sales_screen.h"
#include "support/await.h"
#include "support/real_window.h"
#include "widgets/date/custom_date_picker.h"
#include "widgets/dialog/custom_confirmation_dialog.h"
#include "widgets/drawer/feature_row.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/invoice/document_bars.h"
#include "widgets/sale/sale_invoice_builder.h"

namespace {
enum class Way { Store, Close, OtherDocument };

class DateFieldWindow : public RealWindowTest, public ::testing::WithParamInterface<Way> {
protected:
    void SetUp() override {
        RealWindowTest::SetUp();
        if (HasFatalFailure()) return;
        startSignedIn("en", QSize(1280, 860));
    }

    SalesScreen* sales() { return qobject_cast<SalesScreen*>(top()); }
    CustomDatePicker* datePicker() {
        SaleInvoiceBuilder* builder = sales() ? sales()->invoiceBuilder() : nullptr;
        return builder ? builder->datePicker() : nullptr;
    }

    // On the sales screen opened from home, a new invoice (or the one shown, edited), its date field
    // focused and holding `date`.
    void typeDate(const QString& date, bool edit) {
        if (names() != QStringList{"/", "/sales-screen"}) {
            ASSERT_TRUE(reaches({"/"}));
            click(on<FeatureRow>("homepage.sales_invoice"));
            ASSERT_TRUE(reaches({"/", "/sales-screen"}));
        }
        ASSERT_TRUE(waitUntil([&] { return sales() && sales()->controller().loaded() && !sales()->controller().busy(); }));
        if (edit) click(on<BottomAction>("editAction"));
        else key(Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(sales()->controller().mode(), edit ? InvoiceMode::Edit : InvoiceMode::Add);
        // The new form takes the focus where the trader types first (the customer code), then the
        // trader clicks into the date.
        ASSERT_TRUE(waitUntil([&] { QWidget* f = QApplication::focusWidget(); return f && sales()->isAncestorOf(f); }));
        QTest::qWait(300);
        ASSERT_TRUE(waitUntil([&] { return datePicker() && datePicker()->isVisible() && !datePicker()->isDisabled(); }));
        QLineEdit* field = datePicker()->input()->lineEdit();
        click(field);
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
        key(Qt::Key_A, Qt::ControlModifier);
        if (date.isEmpty()) key(Qt::Key_Backspace);
        // Key by key, as a keyboard layout of any script delivers them.
        for (const QChar ch : date) {
            QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
        QTest::qWait(30);
        ASSERT_EQ(field->text(), ArabicToEnglishNumberFormatter::convert(date));
        ASSERT_TRUE(field->hasFocus());
    }

    // Answers a question about leaving typed work, should one be asked, with the button named
    // `button`; tells whether one was asked.
    bool answerIfAsked(const char* button) {
        QTest::qWait(100);
        for (auto* dialog : root->findChildren<CustomConfirmationDialog*>())
            if (dialog->isVisible())
                if (auto* answer = dialog->findChild<QPushButton*>(button)) {
                    click(answer);
                    return true;
                }
        return false;
    }
    void leaveIfAsked() { answerIfAsked("confirmButton"); }
};

const QString kNotDates[] = {"2024/02/31", "2024/13/00", QString::fromUtf8("٢٠٢٤/٠٢/٣٠"), "24/02/03", ""};
}  // namespace

TEST_P(DateFieldWindow, TheFocusedDateFieldGoesWithItsFormAndNoUndatedInvoiceIsStored) {
    struct Case {
        QString typed;
        bool isDate;
    };
    QList<Case> cases;
    for (const QString& notDate : kNotDates) cases << Case{notDate, false};
    cases << Case{"2024/2/3", true} << Case{QString::fromUtf8("٢٠٢٤/٠٢/٠٣"), true};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        typeDate(c.typed, false);
        if (HasFatalFailure()) return;
        switch (GetParam()) {
        case Way::Store: {
            key(Qt::Key_S, Qt::ControlModifier);
            if (!c.isDate) {
                // Refused at the field: the form stays open with what was typed, nothing is stored.
                EXPECT_TRUE(snackShows(c.typed.isEmpty() ? "Enter the date as year/month/day"
                                                         : "Invalid date, type it as year/month/day"));
                EXPECT_EQ(sales()->controller().mode(), InvoiceMode::Add);
                EXPECT_FALSE(sales()->controller().busy());
                EXPECT_TRUE(datePicker()->input()->errorShown());
                EXPECT_TRUE(datePicker()->input()->lineEdit()->hasFocus());
                EXPECT_EQ(datePicker()->input()->text(), ArabicToEnglishNumberFormatter::convert(c.typed));
                // Typing again takes the mark away.
                key(Qt::Key_End);
                type("1");
                EXPECT_FALSE(datePicker()->input()->errorShown());
            } else {
                // Sent in the date's written form while the form is rebuilt under the focused field
                // (the stand-in refuses the invoice for its empty row: the form comes back).
                ASSERT_TRUE(waitUntil([&] { return !sales()->controller().busy(); }));
                EXPECT_EQ(sales()->controller().form()->bondDateController->text(), "2024/02/03");
            }
            if (sales()->controller().mode() == InvoiceMode::Add) {
                click(on<QPushButton>("cancelButton"));
                leaveIfAsked();
            }
            ASSERT_TRUE(waitUntil([&] { return sales()->controller().mode() == InvoiceMode::View && !sales()->controller().busy(); }));
            break;
        }
        case Way::Close:
            // The question about typed work takes the focus; "no" gives the field back as typed,
            // with nothing checked or said about it.
            key(Qt::Key_Left, Qt::AltModifier);
            if (answerIfAsked("cancelButton")) {
                ASSERT_TRUE(waitUntil([&] { return datePicker()->input()->lineEdit()->hasFocus(); }));
                EXPECT_EQ(datePicker()->input()->text(), ArabicToEnglishNumberFormatter::convert(c.typed));
                EXPECT_FALSE(datePicker()->input()->errorShown());
                EXPECT_EQ(snackText(), "") << snackText().toStdString();
            }
            click(on<QToolButton>("backButton"));
            leaveIfAsked();
            ASSERT_TRUE(reaches({"/"}));
            break;
        case Way::OtherDocument: {
            // Paging keeps a form being typed; another document kind comes from the drawer, which
            // gives the focus back to the date field as it closes, before the page is replaced.
            FeatureRow* purchases = drawerRow("drawer.purchase_invoice");
            ASSERT_NE(purchases, nullptr);
            click(purchases);
            leaveIfAsked();
            ASSERT_TRUE(waitUntil([&] { return names().endsWith("/purchases-screen"); }));
            click(drawerRow("drawer.home"));
            leaveIfAsked();
            ASSERT_TRUE(reaches({"/"}));
            break;
        }
        }
        // Whatever came, the window lives on and shows its page; a field that went with its page
        // said nothing about its date.
        ASSERT_NE(top(), nullptr);
        QTest::qWait(50);
        if (GetParam() == Way::Close) EXPECT_EQ(snackText(), "") << snackText().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, DateFieldWindow, ::testing::Values(Way::Store, Way::Close, Way::OtherDocument),
                         [](const ::testing::TestParamInfo<Way>& info) {
                             switch (info.param) {
                             case Way::Store: return std::string("CtrlS");
                             case Way::Close: return std::string("CloseScreen");
                             case Way::OtherDocument: return std::string("OtherDocument");
                             }
                             return std::string();
                         });

// The sales screen opened from home on a new invoice, in the real window against the stand-in.
class EmptiedDateWindow : public RealWindowTest {
protected:
    void SetUp() override {
        RealWindowTest::SetUp();
        if (HasFatalFailure()) return;
        startSignedIn("en", QSize(1280, 860));
        if (HasFatalFailure()) return;
        click(on<FeatureRow>("homepage.sales_invoice"));
        ASSERT_TRUE(reaches({"/", "/sales-screen"}));
        ASSERT_TRUE(waitUntil([&] { return sales() && sales()->controller().loaded() && !sales()->controller().busy(); }));
        key(Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(sales()->controller().mode(), InvoiceMode::Add);
        ASSERT_TRUE(waitUntil([&] { return datePicker() && datePicker()->isVisible() && !datePicker()->isDisabled(); }));
    }
    SalesScreen* sales() { return qobject_cast<SalesScreen*>(top()); }
    CustomDatePicker* datePicker() {
        SaleInvoiceBuilder* builder = sales() ? sales()->invoiceBuilder() : nullptr;
        return builder ? builder->datePicker() : nullptr;
    }
};

// A date emptied and left by Tab comes back as it was, and the trader is told a date is needed;
// while it is empty, Ctrl+S is refused at the field.
TEST_F(EmptiedDateWindow, AnEmptiedDateComesBackAndSaysSo) {
    QLineEdit* field = datePicker()->input()->lineEdit();
    const QString today = field->text();
    ASSERT_FALSE(today.isEmpty());
    click(field);
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    ASSERT_EQ(field->text(), "");
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(snackShows("Enter the date as year/month/day"));
    EXPECT_EQ(sales()->controller().mode(), InvoiceMode::Add);
    EXPECT_TRUE(datePicker()->input()->errorShown());
    ASSERT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), "");

    qDeleteAll(root->findChildren<SnackBar*>());
    key(Qt::Key_Tab);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->text(), today);
    EXPECT_EQ(sales()->controller().form()->bondDateController->text(), today);
    EXPECT_TRUE(snackShows("Enter the date as year/month/day"));
}
