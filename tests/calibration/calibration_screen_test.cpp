// The calibration screen in its real widgets against the loopback HTTPS server: start-up requests,
// printing, payment cards, one write at a time, keystrokes and the two layouts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QVariantAnimation>

#include "business_logic/cubit/sale/init_sale_selection_cubit.h"
#include "business_logic/cubit/sale/sale_cubit.h"
#include "business_logic/cubit/tenant/tenant_cubit.h"
#include "business_logic/cubit/user/user_cubit.h"
#include "data/services/buying_calibration_service.h"
#include "platform/localization.h"
#include "presentation/screens/calibration/calibration_screen.h"
#include "support/app_session.h"
#include "support/await.h"
#include "support/test_https_server.h"
#include "typing.h"
#include "widgets/calibration/calibration_form_view.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/date/custom_date_picker.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/invoice/document_bars.h"
#include "widgets/dialog/overlay_layers.h"

namespace {

// The answer to the init request. The order matters to the tests: cash box 4 is the first, the
// currency's default payment method is 0, a value easily mistaken for none, and the karats carry
// the percentages from which the invoice figures below are computed.
const QByteArray kInit = R"({"sales_setting": [{"id": 4, "cash_name_ar": "صندوق"}, {"id": 5}],
    "branches": [], "account_guide": [{"id": 201, "total_code": "2101001", "name_a": "مصنع"}],
    "product_name": [], "staff": [], "currencies": [{"id": 1, "name_a": "ريال", "default_payment_method_id": 0}],
    "pay_method": ["نقدي", "شبكة"], "setting": null,
    "gold_currencies": [{"id": 1, "name_a": "عيار 18", "percentage": 75.0},
                        {"id": 2, "name_a": "عيار 21", "percentage": 87.5},
                        {"id": 4, "name_a": "عيار 24", "percentage": 100.0}]})";

// Invoice 77: two rows, credit, cash box 4, paid in slot 3 only.
QByteArray invoiceRows(const char* bondNum = "77") {
    // The shared header, written into each of the two rows because a stored invoice repeats it
    // there. The date is also the text that answer() searches for, so it has to stay the same in
    // both places.
    const QByteArray head = QByteArray(R"({"bond_num": )") + bondNum +
                            R"(, "bond_date": "2025/01/08", "client_name": "مصنع", "kayed_num": 88,
        "payment_type": 2, "payment_method_buying_calibration": 4, "parent_account_guide_id": 201,
        "buying_calibration_state": "بيان", "payment_3_amount": "12.5", "payment_3_reference": "R3",)";
    // Row 1 gives 10 × 87.5 / 75 = 11.667 in weight and 67.083 with VAT; row 2 gives 5 × 100 /
    // 87.5 = 5.714 and 19.714. The stored rows hold no totals, so what the screen shows has been
    // computed by the form: 86.797 together.
    return "[" + head + R"("def_currency_id": 2, "def_weight": "10", "def_percentage": "87.5", "new_currency_id": 1,
        "new_percentage": "75.0", "salary": "5", "vat": "15"}, )" +
           head + R"("def_currency_id": 4, "def_weight": "5", "def_percentage": "100.0", "new_currency_id": 2,
        "new_percentage": "87.5", "salary": "3", "vat": "15"}])";
}

// Collects what a widget paints.
struct PaintedRegion : QObject {
    // Installing the filter does not change who owns the widget. Declared as a local in a test,
    // the collector goes first, and Qt drops the filter with it.
    explicit PaintedRegion(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        // Regions add up from one paint event to the next, so the result covers all that was
        // painted since the collector was made. Returning false lets the widget paint as usual.
        if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion region;
};

}  // namespace

// The fixture is outside the anonymous namespace: the folder is compiled as one unit.
class CalibrationScreenTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no test talks to a server that did
    // not start. The server must be up before signIn, which takes the tenant's host from it.
    void SetUp() override {
        ASSERT_TRUE(ServerAccess::trustCaFile(TestCertificates::get().caFile));
        ASSERT_TRUE(server.start());
        server.setHandler([this](const RecordedRequest& r) { return answer(r); });
    }
    void TearDown() override {
        // The screen goes first because it was built on the cubit, then the cubit is closed, and
        // the service locator is emptied last. The check on the cubit covers a test that stopped
        // before open().
        delete screen;
        screen = nullptr;
        if (cubit) cubit->close();
        di::sl().reset();
    }

    // A signed-in user of this main role on the loopback tenant, without a chosen branch.
    void signIn(qint64 mainRole) {
        // The device state is cleared before the services are set up, so nothing from a previous
        // test or loop pass is picked up. The awaits matter: the user has to be stored before it
        // is initialized, and both must be done before the screen starts its requests.
        resetDevice();
        di::setup();
        User user;
        user.id = QStringLiteral("7");
        user.userCode = QStringLiteral("u7");
        user.accessToken = QStringLiteral("token");
        user.mainRole = mainRole;
        auto& users = di::sl().get<UserCubit>();
        awaitFuture(users.setLoggedInUser(user));
        awaitFuture(users.initializeOrUpdateLoggedInUser());
        auto& tenant = di::sl().get<TenantCubit>();
        tenant.setCurrentTenant(Tenant{QStringLiteral("1"), QStringLiteral("Demo"), server.host()});
        tenant.initializeOrUpdateCurrentTenant();
    }

    ScriptedAnswer answer(const RecordedRequest& r) {
        // The date is replaced in the finished answer, so whichever request returns invoice rows,
        // list or single, carries the date a test has put in storedDate.
        ScriptedAnswer a = serve(r);
        a.body.replace("2025/01/08", storedDate);
        return a;
    }
    ScriptedAnswer serve(const RecordedRequest& r) {
        // The query is cut off so that the endings below can be compared. The checks then run in
        // order: the numbers in unknown come before the fixed answers for 77 and 78, otherwise an
        // invoice could not be made to disappear.
        const QByteArray path = r.target.left(r.target.indexOf('?') < 0 ? r.target.size() : r.target.indexOf('?'));
        if (path.endsWith("-init-data"))
            return refuseInit ? ScriptedAnswer::json(500, R"({"message": "الخدمة متوقفة"})") : ScriptedAnswer::json(200, kInit);
        for (const QByteArray& number : unknown)
            if (r.method == "GET" && path.endsWith("/buying-calibration/" + number))
                return ScriptedAnswer::json(404, R"({"message": "غير موجود"})");
        // Printing is always refused here. The tests are about the request that goes out and the
        // message that comes back, and no document is needed for either.
        if (path.contains("print-")) return ScriptedAnswer::json(422, R"({"message": "لا طباعة"})");
        if (r.method == "POST") {
            // The flag is read at each request, so a test can have one store refused and the next
            // one accepted without building a new screen.
            if (refuseStore) return ScriptedAnswer::json(422, R"({"message": "يرجى اختيار العيار في السطر 1"})");
            return ScriptedAnswer::json(200, R"({"bond_num": 78})");
        }
        // The list answer wraps the rows in "data", while a single invoice comes as the bare
        // array.
        if (path.endsWith("/buying-calibration")) return ScriptedAnswer::json(200, "{\"data\": " + invoiceRows() + "}");
        if (path.endsWith("/buying-calibration/78")) return ScriptedAnswer::json(200, invoiceRows("78"));
        if (path.endsWith("/buying-calibration/77")) return ScriptedAnswer::json(200, invoiceRows("77"));
        return ScriptedAnswer::json(404, R"({"message": "غير موجود"})");
    }

    void open(int width = 1000) {
        // Replaces the cubit of an earlier call, so a test that opens twice has to delete the old
        // screen first; that screen was built on the old cubit.
        cubit = std::make_unique<SaleCubit>(std::make_shared<SaleRepo>(std::make_shared<BuyingCalibrationService>()));
        screen = new CalibrationScreen(QStringLiteral("calibration.buying_title"), true, *cubit, selection);
        screen->resize(width, 900);
        screen->show();
        screen->activateWindow();
        // Focus and shortcuts need an active window, so this comes before any key is sent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
        // Start-up takes two requests, init data and then the newest invoice. Both conditions are
        // needed for the tests to begin on a settled screen that holds an invoice.
        ASSERT_TRUE(waitUntil([&] { return screen->hasInvoice() && !screen->isLoading(); }));
    }
    QList<QByteArray> targets() {
        QList<QByteArray> out;
        // Cuts off what precedes /default/ and puts the method in front, so the expectations read
        // as "GET /default/..." for requests of any kind.
        for (const RecordedRequest& r : server.requests) out << r.method + " " + r.target.mid(r.target.indexOf("/default/"));
        return out;
    }
    template <class T>
    T* find(const QString& name, QWidget* in = nullptr) {
        // The search goes through all descendants and gives null when nothing has the name.
        // Passing a card as the second argument tells apart the pickers that carry the same name
        // in each payment card.
        return (in ? in : static_cast<QWidget*>(screen))->findChild<T*>(name);
    }
    QLineEdit* edit(const QString& name) {
        // The object name sits on the surrounding input and not on the line edit, so the lookup
        // goes through CustomFormInput.
        auto* field = find<CustomFormInput>(name);
        return field ? field->lineEdit() : nullptr;
    }
    // The editor of a row's field, opened as a click opens it.
    QLineEdit* cell(int row, CalibrationField field) {
        // Row fields are painted by the view and have no widget until one is opened, so a lookup
        // by name would find nothing. The result is null for a karat, whose editor is a picker and
        // not a text input.
        auto* input = qobject_cast<CustomFormInput*>(screen->formView()->openRowEditor(row, field));
        return input ? input->lineEdit() : nullptr;
    }
    // What a row's card shows in a field.
    QString shown(int row, CalibrationField field) { return screen->formView()->rowsModel()->text(row, field); }
    // Cancel on a form holding typed edits asks first: the answer is yes.
    void agreeToDrop() {
        QPushButton* yes = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // The search covers the whole window, and the parent's name is checked because the
            // screen's own bar has a confirmButton too; pressing that one would store the form
            // instead of dropping it.
            for (QPushButton* b : screen->window()->findChildren<QPushButton*>("confirmButton"))
                if (b->isVisible() && b->parentWidget()->objectName() == "confirmationDialog") yes = b;
            return yes != nullptr;
        }));
        click(yes);
    }
    void click(QWidget* widget) {
        // These asserts end this helper alone, not the calling test. Tests that press a disabled
        // button on purpose call QTest::mouseClick directly.
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isEnabled());
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QTest::qWait(20);  // rebuilt parts show after the event loop has run
    }
    int paymentCards() {
        int n = 0;
        while (find<QWidget>(QStringLiteral("paymentCard%1").arg(n + 1))) ++n;
        return n;
    }
    QString snackText() {
        const auto bars = screen->window()->findChildren<SnackBar*>();
        // Goes through the bars from the last child to the first and takes the first visible one;
        // bars that are hidden but not yet deleted are passed over. No visible bar gives an empty
        // text.
        for (auto it = bars.rbegin(); it != bars.rend(); ++it)
            if ((*it)->isVisible()) return (*it)->message();
        return {};
    }

    TestHttpsServer server;
    std::unique_ptr<SaleCubit> cubit;
    InitSaleSelectionCubit selection;
    // Created by open() and deleted by TearDown. A test that deletes it earlier has to set it back
    // to null, or it would be deleted twice.
    CalibrationScreen* screen = nullptr;
    bool refuseStore = false;
    bool refuseInit = false;
    QList<QByteArray> unknown;  // numbers whose show answers 404
    QByteArray storedDate = "2025/01/08";  // the date the stored invoices carry, as the server writes it
};

TEST_F(CalibrationScreenTest, StartUpAsksForBranchZeroThenTheNewestInvoiceInTheUsersSeries) {
    for (qint64 role : {1, 0}) {
        SCOPED_TRACE(role);
        // The request list is emptied for each role, so the positions 0 and 1 checked below are
        // those of this start-up.
        server.requests.clear();
        signIn(role);
        open();
        // The series goes along as an extra parameter for role 0 alone, the same role that gets to
        // see the button for switching it.
        const QByteArray series = role == 0 ? "&slider_mode=nine" : "";
        ASSERT_GE(targets().size(), 2);
        // The order is fixed: the karats and cash boxes have to be known before an invoice can be
        // shown. No branch was chosen at sign-in, which makes def_branch 0.
        EXPECT_EQ(targets()[0], "GET /default/buying-calibration-init-data?def_branch=0");
        EXPECT_EQ(targets()[1], "GET /default/buying-calibration?page=1&def_branch=0&ordering=desc" + series);
        EXPECT_EQ(find<QWidget>("sliderModeButton")->isVisible(), role == 0);
        EXPECT_EQ(edit("bondNumField")->text(), "77");
        EXPECT_EQ(shown(0, CalibrationField::TotalWithVat), "67.083");
        EXPECT_EQ(edit("invoiceAmountField")->text(), "86.797");
        EXPECT_EQ(shown(0, CalibrationField::OriginalKarat), QStringLiteral("عيار 21"));
        delete screen;
        screen = nullptr;
        // The cubit object stays until the next open() replaces it. After the last pass TearDown
        // closes it once more, so close() has to bear being called twice.
        cubit->close();
    }
}

TEST_F(CalibrationScreenTest, PrintingSendsTheKindsDocumentTypeAndTheInvoicesPayment) {
    signIn(1);
    open();
    server.requests.clear();
    // Sent to the window and not to a field, as the key works wherever the focus is. Payment type
    // 2 and cash box 4 in the request are those of invoice 77, not the defaults of a new form.
    QTest::keyClick(screen->window(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(targets()[0], "GET /default/print-buying-calibration-report-signed-url?bond_num=77&payment_type=2"
                            "&payment_method=4&branch_id=0&doc_type=1&print_without_header=0&print_grouped_items=0"
                            "&print_with_background=0");
    ASSERT_TRUE(waitUntil([&] { return snackText() == QStringLiteral("لا طباعة"); }));
}

TEST_F(CalibrationScreenTest, PaymentCardsReachTheLastFilledSlotAndGrowToFive) {
    signIn(1);
    open();
    auto* tabs = find<QTabBar>("totalsPaymentsTabs");
    auto* content = find<QWidget>("tabContent");
    // Has to be read before the tab changes, since it is the height from which the animation must
    // start.
    const int totalsHeight = content->height();
    tabs->setCurrentIndex(1);
    // The content grows from the totals' height to the payments' in a 300 ms ease-in-out.
    auto* animation = content->findChild<QVariantAnimation*>("heightAnimation");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->duration(), 300);
    EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::InOutCubic);
    EXPECT_EQ(animation->startValue().toInt(), totalsHeight);
    const int paymentsHeight = animation->endValue().toInt();
    EXPECT_GT(paymentsHeight, totalsHeight) << "three payment cards stand taller than the totals";
    // While the animation runs the content's height is held by a maximum. Waiting for that limit
    // to be lifted as well makes sure the content can grow again when more cards are added.
    ASSERT_TRUE(waitUntil([&] { return content->maximumHeight() == QWIDGETSIZE_MAX && content->height() == paymentsHeight; }));
    EXPECT_EQ(paymentCards(), 3) << "the only payment is in slot 3";
    EXPECT_EQ(find<QWidget>("addPaymentButton"), nullptr) << "view mode";
    // Three cards hold a picker of this name, hence the search inside card 3.
    EXPECT_TRUE(find<SearchableDropdown>("paymentCurrencyPicker", find<QWidget>("paymentCard3"))->isReadOnly());
    click(find<QWidget>("editAction"));
    EXPECT_EQ(screen->mode(), InvoiceMode::Edit);
    EXPECT_EQ(find<QTabBar>("totalsPaymentsTabs")->currentIndex(), 1) << "the tab lasts";
    click(find<QPushButton>("addPaymentButton"));
    // A widget given to deleteLater is still found by name until its delete event has been
    // delivered. Flushing these events makes the next lookup return the button of the rebuilt
    // cards. Two presses take the cards from 3 to 5, and at five the button is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    click(find<QPushButton>("addPaymentButton"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(paymentCards(), 5);
    EXPECT_EQ(find<QPushButton>("addPaymentButton"), nullptr);

    // A currency brings its default payment method.
    auto* picker = find<SearchableDropdown>("paymentCurrencyPicker", find<QWidget>("paymentCard4"));
    picker->openPopup();
    // The fixture has one currency, so the first entry is currency 1. Return is sent to the search
    // box, which has the focus while the list is open.
    picker->listView()->setCurrentIndex(picker->listView()->model()->index(0, 0));
    QTest::keyClick(picker->searchBox(), Qt::Key_Return);
    EXPECT_EQ(selection.state()->paymentCurrencies[3], 1);
    // 0 is a valid method here and has to arrive as a choice. A check that took 0 for "none" would
    // leave the picker empty.
    EXPECT_EQ(selection.state()->definitionPaymentMethods[3], 0);
    EXPECT_EQ(find<SearchableDropdown>("paymentMethodPicker", find<QWidget>("paymentCard4"))->currentKey(), "0");

    // Cancel shows the invoice again by its number, read-only (the changed payments asked about first).
    server.requests.clear();
    click(find<QWidget>("cancelButton"));
    agreeToDrop();
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->mode() == InvoiceMode::View; }));
    // value(0) gives an empty entry instead of crashing when nothing was sent. With the invoice
    // loaded again the extra cards are gone and the count is back at slot 3.
    EXPECT_EQ(targets().value(0), "GET /default/buying-calibration/77?def_branch=0");
    EXPECT_EQ(paymentCards(), 3);
}

TEST_F(CalibrationScreenTest, KeystrokesRecomputeTheirRowWithoutRebuildingAndTheFormIsTraversedInOrder) {
    signIn(1);
    open();
    click(find<QWidget>("editAction"));
    // A reset of the model would mean that the rows were read again, which would also close the
    // open editor. The spy counts from here, after edit mode has been entered.
    QSignalSpy resets(screen->formView()->rowsModel(), &QAbstractItemModel::modelReset);
    QWidget* totalField = find<QWidget>("invoiceTotalField");
    QLineEdit* weight = cell(1, CalibrationField::Weight);
    ASSERT_NE(weight, nullptr);
    CalibrationRowsView* rows = screen->formView()->rowsView();
    // Lets the painting caused by opening the editor finish before the collector starts; otherwise
    // that would be counted as caused by the typing.
    QTest::qWait(20);
    PaintedRegion painted(rows->viewport());
    // The stored weight is 5 and the text ends up as "10", not "510": opening the editor selects
    // the old text, so typing replaces it.
    typeText(weight, QStringLiteral("١٠"));  // Arabic-Indic digits become ASCII
    EXPECT_EQ(weight->text(), "10");
    // Only the typed row's computed fields are painted again.
    ASSERT_TRUE(waitUntil([&] { return painted.region.contains(rows->fieldRect(1, CalibrationField::TotalWithVat)); }));
    EXPECT_TRUE(painted.region.contains(rows->fieldRect(1, CalibrationField::NewWeight)));
    EXPECT_FALSE(painted.region.intersects(rows->visualRect(rows->model()->index(0, 0)))) << "row 1 is left alone";
    // 10 × 100 / 87.5 = 11.429. Times 3 that is 34.286, and with the first row's 58.333 the
    // invoice total becomes 92.619.
    EXPECT_EQ(shown(1, CalibrationField::NewWeight), "11.429");
    EXPECT_EQ(edit("invoiceTotalField")->text(), "92.619");
    EXPECT_EQ(resets.count(), 0) << "the rows were not read again";
    EXPECT_EQ(cell(1, CalibrationField::Weight), weight) << "the editor lives on";
    EXPECT_EQ(find<QWidget>("invoiceTotalField"), totalField);

    // Emptying the VAT computes with 15 and leaves the field empty.
    QLineEdit* vat = cell(1, CalibrationField::Vat);
    // One Backspace is enough for "15" because the text is selected when the editor opens. The VAT
    // below is then 15 % of 34.286, which is 5.143.
    QTest::keyClick(vat, Qt::Key_Backspace);
    EXPECT_EQ(vat->text(), "");
    EXPECT_EQ(shown(1, CalibrationField::Vat), "");
    EXPECT_EQ(shown(1, CalibrationField::VatValue), "5.143");
    EXPECT_EQ(resets.count(), 0);

    // Enter walks date, customer name, statement, then each row's weight, fees and VAT, then each
    // payment's amount and reference; Shift+Tab comes back into the last row.
    screen->formView()->setCurrentTab(1);
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    edit("bondDateField")->setFocus();
    QStringList walk;
    // Sixteen stops: five in the header, five in each of the two rows, and the first payment
    // amount. The row fields share their names, so the rows show as the same five names twice.
    for (int i = 0; i < 16; ++i) {
        QApplication::processEvents();  // the rows open their first field once the focus arrives
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << walk.join(",").toStdString();
        // A line edit reports the name of the input around it, while a picker takes the focus
        // itself and has its own name.
        walk << (qobject_cast<QLineEdit*>(focused) ? focused->parentWidget()->objectName() : focused->objectName());
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_EQ(walk, QStringList({"bondDateField", "paymentTypePicker", "customerCodePicker", "customerNameField",
                                 "statementField", "originalKaratPicker", "weightField", "newKaratPicker", "feesField",
                                 "vatField", "originalKaratPicker", "weightField", "newKaratPicker", "feesField",
                                 "vatField", "paymentAmountField"}));
    // Enter in a number field walks on too, into the payments.
    edit("paymentAmountField")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget()->parentWidget()->objectName(), "paymentReferenceField");
    edit("paymentAmountField")->setFocus();
    // Going backwards has to open the last field of the last row. An editor exists only while it
    // is open, so the plain tab order of widgets could not lead there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->parentWidget()->objectName(), "vatField");
    QWidget* focused = QApplication::focusWidget();  // read before cell() focuses anything
    EXPECT_EQ(focused, cell(1, CalibrationField::Vat)) << "the last row's VAT";

    // Typing a name drops the account the picker chose; a date typed in Arabic-Indic digits is ASCII.
    QTest::keyClicks(edit("customerNameField"), "x");
    EXPECT_EQ(screen->form().parentAccountGuideId, std::nullopt);
    QLineEdit* date = edit("bondDateField");
    // The stored date is still in the field; without the selection the typed digits would be added
    // to it.
    date->selectAll();
    typeText(date, QStringLiteral("٢٠٢٥/٠٢/٠١"));
    EXPECT_EQ(date->text(), "2025/02/01");
}

TEST_F(CalibrationScreenTest, OneWriteAtATimeAndARefusalKeepsTheTypedForm) {
    signIn(1);
    open();
    click(find<QWidget>("newAction"));
    EXPECT_EQ(screen->mode(), InvoiceMode::Add);
    // The totals read "0" and not "0.000" until a first recalculation has run, so this also shows
    // that the old invoice's totals are gone.
    EXPECT_EQ(edit("invoiceTotalField")->text(), "0");
    EXPECT_FALSE(find<QWidget>("kayedBox")->isVisible()) << "no entry box while adding";
    // No karat is chosen on purpose. The form sends the invoice anyway and the server's refusal
    // names the row.
    QTest::keyClicks(cell(0, CalibrationField::Weight), "10");
    QTest::keyClicks(cell(0, CalibrationField::Fees), "5");

    refuseStore = true;
    server.requests.clear();
    click(find<QWidget>("confirmButton"));
    // The refusal has to leave the form in add mode with its texts, so that the user can correct
    // it and store again. The second store below relies on that and types nothing new.
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), QStringLiteral("يرجى اختيار العيار في السطر 1"));
    EXPECT_EQ(screen->mode(), InvoiceMode::Add);
    EXPECT_FALSE(screen->isWriting());
    EXPECT_EQ(shown(0, CalibrationField::Weight), "10");
    EXPECT_EQ(shown(0, CalibrationField::Fees), "5");

    refuseStore = false;
    server.requests.clear();
    // Holding the answer back keeps the first store under way while the second attempts are made.
    // Without it the first could be finished before the key is pressed, and the test would prove
    // nothing.
    server.holdAnswers(true);
    click(find<QWidget>("confirmButton"));
    EXPECT_TRUE(screen->isWriting());
    EXPECT_FALSE(find<QWidget>("confirmButton")->isEnabled());
    QTest::keyClick(screen->window(), Qt::Key_S, Qt::ControlModifier);
    // Pressed directly, since click() asserts that the button is enabled and here it must not be.
    QTest::mouseClick(find<QWidget>("confirmButton"), Qt::LeftButton);
    // Time for a wrongly sent second request to reach the server before the posts are counted.
    QTest::qWait(200);
    server.holdAnswers(false);
    // The store answers with number 78, and the screen then loads that invoice by its number;
    // waiting for both shows the write and the reload to be finished.
    ASSERT_TRUE(waitUntil([&] { return edit("bondNumField")->text() == "78" && !screen->isLoading(); }));
    int posts = 0;
    for (const RecordedRequest& r : server.requests) posts += r.method == "POST";
    EXPECT_EQ(posts, 1) << "a double confirm stores one invoice";
    EXPECT_EQ(screen->mode(), InvoiceMode::View);
    EXPECT_TRUE(screen->bottomBar()->isEnabled());
    EXPECT_TRUE(targets().contains("GET /default/buying-calibration/78?def_branch=0")) << "shown by its number";
}

TEST_F(CalibrationScreenTest, NarrowBelowNineHundredPixelsWideFromThere) {
    signIn(1);
    // The two widths lie on either side of the limit, so a comparison that is off by one fails in
    // one of the passes.
    for (int width : {899, 900}) {
        SCOPED_TRACE(width);
        open(width);
        QTest::qWait(20);
        EXPECT_EQ(screen->formView()->isWide(), width >= 900);
        click(find<QWidget>("editAction"));
        // Wide: original karat, weight, new karat and new weight on one line.
        CalibrationRowsView* rows = screen->formView()->rowsView();
        const QRect weight = rows->fieldRect(0, CalibrationField::Weight);
        const QRect newWeight = rows->fieldRect(0, CalibrationField::NewWeight);
        ASSERT_FALSE(weight.isEmpty());
        // Equal tops mean that the two fields share a line. That must hold exactly when the layout
        // is wide.
        EXPECT_EQ(weight.top() == newWeight.top(), width >= 900);
        // The editor opens over the field it edits.
        QWidget* editor = screen->formView()->openRowEditor(0, CalibrationField::Weight);
        ASSERT_NE(editor, nullptr);
        // The editor lies in the coordinates of the view that paints the cards, so the rectangle
        // of the painted field can be compared as it is.
        EXPECT_EQ(editor->geometry(), weight);
        delete screen;
        screen = nullptr;
        cubit->close();
    }
}

TEST_F(CalibrationScreenTest, KaratPickersWorkFromTheKeyboardAndTheWheelOnlyScrollsThePage) {
    signIn(1);
    open();
    // The height is cut after open(), leaving the page taller than its window; otherwise there
    // would be nothing to scroll in the second half.
    screen->resize(1000, 500);  // the page scrolls
    click(find<QWidget>("editAction"));
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    CalibrationRowsView* rows = screen->formView()->rowsView();
    // A click on the second row's new karat opens its list; typing filters, Down and Enter pick.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->fieldRect(1, CalibrationField::NewKarat).center());
    auto* picker = find<SearchableDropdown>("newKaratPicker");
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->isPopupOpen());
    QTest::keyClicks(picker->searchBox(), "18");
    QTest::keyClick(picker->searchBox(), Qt::Key_Down);
    QTest::keyClick(picker->searchBox(), Qt::Key_Return);
    EXPECT_FALSE(picker->isPopupOpen());
    EXPECT_EQ(screen->form().newCurrencyIds.value(1), 1);
    EXPECT_EQ(screen->form().newPercentageControllers[1]->text(), "75.0");
    EXPECT_EQ(shown(1, CalibrationField::NewKarat), QStringLiteral("عيار 18"));
    // The second row goes from karat 24 to 18: 5 × 100 / 75 = 6.667. The percentage text follows
    // the karat, and the weight follows the percentage.
    EXPECT_EQ(shown(1, CalibrationField::NewWeight), "6.667");
    // Enter picked and went on to the row's next stop, the fees.
    QWidget* focused = nullptr;
    // The focus moves on after the key has been handled, hence the wait. The pointer is kept to
    // compare it with the row's fees editor below.
    ASSERT_TRUE(waitUntil([&] { return (focused = QApplication::focusWidget()) && focused->parentWidget() &&
                                       focused->parentWidget()->objectName() == "feesField"; }, 2000));
    EXPECT_EQ(focused, cell(1, CalibrationField::Fees));

    // The wheel over the picker and over the cards is left to the page under them, which scrolls;
    // no choice changes.
    auto* scroll = find<QScrollArea>("calibrationScroll");
    // Starts at the top, so that a downward turn has room to move the page and the value checked
    // later can come from the wheel alone.
    scroll->verticalScrollBar()->setValue(0);
    for (QWidget* under : {static_cast<QWidget*>(picker), rows->viewport(), scroll->viewport()}) {
        const QPointF at = QRectF(under->rect()).center();
        // -120 is one notch downwards. The picker and the cards have to leave the event
        // unaccepted, which is what lets it go on to the page; the page's own viewport accepts it
        // and scrolls.
        QWheelEvent wheel(at, under->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(under, &wheel);
        EXPECT_EQ(wheel.isAccepted(), under == scroll->viewport()) << under->objectName().toStdString();
    }
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    EXPECT_EQ(screen->form().newCurrencyIds.value(1), 1);
    EXPECT_EQ(picker->currentKey(), "1");
}

TEST_F(CalibrationScreenTest, RowsAreAddedAndRemovedFromTheCardsAndTheKeyboard) {
    signIn(1);
    open();
    click(find<QWidget>("editAction"));
    CalibrationRowsView* rows = screen->formView()->rowsView();
    // The delete button is painted and has no widget of its own, so its place has to come from the
    // delegate's layout. The direction is passed along because the layout is mirrored for
    // right-to-left text.
    auto* delegate = qobject_cast<CalibrationRowDelegate*>(rows->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // Computed anew at each call, since rows move and buttons vanish as rows come and go. An empty
    // rectangle means that no button is offered.
    const auto deleteButton = [&](int row) {
        return delegate->layoutFor(rows->visualRect(rows->model()->index(row, 0)), rows->layoutDirection()).deleteButton;
    };
    ASSERT_FALSE(deleteButton(0).isEmpty()) << "two rows: each can go";

    // The first row's delete button: the second row moves up and the totals follow.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, deleteButton(0).center());
    ASSERT_EQ(screen->form().rowCount(), 1);
    EXPECT_EQ(shown(0, CalibrationField::Weight), "5");
    // The remaining row's total alone, 19.714. A total that still held the removed row would read
    // 86.797.
    EXPECT_EQ(edit("invoiceAmountField")->text(), "19.714");
    EXPECT_TRUE(deleteButton(0).isEmpty()) << "the last row stays";
    // The list is exactly as tall as its rows, so it has no scrolling of its own and the page
    // scrolls instead. Each added or removed row therefore has to change this height.
    EXPECT_EQ(rows->height(), rows->contentHeight());

    // Ctrl+Insert in a field adds a row and goes on in its first stop, the original karat; the view grows with it.
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    const int oneRow = rows->height();
    QLineEdit* fees = cell(0, CalibrationField::Fees);
    QTest::keyClick(fees, Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(screen->form().rowCount(), 2);
    EXPECT_GT(rows->height(), oneRow);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused->objectName(), "originalKaratPicker");
    QTest::keyClick(focused, Qt::Key_Tab);
    focused = QApplication::focusWidget();  // read before cell() focuses anything
    EXPECT_EQ(focused, cell(1, CalibrationField::Weight));
    QTest::keyClicks(QApplication::focusWidget(), "2");
    EXPECT_EQ(screen->form().weightControllers[1]->text(), "2");

    // Escape leaves the field and keeps the text; Ctrl+Delete removes the row being edited.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // No widget at the index means that the editor is closed. Escape ends the field and no more:
    // the text stays and the screen is still in edit mode.
    EXPECT_EQ(screen->formView()->rowsView()->indexWidget(rows->model()->index(1, 0)), nullptr);
    EXPECT_EQ(shown(1, CalibrationField::Weight), "2");
    EXPECT_EQ(screen->mode(), InvoiceMode::Edit);
    // The key is sent to an editor in row 2, so the row to remove is the one being edited and not
    // the last one clicked.
    QTest::keyClick(cell(1, CalibrationField::Vat), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(screen->form().rowCount(), 1);

    // In view mode the cards open no editor and offer no delete or add button.
    click(find<QWidget>("cancelButton"));
    agreeToDrop();
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->mode() == InvoiceMode::View; }));
    // Fetched again after the reload, so the test does not rely on the old pointer still being the
    // view on the screen.
    rows = screen->formView()->rowsView();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->fieldRect(0, CalibrationField::Weight).center());
    EXPECT_EQ(find<CustomFormInput>("weightField"), nullptr);
    EXPECT_EQ(find<QWidget>("addRowButton"), nullptr);
    // Without a focus policy the cards drop out of the tab order, as there is nothing to edit in
    // view mode.
    EXPECT_EQ(rows->focusPolicy(), Qt::NoFocus);
}

// Races against an invoice still on its way: each press comes while the page answer is held back.
// It sends nothing and changes no mode; the invoice that arrives shows in view mode.
TEST_F(CalibrationScreenTest, NothingActsOnAnInvoiceStillArriving) {
    signIn(1);
    open();
    // A press is either a button or a key sequence. The buttons are for actions that the table
    // tries through the bar, the keys for those tried through the window's shortcuts.
    const struct {
        const char* name;
        const char* widget;  // a bar button, or none for a key
        QKeySequence keys;
    } races[] = {
        {"edit", "editAction", {}},
        {"delete", "deleteAction", {}},
        {"new", nullptr, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"print", nullptr, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"search", nullptr, QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"next page", nullptr, QKeySequence(Qt::Key_PageDown)},
    };
    for (const auto& race : races) {
        SCOPED_TRACE(race.name);
        server.holdAnswers(true);
        // PageUp itself sends one request, so the expected count is before + 1; anything above
        // that was sent by the press under test.
        const qsizetype before = server.requests.size();
        QTest::keyClick(screen->window(), Qt::Key_PageUp);
        ASSERT_TRUE(server.waitForRequests(int(before + 1)));
        // Pressed without click(), whose check for an enabled button would fail if the bar is
        // switched off while loading.
        if (race.widget) QTest::mouseClick(find<QWidget>(race.widget), Qt::LeftButton);
        else QTest::keySequence(screen->window(), race.keys);
        EXPECT_EQ(screen->mode(), InvoiceMode::View);
        // No dialog or search layer may have opened, since it would act on an invoice that is
        // about to be replaced.
        EXPECT_EQ(overlay_layers::top(screen), nullptr);
        server.holdAnswers(false);
        ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->hasInvoice(); }));
        // The extra wait catches a press that was merely put off and sends its request once the
        // invoice has arrived.
        QTest::qWait(200);
        EXPECT_EQ(server.requests.size(), before + 1) << targets().mid(int(before)).join(", ").toStdString();
        EXPECT_EQ(screen->mode(), InvoiceMode::View);
    }
    // Two prints in one pass: one link asked for.
    server.requests.clear();
    // The answer is held until both presses are in, so the second one meets a link request that is
    // still under way.
    server.holdAnswers(true);
    QTest::keyClick(screen->window(), Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(screen->window(), Qt::Key_P, Qt::ControlModifier);
    QTest::qWait(300);
    server.holdAnswers(false);
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(server.requests.size(), 1);
}

// A failed first load shows its message and a retry, and nothing that needs the karats works
// until they have arrived.
TEST_F(CalibrationScreenTest, AFailedFirstLoadOffersARetryAndNothingThatNeedsTheKarats) {
    signIn(1);
    refuseInit = true;
    // Built by hand because open() waits for an invoice, and with the init data refused none
    // arrives.
    cubit = std::make_unique<SaleCubit>(std::make_shared<SaleRepo>(std::make_shared<BuyingCalibrationService>()));
    screen = new CalibrationScreen(QStringLiteral("calibration.buying_title"), true, *cubit, selection);
    screen->resize(1000, 900);
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("emptyState")->isVisible(); }));
    EXPECT_EQ(find<QLabel>("emptyText")->text(), QStringLiteral("الخدمة متوقفة"));
    // A short wait, so that a snack bar appearing late would still be seen. The message has its
    // place in the empty state, next to the button that repeats the load.
    QTest::qWait(50);
    EXPECT_EQ(snackText(), "") << "the message is said once, beside its retry";
    auto* retry = find<QPushButton>("createNewButton");
    // The button is found under createNewButton, and its text tells that it offers the retry at
    // this moment.
    EXPECT_EQ(retry->text(), tx("button.retry"));
    EXPECT_FALSE(find<QWidget>("newAction")->isEnabled());
    EXPECT_FALSE(find<QWidget>("searchBondButton")->isEnabled());
    const qsizetype before = server.requests.size();
    // Keys take another way in than the bar's buttons, so the disabled buttons alone do not show
    // that the actions are blocked; the keys are tried too and must neither change the mode nor
    // send anything.
    QTest::keyClick(screen->window(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(screen->window(), Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(200);
    EXPECT_EQ(screen->mode(), InvoiceMode::View);
    EXPECT_EQ(server.requests.size(), before);
    refuseInit = false;
    click(retry);
    ASSERT_TRUE(waitUntil([&] { return screen->hasInvoice() && !screen->isLoading(); }));
    EXPECT_EQ(edit("bondNumField")->text(), "77");
    EXPECT_TRUE(find<QWidget>("newAction")->isEnabled());
}

// After a store whose show fails, the newest invoice is loaded ("desc" page 1): no unnumbered form
// stays with edit and delete live. And a cancelled edit brings back the invoice as it was loaded,
// even when the show after the cancel fails.
TEST_F(CalibrationScreenTest, NoUnnumberedFormAndCancelBringsBackTheLoadedInvoice) {
    signIn(1);
    open();
    click(find<QWidget>("newAction"));
    QTest::keyClicks(cell(0, CalibrationField::Weight), "10");
    // The store still answers with 78, but showing 78 then gives 404. The screen falls back to the
    // list, whose newest invoice is 77.
    unknown = {"78"};
    server.requests.clear();
    click(find<QWidget>("confirmButton"));
    ASSERT_TRUE(waitUntil([&] { return targets().contains("GET /default/buying-calibration?page=1&def_branch=0&ordering=desc"); }));
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->hasInvoice(); }));
    EXPECT_EQ(edit("bondNumField")->text(), "77");
    // A request ending in "calibration/" would be a show with an empty number, the sign of a form
    // that lost its number on the way.
    for (const QByteArray& target : targets()) EXPECT_FALSE(target.contains("calibration/?") || target.endsWith("calibration/")) << target.toStdString();

    const QString loaded = shown(0, CalibrationField::Weight);
    click(find<QWidget>("editAction"));
    ASSERT_EQ(screen->mode(), InvoiceMode::Edit);
    QTest::keyClicks(cell(0, CalibrationField::Weight), "9");
    const QString typed = shown(0, CalibrationField::Weight);
    // Now the reload after the cancel fails as well, so the screen has to bring the invoice back
    // from what it had loaded itself.
    unknown = {"77"};
    click(find<QWidget>("cancelButton"));
    agreeToDrop();
    // The snack bar shows that the reload did fail; without it the check could pass on an invoice
    // fetched again.
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty() && !screen->isLoading(); }));
    EXPECT_EQ(screen->mode(), InvoiceMode::View);
    // Makes sure that the typing had an effect. If both texts were equal, the last check would
    // hold even when the edit had stayed on the screen.
    EXPECT_NE(typed, loaded);
    EXPECT_EQ(shown(0, CalibrationField::Weight), loaded) << "the typed weight is not shown as stored";
}

// The bar is disabled while a write is under way and its keys follow it back: after a print Ctrl+P
// prints again and Ctrl+N starts an invoice; after a refused store Ctrl+S stores again.
TEST_F(CalibrationScreenTest, TheKeysWorkAgainAfterAPrintAndARefusedStore) {
    signIn(1);
    open();
    auto press = [&](Qt::Key key) { QTest::keyClick(screen->window(), key, Qt::ControlModifier); };
    auto sent = [&](const QByteArray& method) {
        int n = 0;
        for (const RecordedRequest& r : server.requests) n += r.method == method;
        return n;
    };
    server.requests.clear();
    press(Qt::Key_P);
    ASSERT_TRUE(server.waitForRequests(1));
    // The guard stays busy until the print's answer has been handled. A key pressed before that
    // would be swallowed as a double press.
    ASSERT_TRUE(waitUntil([&] { return !screen->guard().linking(); }));
    press(Qt::Key_P);
    EXPECT_TRUE(server.waitForRequests(2, 2000)) << "Ctrl+P after a print";
    ASSERT_TRUE(waitUntil([&] { return !screen->guard().linking(); }));
    press(Qt::Key_N);
    ASSERT_TRUE(waitUntil([&] { return screen->mode() == InvoiceMode::Add; }, 2000)) << "Ctrl+N after a print";

    QTest::keyClicks(cell(0, CalibrationField::Weight), "10");
    refuseStore = true;
    press(Qt::Key_S);
    // Both conditions are needed: the post is counted as soon as the server sees it, while the
    // screen is ready for the next store only after the refusal has been handled.
    ASSERT_TRUE(waitUntil([&] { return sent("POST") == 1 && !screen->isWriting(); }));
    EXPECT_EQ(screen->mode(), InvoiceMode::Add);
    press(Qt::Key_S);
    EXPECT_TRUE(waitUntil([&] { return sent("POST") == 2; }, 2000)) << "Ctrl+S after a refused store";
    // Lets the second answer arrive before TearDown deletes the screen.
    ASSERT_TRUE(waitUntil([&] { return !screen->isWriting(); }));
}

// A stored invoice is updated with the date it came with, whatever its year or time of day.
TEST_F(CalibrationScreenTest, AnInvoiceIsUpdatedWithTheDateItCameWith) {
    signIn(1);
    // One date from an earlier year and one with dashes and a time of day. Both have to come back
    // unchanged, although a typed date is rewritten with slashes.
    for (const char* stored : {"2019/12/31", "2024-05-05 00:00:00"}) {
        SCOPED_TRACE(stored);
        // Set before open(), because the date goes into the invoice while it is being served. The
        // old screen is deleted first, as open() replaces the cubit it was built on.
        storedDate = stored;
        delete screen;
        screen = nullptr;
        if (cubit) cubit->close();
        open();
        click(find<QWidget>("editAction"));
        ASSERT_EQ(screen->mode(), InvoiceMode::Edit);
        ASSERT_EQ(find<CustomDatePicker>("bondDatePicker")->input()->text(), stored);
        server.requests.clear();
        click(find<QWidget>("confirmButton"));
        ASSERT_TRUE(waitUntil([&] { return !server.requests.isEmpty(); })) << snackText().toStdString();
        EXPECT_EQ(server.requests.first().method, "PATCH");
        // The date is read from the body that was sent, not from the field, so a conversion on the
        // way out would be noticed.
        EXPECT_EQ(Json::parse(server.requests.first().body.toStdString()).at("val").at(0).at("bond_date"), stored);
        ASSERT_TRUE(waitUntil([&] { return !screen->isWriting(); }));
    }
}

// An invoice without a readable date is never sent: the date field says why.
TEST_F(CalibrationScreenTest, AStoreWithoutADateSendsNothingAndSaysSoAtTheField) {
    signIn(1);
    open();
    click(find<QWidget>("newAction"));
    ASSERT_EQ(screen->mode(), InvoiceMode::Add);
    // An empty text, a day that does not exist (February 2024 has 29 days) and a year of two
    // digits. All three must be stopped before anything is sent.
    for (const char* date : {"", "2024/02/30", "24/2/3"}) {
        SCOPED_TRACE(date);
        auto* picker = find<CustomDatePicker>("bondDatePicker");
        picker->input()->setText(date);
        server.requests.clear();
        click(find<QWidget>("confirmButton"));
        // Nothing is expected to happen, so there is no condition to wait for; the fixed wait
        // gives a wrongly sent request time to arrive.
        QTest::qWait(200);
        EXPECT_TRUE(server.requests.isEmpty());
        EXPECT_EQ(screen->mode(), InvoiceMode::Add);
        EXPECT_FALSE(screen->isWriting());
        EXPECT_TRUE(picker->input()->errorShown());
    }
    // A readable date with dashes and single digits is accepted and sent as 2024/02/03. This also
    // shows that the three refusals left the form able to store.
    find<CustomDatePicker>("bondDatePicker")->input()->setText("2024-2-3");
    server.requests.clear();
    click(find<QWidget>("confirmButton"));
    ASSERT_TRUE(waitUntil([&] { return !server.requests.isEmpty(); }));
    EXPECT_EQ(server.requests.first().method, "POST");
    EXPECT_TRUE(server.requests.first().body.contains(R"("bond_date":"2024/02/03")")) << server.requests.first().body.toStdString();
}
