// The receipt screen's main road in the real window, against the service stand-in: sign in, open
// receipts from the drawer, page through them, find one by number, create a two-row voucher, edit
// it, print it and delete it; and a refused store that keeps everything typed.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/user/user_cubit.h"
#include "main.h"
#include "nuvarel.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "platform/update_check.h"
#include "presentation/screens/sanad/sanad_screen.h"
#include "sanad_fixture.h"
#include "support/app_session.h"
#include "support/double_process.h"
#include "widgets/dialog/overlay_layers.h"
#include "widgets/date/custom_date_picker.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/invoice/document_bars.h"
#include "widgets/sanad/sanad_content_builder.h"
#include "widgets/sanad/sanad_invoice_builder.h"
#include "widgets/webview/webview_dialog.h"

namespace {

class SanadScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(stand.start()) << stand.errorOutput().toStdString();
        ASSERT_TRUE(ServerAccess::trustCaFile(stand.caFile()));
        // Set before startApplication(), so that the address is already in the environment when
        // the application comes up.
        qputenv("NUVAREL_DIRECTORY_URL", stand.directoryUrl().toUtf8());
        resetDevice();
        AppUpdateService::setInstance(nullptr);
        Localization::instance().setLocale(language);
        root = startApplication();
        ASSERT_NE(root, nullptr);
        root->resize(1000, 900);
        // The predicate refuses each route it is asked about, so the whole stack is removed and
        // the login screen stands alone.
        root->navigator().pushNamedAndRemoveUntil("/login-screen", [](const RouteSettings&) { return false; });
        QTest::qWait(10);
        type(root->findChild<QLineEdit*>("userCodeField"), "admin");
        type(root->findChild<QLineEdit*>("tenantField"), "demo");
        type(root->findChild<QLineEdit*>("passwordField"), "demo123");
        click(root->findChild<QPushButton*>("signInButton"));
        // Sign-in has ended when the home route is the whole stack; the login route must be gone,
        // not just covered.
        ASSERT_TRUE(waitUntil([&] { return root->navigator().names() == QStringList{"/"}; }));
    }
    void TearDown() override {
        // TearDown also runs after a SetUp that failed, when root may still be null.
        if (root) root->close();
        // Widgets released with deleteLater() would otherwise wait for the event loop. They are
        // deleted here, before the locator drops the cubits they may still use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        di::sl().reset();
    }

    static void type(QWidget* w, const QString& text) {
        ASSERT_NE(w, nullptr);
        typeText(w, text);
    }
    // A click on a disabled widget is ignored by Qt, and the test would fail somewhere later. The
    // check for enabled fails here instead, with the widget's name. As in type(), an ASSERT ends
    // the helper and not the test.
    static void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // Null while no voucher screen is open, so it can be polled before the screen has come.
    template <class W = QWidget>
    W* find(const QString& name) const {
        return screen() ? screen()->findChild<W*>(name) : nullptr;
    }
    SanadScreen* screen() const { return root->findChild<SanadScreen*>(); }
    void press(const char* name) { click(find(name)); }
    // The number the form shows, once the screen is settled with a voucher of that number.
    bool shows(const QString& number) {
        return waitUntil([&] {
            // Looked up again in each poll, since the form may be rebuilt while waiting and an
            // older pointer would not follow it. The check on isWriting() keeps a number from
            // counting before the write has ended.
            auto* field = find<CustomFormInput>("bondNumField");
            return field && field->isVisible() && field->text() == number && !screen()->isWriting();
        });
    }
    // Empty when no message is shown, so a comparison with an expected text simply fails and can
    // be polled.
    QString snack() const {
        auto* label = root->findChild<QLabel*>("snackBarMessage");
        return label ? label->text() : QString();
    }
    // Picks the first item whose texts hold needle in the picker of that name.
    void pick(const QString& pickerName, const QString& needle) {
        auto* picker = find<SearchableDropdown>(pickerName);
        ASSERT_NE(picker, nullptr) << pickerName.toStdString();
        picker->openPopup();
        ASSERT_TRUE(picker->searchBox());
        typeText(picker->searchBox(), needle);
        QTest::keyClick(picker->searchBox(), Qt::Key_Return);
        // A needle that matched nothing leaves the key empty; it is caught here rather than by a
        // store that fails later.
        ASSERT_FALSE(picker->currentKey().isEmpty()) << pickerName.toStdString();
    }
    // The currency also sets the row's payment method, so a test that wants another method must
    // pick it after this call.
    void fillRow(int row, const QString& money, const QString& currency, const QString& account) {
        auto* moneyField = find<CustomFormInput>(QStringLiteral("moneyField_%1").arg(row));
        ASSERT_NE(moneyField, nullptr);
        type(moneyField->lineEdit(), money);
        pick(QStringLiteral("currencyPicker_%1").arg(row), currency);
        pick(QStringLiteral("accountNamePicker_%1").arg(row), account);
    }

    DoubleProcess stand;
    nuvarel::Nuvarel* root = nullptr;
    const char* language = "ar";  // of the whole session, from its start
};

// The same, the whole session in English.
class SanadScreenInEnglish : public SanadScreenTest {
protected:
    void SetUp() override {
        // The base SetUp sets the locale before it starts the application, so the language has to
        // be changed before that call.
        language = "en";
        SanadScreenTest::SetUp();
    }
};

// One voucher is taken through its whole life, and each part starts from the state the part before
// left: the voucher created here is the one edited, printed and deleted. A part cannot be moved or
// dropped alone.
TEST_F(SanadScreenTest, MainRoadOfReceipts) {
    // From the drawer.
    click(root->findChild<QWidget*>("menuButton"));
    ASSERT_TRUE(waitUntil([&] { return root->findChild<QWidget*>("drawer.receipt_voucher"); }));
    click(root->findChild<QWidget*>("drawer.receipt_voucher"));
    ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
    EXPECT_EQ(root->navigator().names().last(), "/sanad-kabd-screen");
    ASSERT_TRUE(shows("1001")) << "the oldest voucher first";
    EXPECT_EQ(find<NumberBadge>("bondNumberBadge")->text(), "#1001");

    press("lastPageButton");
    ASSERT_TRUE(shows("1003"));
    press("firstPageButton");
    ASSERT_TRUE(shows("1001"));
    press("nextPageButton");
    ASSERT_TRUE(shows("1002"));
    EXPECT_EQ(screen()->form()->content()->entryCount(), 2);
    // Back to 1001 first, so that the search for 1002 has to change the page to succeed.
    press("firstPageButton");
    ASSERT_TRUE(shows("1001"));

    // Search in Arabic-Indic digits.
    press("searchBondButton");
    ASSERT_TRUE(waitUntil([&] { return root->findChild<CustomFormInput*>("searchBondField"); }));
    auto* search = root->findChild<CustomFormInput*>("searchBondField");
    type(search->lineEdit(), "١٠٠٢");
    QTest::keyClick(search->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(shows("1002"));
    // The account of the second row shows that the search brought the voucher's rows and not just
    // its number.
    EXPECT_EQ(find<SearchableDropdown>("accountNamePicker_1")->displayText(), "عميل نقدي");

    // A new voucher of two rows.
    press("newAction");
    // Both conditions are awaited: the mode alone does not tell that the fields can be typed in.
    ASSERT_TRUE(waitUntil([&] { return screen()->mode() == InvoiceMode::Add && !screen()->readOnly(); }));
    EXPECT_EQ(find<ModeBanner>("modeBanner")->mode(), InvoiceMode::Add);
    ASSERT_TRUE(waitUntil([&] { return find<CustomFormInput>("moneyField_0"); }));
    {
        // The page scrolls through the whole form, nothing squeezed: the add-row button, as high as
        // it asks, ends above the bottom bar once scrolled to.
        QTest::qWait(50);
        // The pause above gives the new form time to be laid out; before that the scroll bar's
        // maximum could still belong to a shorter page.
        auto* scroll = find<QScrollArea>("sanadScroll");
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QApplication::processEvents();
        auto* addRow = find<QPushButton>("addRowButton");
        EXPECT_GE(addRow->height(), addRow->sizeHint().height());
        // The button and the bar have different parents, so their edges are compared in global
        // coordinates.
        EXPECT_LE(addRow->mapToGlobal(QPoint(0, addRow->height())).y(), find<QWidget>("sanadBottomBar")->mapToGlobal(QPoint()).y());
        // Back to the top, where the fields of the first row are, before the typing starts.
        scroll->verticalScrollBar()->setValue(0);
    }
    // The amount is 125.5 in Arabic-Indic digits with the Arabic decimal separator; after the
    // store the field reads "125.5".
    fillRow(0, "١٢٥٫٥", "SAR", "الندى");
    EXPECT_EQ(find<SearchableDropdown>("paymentMethodPicker_0")->currentKey(), "0") << "the currency brings its method";
    EXPECT_EQ(find<SearchableDropdown>("mainAccountNamePicker")->displayText(), "مؤسسة الندى للمجوهرات")
        << "row 0's account is the main account";
    press("addRowButton");
    ASSERT_TRUE(waitUntil([&] { return find<CustomFormInput>("moneyField_1"); }));
    fillRow(1, "40", "USD", "الرئيسي");
    EXPECT_EQ(find<SearchableDropdown>("paymentMethodPicker_1")->currentKey(), "2");
    type(find<CustomFormInput>("statementField")->lineEdit(), "تحصيل جديد");
    press("confirmButton");
    // The numbers run across branches: this one ends at 1003, while 1004 and 1005 belong to branch
    // 2, as the branch test below shows, so the next number is 1006.
    ASSERT_TRUE(shows("1006")) << "shown under the server's number";
    EXPECT_EQ(screen()->mode(), InvoiceMode::View);
    EXPECT_EQ(find<CustomFormInput>("moneyField_0")->text(), "125.5");
    EXPECT_EQ(find<CustomFormInput>("moneyField_1")->text(), "40");
    EXPECT_EQ(find<CustomFormInput>("statementField")->text(), "تحصيل جديد");

    // Edit its statement.
    press("editAction");
    ASSERT_TRUE(waitUntil([&] { return !screen()->readOnly(); }));
    EXPECT_TRUE(find<CustomFormInput>("bondNumField")->isReadOnly()) << "a voucher keeps its number";
    auto* statement = find<CustomFormInput>("statementField")->lineEdit();
    // With the old text selected, the typing replaces it instead of adding to it.
    statement->selectAll();
    type(statement, "تحصيل معدل");
    press("confirmButton");
    // The number is 1006 before and after the edit, so it cannot tell that the store went through.
    // The return to view mode together with the new statement can.
    ASSERT_TRUE(waitUntil([&] {
        auto* f = find<CustomFormInput>("statementField");
        return screen()->mode() == InvoiceMode::View && f && f->isVisible() && f->text() == "تحصيل معدل" && !screen()->isWriting();
    }));
    ASSERT_TRUE(shows("1006"));

    // Print: the preview shows the stand-in's document.
    press("printAction");
    ASSERT_TRUE(waitUntil([&] { return root->findChild<WebViewDialog*>(); }));
    auto* preview = root->findChild<WebViewDialog*>();
    EXPECT_EQ(preview->title(), tx("invoice.preview_print"));
    // Laying out the PDF gets up to 30 seconds. The future is waited for by polling, because
    // asking for its result too early would block the event loop the layout may need.
    ASSERT_TRUE(waitUntil([&] { return preview->pdfBytesFuture().isFinished(); }, 30000));
    const PdfBytesResult printed = preview->pdfBytesFuture().result();
    EXPECT_TRUE(printed.ok) << printed.error.toStdString();
    EXPECT_TRUE(printed.bytes.startsWith("%PDF")) << "the receipt's HTML page, laid out as a PDF";
    QTest::keyClick(preview, Qt::Key_Escape);
    // The preview must be gone before the next button of the screen is pressed.
    ASSERT_TRUE(waitUntil([&] { return !root->findChild<WebViewDialog*>(); }));

    // Delete it: it is never shown again.
    press("deleteAction");
    // Deleting takes two steps: the action only enters Delete mode, at once and without a wait,
    // and the confirm button carries it out.
    ASSERT_EQ(screen()->mode(), InvoiceMode::Delete);
    press("confirmButton");
    ASSERT_TRUE(waitUntil([&] { return screen()->mode() == InvoiceMode::View && !screen()->isWriting(); }));
    // With 1006 gone, the highest number left in this branch is 1003; 1004 and 1005 are not in it.
    ASSERT_TRUE(shows("1003")) << "the newest voucher left";
    EXPECT_EQ(snack(), tx("message.delete_success"));
}

// The amount is left out on purpose, so the store is refused. The message counts rows from 1 while
// the widgets count from 0, so its row 1 is moneyField_0.
TEST_F(SanadScreenTest, ARefusedStoreKeepsAddModeWhatWasTypedAndTheMessage) {
    root->navigator().pushNamed("/sanad-kabd-screen");
    ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
    ASSERT_TRUE(shows("1001"));
    press("newAction");
    ASSERT_TRUE(waitUntil([&] { return find<CustomFormInput>("moneyField_0") && !screen()->readOnly(); }));
    type(find<CustomFormInput>("statementField")->lineEdit(), "بلا مبلغ");
    pick("accountNamePicker_0", "الندى");
    press("confirmButton");
    ASSERT_TRUE(waitUntil([&] { return snack() == "المبلغ مطلوب في السطر 1"; })) << snack().toStdString();
    // The message can appear before the form is unlocked, so the end of the write is awaited on
    // its own.
    ASSERT_TRUE(waitUntil([&] { return screen()->mode() == InvoiceMode::Add && !screen()->readOnly() && !screen()->isWriting(); }));
    ASSERT_TRUE(waitUntil([&] {
        auto* field = find<CustomFormInput>("statementField");
        return field && field->isVisible();
    })) << "the form comes back, not the placeholder";
    // Fetched again after the waits, since a pointer taken before the store could belong to a form
    // that was replaced.
    auto* statement = find<CustomFormInput>("statementField");
    EXPECT_FALSE(statement->isReadOnly());
    EXPECT_EQ(statement->text(), "بلا مبلغ");
    EXPECT_EQ(find<SearchableDropdown>("accountNamePicker_0")->displayText(), "مؤسسة الندى للمجوهرات");
    EXPECT_EQ(find<ModeBanner>("modeBanner")->mode(), InvoiceMode::Add);

    // Corrected, it is stored.
    type(find<CustomFormInput>("moneyField_0")->lineEdit(), "10");
    press("confirmButton");
    // Still 1006: the refused store did not use up a number.
    ASSERT_TRUE(shows("1006"));
}

TEST_F(SanadScreenTest, ABranchChangeWaitsForTheTypedVoucherAndADeletedLastVoucherGivesWayToTheOneBefore) {
    root->navigator().pushNamed("/sanad-kabd-screen");
    ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
    ASSERT_TRUE(shows("1001"));

    // The branch changes while a new voucher is typed: nothing is replaced until the mode ends.
    press("newAction");
    ASSERT_TRUE(waitUntil([&] { return find<CustomFormInput>("statementField") && !screen()->readOnly(); }));
    type(find<CustomFormInput>("statementField")->lineEdit(), "قيد الكتابة");
    // Changed on the cubit directly, so nothing on the voucher screen is clicked and its mode is
    // left alone.
    di::sl().get<BranchCubit>().setCurrentBranchId(2);
    // A fixed pause, because nothing is expected to happen and so there is no condition to wait
    // for. It gives a wrong reload time to show.
    QTest::qWait(300);
    EXPECT_EQ(screen()->mode(), InvoiceMode::Add);
    EXPECT_EQ(find<CustomFormInput>("statementField")->text(), "قيد الكتابة");
    // Leaving Add mode lets the change of branch through: the screen shows 1004, not 1001, where
    // the typing began.
    press("cancelButton");
    ASSERT_TRUE(shows("1004")) << "the first voucher of the new branch";

    // The newest voucher of the branch, deleted from its page in ascending order.
    press("nextPageButton");
    ASSERT_TRUE(shows("1005"));
    press("deleteAction");
    // 1005 is the last page of the branch, so nothing follows to take its place and the screen
    // must step back to 1004.
    press("confirmButton");
    ASSERT_TRUE(shows("1004")) << "the page before, not the deleted voucher";
    EXPECT_EQ(screen()->mode(), InvoiceMode::View);
    EXPECT_TRUE(screen()->loaded());
}

}  // namespace

// Races in the real window: each press comes in the same event pass as a paging key, before the
// stand-in's answer can arrive. The press does nothing to the voucher still arriving; once the page
// has come, the next voucher shows in view mode and nothing else happened.
TEST_F(SanadScreenTest, NothingActsOnAVoucherStillArriving) {
    click(root->findChild<QWidget*>("menuButton"));
    ASSERT_TRUE(waitUntil([&] { return root->findChild<QWidget*>("drawer.receipt_voucher"); }));
    click(root->findChild<QWidget*>("drawer.receipt_voucher"));
    ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
    ASSERT_TRUE(shows("1001"));
    // Unlike click(), this does not insist on an enabled widget: a disabled button is one of the
    // right ways to refuse the press.
    auto pressNow = [&](const char* name) {
        QWidget* w = find(name);
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());  // refused when disabled
    };
    // Keys go to the widget with the focus, as from a keyboard, and to the screen when nothing has
    // it.
    auto keyNow = [&](int k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : screen(), Qt::Key(k), m);
    };
    struct Race {
        const char* name;
        std::function<void()> act;
    };
    // Each entry is one action that must have no effect while a page is on its way. A new button
    // or key of the bars can be covered by adding a line.
    const Race races[] = {
        {"edit", [&] { pressNow("editAction"); }},
        {"delete", [&] { pressNow("deleteAction"); }},
        {"new", [&] { keyNow(Qt::Key_N, Qt::ControlModifier); }},
        {"print", [&] { keyNow(Qt::Key_P, Qt::ControlModifier); }},
        {"share", [&] { pressNow("shareAction"); }},
        {"search", [&] { keyNow(Qt::Key_F, Qt::ControlModifier); }},
        {"next page", [&] { keyNow(Qt::Key_PageDown); }},
    };
    QString shown = "1001";
    for (const Race& race : races) {
        SCOPED_TRACE(race.name);
        // The races go back and forth between 1001 and 1002, so each starts with a real page
        // change. The seventh starts at 1001 and presses Page Down twice; if the second press
        // counted, the screen would end at 1003.
        const QString next = shown == "1001" ? "1002" : "1001";
        if (next == "1002") keyNow(Qt::Key_PageDown);
        else keyNow(Qt::Key_PageUp);
        // No wait between the paging key and this: a pause would let the page arrive, and the
        // action would then be allowed.
        race.act();
        EXPECT_EQ(screen()->mode(), InvoiceMode::View);
        ASSERT_TRUE(shows(next));
        // The voucher may show before a late effect of the press does, so the checks are made
        // again after a pause.
        QTest::qWait(300);
        EXPECT_TRUE(shows(next)) << "the page asked for, and no other";
        EXPECT_EQ(screen()->mode(), InvoiceMode::View);
        EXPECT_TRUE(screen()->readOnly());
        EXPECT_EQ(root->findChild<WebViewDialog*>(), nullptr);
        EXPECT_EQ(overlay_layers::top(screen()), nullptr);
        shown = next;
    }
    // Two prints in one pass: one preview.
    keyNow(Qt::Key_P, Qt::ControlModifier);
    keyNow(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return root->findChild<WebViewDialog*>(); }));
    // The first preview ends the wait above; the pause gives a second one time to open before they
    // are counted.
    QTest::qWait(500);
    EXPECT_EQ(root->findChildren<WebViewDialog*>().size(), 1);
}

// Under every overlay of the voucher screen the bars' keys do nothing: the voucher shown, its mode
// and the overlay on top stay, and no preview opens.
TEST_F(SanadScreenTest, TheBarsKeysDoNothingUnderAnOverlay) {
    click(root->findChild<QWidget*>("menuButton"));
    ASSERT_TRUE(waitUntil([&] { return root->findChild<QWidget*>("drawer.receipt_voucher"); }));
    click(root->findChild<QWidget*>("drawer.receipt_voucher"));
    ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
    ASSERT_TRUE(shows("1001"));
    const QKeySequence keys[] = {QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::CTRL | Qt::Key_S),
                                 QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::CTRL | Qt::Key_P),
                                 QKeySequence(Qt::Key_PageUp),        QKeySequence(Qt::Key_PageDown)};
    // The mode is the one the overlay is opened in, and it must still hold after the keys. The
    // date picker is tried in Edit because a voucher in view is read-only.
    const struct {
        const char* name;
        InvoiceMode mode;
        std::function<void()> open;
    } overlays[] = {
        {"search", InvoiceMode::View, [&] { press("searchBondButton"); }},
        {"drawer", InvoiceMode::View, [&] { click(find("menuButton")); }},
        {"field chooser", InvoiceMode::View, [&] { press("customizeFieldsButton"); }},
        {"date picker", InvoiceMode::Edit,
         [&] {
             QLineEdit* date = find<CustomDatePicker>("bondDateField")->findChild<CustomFormInput*>("dateInput")->lineEdit();
             date->setFocus();
             QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);  // the calendar
         }},
    };
    for (const auto& overlay : overlays) {
        SCOPED_TRACE(overlay.name);
        if (overlay.mode == InvoiceMode::Edit) {
            press("editAction");
            ASSERT_TRUE(waitUntil([&] { return !screen()->readOnly(); }));
        }
        overlay.open();
        ASSERT_TRUE(waitUntil([&] { return overlay_layers::top(screen()) != nullptr; }));
        // The pointer is kept so that the check after the keys is for this very layer, and not for
        // some other one that took its place.
        QWidget* layer = overlay_layers::top(screen());
        QTest::qWait(300);
        // A key that got through would be seen below: Ctrl+N changes the mode, Page Down the
        // number, Ctrl+F the top layer, and Ctrl+P opens a preview.
        for (const QKeySequence& k : keys)
            QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : root, k);
        QTest::qWait(500);
        EXPECT_EQ(screen()->mode(), overlay.mode);
        EXPECT_EQ(find<CustomFormInput>("bondNumField")->text(), "1001");
        EXPECT_EQ(overlay_layers::top(screen()), layer);
        EXPECT_EQ(root->findChild<WebViewDialog*>(), nullptr);
        // Closed (Escape, or the calendar's close button), the voucher and its mode stay.
        if (auto* close = layer->findChild<QWidget*>("datePickerClose")) click(close);
        else QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // The next overlay is opened only when none is left, or its own wait would be met by this
        // one.
        ASSERT_TRUE(waitUntil([&] { return overlay_layers::top(screen()) == nullptr; }));
        EXPECT_EQ(screen()->mode(), overlay.mode);
        // Leaves Edit without storing, so that the voucher is unchanged and in view mode for
        // whatever follows.
        if (overlay.mode == InvoiceMode::Edit) {
            press("cancelButton");
            ASSERT_TRUE(shows("1001"));
        }
    }
}

// The bar is disabled while a write is under way and its keys follow it back: after a refused store
// Ctrl+S stores, after a print and a share Page Up steps and Ctrl+N starts a voucher.
TEST_F(SanadScreenTest, TheKeysWorkAgainAfterARefusedStoreAPrintAndAShare) {
    root->navigator().pushNamed("/sanad-kabd-screen");
    ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
    ASSERT_TRUE(shows("1001"));
    // Sent to the widget with the focus, because whether a shortcut still works from there is what
    // this test asks. The events it posts are handled before the next step.
    auto key = [&](QKeySequence k) {
        QApplication::setActiveWindow(root);  // a picker's list took it
        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : root, k);
        QCoreApplication::processEvents();
    };
    press("newAction");
    ASSERT_TRUE(waitUntil([&] { return find<CustomFormInput>("moneyField_0") && !screen()->readOnly(); }));
    // The amount is missing, so the first Ctrl+S is refused; the second, after an amount is typed,
    // has to work.
    pick("accountNamePicker_0", "الندى");
    key(QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_TRUE(waitUntil([&] { return snack() == "المبلغ مطلوب في السطر 1"; })) << snack().toStdString();
    // A key pressed while the write is still under way would be ignored, and the test would blame
    // the shortcut for it.
    ASSERT_TRUE(waitUntil([&] { return screen()->mode() == InvoiceMode::Add && !screen()->readOnly() && !screen()->isWriting(); }));
    type(find<CustomFormInput>("moneyField_0")->lineEdit(), "10");
    key(QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_TRUE(shows("1006")) << "Ctrl+S after a refused store";

    key(QKeySequence(Qt::CTRL | Qt::Key_P));
    ASSERT_TRUE(waitUntil([&] { return root->findChild<WebViewDialog*>() != nullptr; })) << "Ctrl+P after a store";
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : root, Qt::Key_Escape);
    // Closing the preview is not enough. The guard must be free as well, neither busy nor linking,
    // or Page Up would be refused for a good reason.
    ASSERT_TRUE(waitUntil([&] { return overlay_layers::top(screen()) == nullptr && !screen()->guard().busy() && !screen()->guard().linking(); }));
    key(QKeySequence(Qt::Key_PageUp));
    // Any number but 1006 proves that the key stepped back; the wait for the guard lets that page
    // finish before the share starts.
    ASSERT_TRUE(waitUntil([&] {
        return find<CustomFormInput>("bondNumField")->text() != "1006" && !screen()->guard().busy();
    }, 3000)) << "Page Up after a print";

    press("shareAction");
    ASSERT_TRUE(waitUntil([&] { return !screen()->guard().linking(); }));
    // One step forward undoes the Page Up above, so the voucher shown is 1006 again.
    key(QKeySequence(Qt::Key_PageDown));
    ASSERT_TRUE(shows("1006")) << "Page Down after a share";
    key(QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_TRUE(waitUntil([&] { return screen()->mode() == InvoiceMode::Add; }, 3000)) << "Ctrl+N after a share";
}

// Right after a store, in English, the stored voucher holds the payment methods it was typed with,
// each row's its own (the method a currency brings included), as when it is opened again.
TEST_F(SanadScreenInEnglish, AStoredVoucherKeepsItsPaymentMethods) {
    root->resize(1440, 900);
    root->navigator().pushNamed("/sanad-sarf-screen");
    // No number is awaited, because the vouchers already on the payment screen play no part here.
    ASSERT_TRUE(waitUntil([&] { return screen() != nullptr && screen()->loaded(); }));
    press("newAction");
    ASSERT_TRUE(waitUntil([&] { return find<CustomFormInput>("moneyField_0") && !screen()->readOnly(); }));
    fillRow(0, "10", "SAR", "الندى");
    // The currency SAR has just brought method 0. Picking another after it makes a typed method
    // that differs from the default, while row 1 keeps the 2 that USD brings.
    pick("paymentMethodPicker_0", "مدى");
    press("addRowButton");
    ASSERT_TRUE(waitUntil([&] { return find<CustomFormInput>("moneyField_1"); }));
    fillRow(1, "40", "USD", "الرئيسي");
    // Gives one "key=text" entry per row, and an empty one for a missing picker, so the list keeps
    // its two places and a difference points to its row.
    const auto methods = [&] {
        QStringList shown;
        for (int row = 0; row < 2; ++row) {
            auto* method = find<SearchableDropdown>(QStringLiteral("paymentMethodPicker_%1").arg(row));
            shown << (method ? method->currentKey() + "=" + method->displayText() : QString());
        }
        return shown;
    };
    const QStringList typed = methods();
    // The names stay Arabic in an English session: they are shown as the data holds them.
    EXPECT_EQ(typed, (QStringList{QString::fromUtf8("1=شبكة مدى"), QString::fromUtf8("2=تحويل بنكي")}));
    press("confirmButton");
    ASSERT_TRUE(waitUntil([&] { return screen()->mode() == InvoiceMode::View && !screen()->isWriting() && snack() == tx("message.save_success"); }));
    // The message can come before the stored voucher is shown, so its two rows are awaited before
    // the pickers are read again.
    ASSERT_TRUE(waitUntil([&] { return screen()->form() && screen()->form()->content()->entryCount() == 2; }));
    // Compared with what was read before the store, key and text both, so a method that fell back
    // to its currency's default would show in row 0.
    EXPECT_EQ(methods(), typed);
}
