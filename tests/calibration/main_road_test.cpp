// The buying calibration screen's main road in the real window against the service stand-in: sign
// in, open it from the drawer, page, search in Arabic-Indic digits, create a two-row invoice, edit
// it, print it and delete it; and a row without a karat refused by the server with the form kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "business_logic/helper/di.h"
#include "nuvarel.h"
#include "platform/navigator.h"
#include "platform/preferences.h"
#include "presentation/screens/calibration/calibration_screen.h"
#include "support/app_session.h"
#include "support/await.h"
#include "support/double_process.h"
#include "typing.h"
#include "widgets/calibration/calibration_form_view.h"
#include "widgets/drawer/feature_row.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/webview/webview_dialog.h"

namespace {

class CalibrationMainRoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(standIn.start()) << standIn.errorOutput().toStdString();
        ASSERT_TRUE(ServerAccess::trustCaFile(standIn.caFile()));
        qputenv("NUVAREL_DIRECTORY_URL", standIn.directoryUrl().toUtf8());
        resetDevice();
        // A device that went through the language choice and onboarding before.
        Preferences::instance().setString("locale", "ar");
        Preferences::instance().setBool("onboarding_complete", true);
        root = startApplication();
        ASSERT_NE(root, nullptr);
        root->resize(1280, 900);
    }
    void TearDown() override {
        if (root) root->close();
        delete root;
        root = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        di::sl().reset();
        standIn.stop();
    }

    QWidget* top() { return root->navigator().currentScreen(); }
    CalibrationScreen* screen() { return qobject_cast<CalibrationScreen*>(top()); }
    template <class T>
    T* on(const QString& name, QWidget* in = nullptr) {
        QWidget* where = in ? in : top();
        return where ? where->findChild<T*>(name) : nullptr;
    }
    QLineEdit* edit(const QString& name, QWidget* in = nullptr) {
        auto* field = on<CustomFormInput>(name, in);
        return field ? field->lineEdit() : nullptr;
    }
    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QTest::qWait(20);  // rebuilt parts show after the event loop has run
    }
    void type(QLineEdit* field, const QString& text) {
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        typeText(field, text);
    }
    // The editor of a row's field, opened as a click opens it, and what a row's card shows.
    QLineEdit* cell(int row, CalibrationField field) {
        auto* input = qobject_cast<CustomFormInput*>(screen()->formView()->openRowEditor(row, field));
        return input ? input->lineEdit() : nullptr;
    }
    QString shown(int row, CalibrationField field) { return screen()->formView()->rowsModel()->text(row, field); }
    // Picks by clicking the karat on its card and typing in the picker's search box.
    void pickKarat(int row, CalibrationField field, const QString& search) {
        CalibrationRowsView* rows = screen()->formView()->rowsView();
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->fieldRect(row, field).center());
        auto* dropdown = on<SearchableDropdown>(calibration_fields::objectName(field));
        ASSERT_NE(dropdown, nullptr);
        ASSERT_TRUE(dropdown->isPopupOpen());
        QTest::keyClicks(dropdown->searchBox(), search);
        QTest::keyClick(dropdown->searchBox(), Qt::Key_Down);
        QTest::keyClick(dropdown->searchBox(), Qt::Key_Return);
        ASSERT_FALSE(dropdown->isPopupOpen());
    }
    // Waits for the page to settle showing the invoice numbered bondNum.
    bool shows(const QString& bondNum) {
        return waitUntil([&] {
            return screen() && !screen()->isLoading() && screen()->hasInvoice() &&
                   edit("bondNumField") && edit("bondNumField")->text() == bondNum;
        });
    }
    QStringList figures(int i) {
        return {shown(i, CalibrationField::NewWeight), shown(i, CalibrationField::TotalBeforeVat),
                shown(i, CalibrationField::VatValue), shown(i, CalibrationField::TotalWithVat)};
    }
    // The search button, the number typed in the dialog's field, Enter.
    void searchFor(const QString& number) {
        click(on<QWidget>("searchBondButton"));
        CustomFormInput* field = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            field = nullptr;
            for (auto* f : root->findChildren<CustomFormInput*>("searchBondField"))
                if (f->isVisible()) field = f;
            return field != nullptr;
        }, 3000));
        typeText(field->lineEdit(), number);
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    }
    QString snackText() {
        const auto bars = root->findChildren<SnackBar*>();
        for (auto it = bars.rbegin(); it != bars.rend(); ++it)
            if ((*it)->isVisible()) return (*it)->message();
        return {};
    }

    DoubleProcess standIn;
    nuvarel::Nuvarel* root = nullptr;
};

}  // namespace

TEST_F(CalibrationMainRoad, BrowseCreateEditPrintAndDeleteABuyingCalibrationInvoice) {
    ASSERT_TRUE(waitUntil([&] { return root->navigator().names() == QStringList{"/login-screen"}; }, 8000));
    QTest::keyClicks(on<QLineEdit>("userCodeField"), "admin");
    QTest::keyClicks(on<QLineEdit>("tenantField"), "demo");
    QTest::keyClicks(on<QLineEdit>("passwordField"), "demo123");
    click(on<QPushButton>("signInButton"));
    ASSERT_TRUE(waitUntil([&] { return root->navigator().names() == QStringList{"/"}; }));

    // From the drawer.
    click(on<QToolButton>("menuButton"));
    auto* scaffold = qobject_cast<Scaffold*>(top());
    FeatureRow* entry = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        return scaffold->drawer() &&
               (entry = scaffold->drawer()->findChild<FeatureRow*>("drawer.buying_calibration_invoice"));
    }, 3000));
    click(entry);
    ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
    EXPECT_EQ(on<QLabel>("screenTitle")->text(), QStringLiteral("فاتورة شراء معايرة"));
    ASSERT_TRUE(shows("5004")) << "the newest invoice of branch 1";
    EXPECT_EQ(on<QLabel>("kayedText")->text(), QStringLiteral("رقم القيد: 5043"));
    EXPECT_EQ(figures(0)[0], "26.667") << "20 g of 24 karat is 26.667 g of 18 karat";

    // Last, previous and next.
    click(on<QWidget>("lastPageButton"));
    ASSERT_TRUE(shows("5004"));
    click(on<QWidget>("previousPageButton"));
    ASSERT_TRUE(shows("5003"));
    click(on<QWidget>("nextPageButton"));
    ASSERT_TRUE(shows("5004"));

    // Search by a number typed in Arabic-Indic digits.
    searchFor(QStringLiteral("٥٠٠١"));
    ASSERT_TRUE(shows("5001"));

    // A row without a karat: the server refuses, the form stays in add mode with what was typed.
    click(on<QWidget>("newAction"));
    ASSERT_EQ(screen()->mode(), InvoiceMode::Add);
    type(cell(0, CalibrationField::Weight), "10");
    click(on<QWidget>("confirmButton"));
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty() && !screen()->isWriting(); }));
    EXPECT_EQ(snackText(), QStringLiteral("يرجى اختيار العيار في السطر 1"));
    EXPECT_EQ(screen()->mode(), InvoiceMode::Add);
    EXPECT_EQ(shown(0, CalibrationField::Weight), "10");

    // New, two rows with their karats, weights and fees, the figures computed as typed.
    pickKarat(0, CalibrationField::OriginalKarat, QStringLiteral("21"));
    pickKarat(0, CalibrationField::NewKarat, QStringLiteral("18"));
    type(cell(0, CalibrationField::Fees), "5");
    EXPECT_EQ(figures(0), QStringList({"11.667", "58.333", "8.750", "67.083"}));
    click(on<QPushButton>("addRowButton"));
    ASSERT_TRUE(waitUntil([&] { return screen()->form().rowCount() == 2; }, 2000));
    pickKarat(1, CalibrationField::OriginalKarat, QStringLiteral("24"));
    pickKarat(1, CalibrationField::NewKarat, QStringLiteral("21"));
    type(cell(1, CalibrationField::Weight), "5");
    type(cell(1, CalibrationField::Fees), "3");
    EXPECT_EQ(figures(1), QStringList({"5.714", "17.143", "2.571", "19.714"}));
    EXPECT_EQ(edit("invoiceAmountField")->text(), "86.797");
    type(edit("statementField"), QStringLiteral("تحويل تجريبي"));

    click(on<QWidget>("confirmButton"));
    ASSERT_TRUE(shows("5005")) << "the stored invoice under its number";
    EXPECT_EQ(screen()->mode(), InvoiceMode::View);
    EXPECT_EQ(edit("statementField")->text(), QStringLiteral("تحويل تجريبي"));
    ASSERT_EQ(screen()->form().rowCount(), 2);
    EXPECT_EQ(figures(1), QStringList({"5.714", "17.143", "2.571", "19.714"}));
    EXPECT_EQ(edit("invoiceAmountField")->text(), "86.797");

    // Edit the fees and save.
    click(on<QWidget>("editAction"));
    type(cell(0, CalibrationField::Fees), "6");
    EXPECT_EQ(shown(0, CalibrationField::TotalWithVat), "80.500");
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root));
    QTest::keyClick(root, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return screen()->mode() == InvoiceMode::View && !screen()->isLoading(); }));
    ASSERT_TRUE(shows("5005"));
    EXPECT_EQ(shown(0, CalibrationField::Fees), "6");
    EXPECT_EQ(edit("invoiceAmountField")->text(), "100.214");

    // Print: the preview shows the stand-in's document.
    click(on<QWidget>("printAction"));
    WebViewDialog* preview = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        preview = root->findChild<WebViewDialog*>();
        return preview && preview->document() && preview->document()->pageCount() > 0;
    }));
    EXPECT_TRUE(preview->url().startsWith(standIn.origin() + "/api/print/"));
    delete preview;

    // Delete: the newest invoice shows again.
    click(on<QWidget>("deleteAction"));
    EXPECT_EQ(screen()->mode(), InvoiceMode::Delete);
    click(on<QWidget>("confirmButton"));
    ASSERT_TRUE(shows("5004"));
    searchFor("5005");
    ASSERT_TRUE(waitUntil([&] { return snackText() == QStringLiteral("الفاتورة غير موجودة"); }));
    EXPECT_EQ(edit("bondNumField")->text(), "5004");
}
