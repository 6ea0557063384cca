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
    QWidget* row(int i) { return on<QWidget>(QStringLiteral("calibrationRow%1").arg(i)); }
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
    // Picks by typing in the picker's search box, as the keyboard does.
    void pickKarat(QWidget* in, const char* picker, const QString& search) {
        auto* dropdown = on<SearchableDropdown>(QString::fromLatin1(picker), in);
        ASSERT_NE(dropdown, nullptr);
        click(dropdown);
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
        return {edit("newWeightField", row(i))->text(), edit("totalBeforeVatField", row(i))->text(),
                edit("vatValueField", row(i))->text(), edit("totalWithVatField", row(i))->text()};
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
    type(edit("weightField", row(0)), "10");
    click(on<QWidget>("confirmButton"));
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty() && !screen()->isWriting(); }));
    EXPECT_EQ(snackText(), QStringLiteral("يرجى اختيار العيار في السطر 1"));
    EXPECT_EQ(screen()->mode(), InvoiceMode::Add);
    EXPECT_EQ(edit("weightField", row(0))->text(), "10");

    // New, two rows with their karats, weights and fees, the figures computed as typed.
    pickKarat(row(0), "originalKaratPicker", QStringLiteral("21"));
    pickKarat(row(0), "newKaratPicker", QStringLiteral("18"));
    type(edit("feesField", row(0)), "5");
    EXPECT_EQ(figures(0), QStringList({"11.667", "58.333", "8.750", "67.083"}));
    click(on<QPushButton>("addRowButton"));
    ASSERT_TRUE(waitUntil([&] { return row(1) != nullptr; }, 2000));
    pickKarat(row(1), "originalKaratPicker", QStringLiteral("24"));
    pickKarat(row(1), "newKaratPicker", QStringLiteral("21"));
    type(edit("weightField", row(1)), "5");
    type(edit("feesField", row(1)), "3");
    EXPECT_EQ(figures(1), QStringList({"5.714", "17.143", "2.571", "19.714"}));
    EXPECT_EQ(edit("invoiceAmountField")->text(), "86.797");
    type(edit("statementField"), QStringLiteral("تحويل تجريبي"));

    click(on<QWidget>("confirmButton"));
    ASSERT_TRUE(shows("5005")) << "the stored invoice under its number";
    EXPECT_EQ(screen()->mode(), InvoiceMode::View);
    EXPECT_EQ(edit("statementField")->text(), QStringLiteral("تحويل تجريبي"));
    ASSERT_NE(row(1), nullptr);
    EXPECT_EQ(figures(1), QStringList({"5.714", "17.143", "2.571", "19.714"}));
    EXPECT_EQ(edit("invoiceAmountField")->text(), "86.797");

    // Edit the fees and save.
    click(on<QWidget>("editAction"));
    type(edit("feesField", row(0)), "6");
    EXPECT_EQ(edit("totalWithVatField", row(0))->text(), "80.500");
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root));
    QTest::keyClick(root, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return screen()->mode() == InvoiceMode::View && !screen()->isLoading(); }));
    ASSERT_TRUE(shows("5005"));
    EXPECT_EQ(edit("feesField", row(0))->text(), "6");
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
