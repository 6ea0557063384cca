// The customer and supplier browser, its search panel and the edit page against the loopback test
// server: what they send, what they show, what a refusal leaves on screen.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "invoice_services/service_fixture.h"
#include "invoice_state/print_qstring.h"
#include "platform/localization.h"
#include "presentation/screens/customers/customer_management_screen.h"
#include "presentation/screens/customers/customer_search_sheet.h"
#include "presentation/screens/customers/customer_table.h"
#include "presentation/screens/customers/edit_customer_screen.h"
#include "widgets/dialog/overlay_layers.h"
#include "widgets/drawer/custom_drawer.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/report/ledger_table.h"
#include "widgets/typing.h"

namespace {
// Drives the customer and supplier browser, its search panel and the edit page with clicks and
// keys, and compares the requests the loopback server recorded with what the widgets show. Answers
// are queued before the action that needs them; open() builds the screen and waits for its first
// load. The number given to waitLoaded() is the total of requests since the test began, not since
// the last step. The window's width picks the browser: 560 gives one record at a time, 1440 the
// table. The edit page tests use the same window without opening the browser.
const QByteArray kRich = R"({"account_guide":{"id":7,"total_code":"1201007","name_a":"نورة","name_e":"","details":{"masool":"سعد","mobile_phone2":"055","email":"","city_name":"جدة","had_eetman":"900"}},"customer_id":7,"total_count":9,"current_position":4})";
// The answer for an empty list: no account and no anchor, shown as "0 / 0".
const QByteArray kNone = R"({"account_guide":null,"customer_id":null,"total_count":0,"current_position":0})";

class CustomerScreensTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        // Narrower than the tablet breakpoint: the one-record browser (the table has its own road).
        window.resize(560, 760);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override {
        // Deleted before the server is taken down, and it leaves its parent window by itself. It
        // is still null in tests that open just the edit page.
        delete screen;
        ServiceFixture::TearDown();
    }
    // Opens the browser on the answer given and waits for it to show.
    void open(const QByteArray& first, bool supplier = false) {
        server.enqueue(ScriptedAnswer::json(200, first));
        screen = new CustomerManagementScreen(supplier, &window);
        // The geometry is set by hand, so a test that resizes the window has to set it again.
        screen->setGeometry(window.rect());
        screen->show();
        ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    }
    void waitLoaded(int requests) {
        // The request is awaited first: straight after a click the screen may not be loading yet,
        // and the second wait alone could pass too soon. A failed ASSERT in here ends this helper,
        // not the test that called it.
        ASSERT_TRUE(server.waitForRequests(requests));
        ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    }
    QWidget* card(const char* name) const { return screen->findChild<QWidget*>(name); }
    QStringList rowsOf(const char* cardName) const {
        QStringList out;
        QWidget* c = card(cardName);
        // A card that is not there and a card without rows both give an empty list.
        if (!c) return out;
        for (QWidget* row : c->findChildren<QWidget*>(QRegularExpression("^row_")))
            out << row->objectName().mid(4) + "=" + row->findChild<QLabel*>("value")->text();
        return out;
    }
    QString lastSnack() const {
        const auto bars = window.findChildren<SnackBar*>();
        return bars.isEmpty() ? QString() : bars.last()->message();
    }
    void click(const char* name) {
        // Looked up as QAbstractButton, so the same helper finds tool buttons and push buttons.
        auto* w = screen->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(w) << name;
        QTest::mouseClick(w, Qt::LeftButton);
    }

    QWidget window;
    CustomerManagementScreen* screen = nullptr;
};
}  // namespace

TEST(CustomerDetails, ParsedOnlyFromAnObjectAndTheCardsFollowTheirKeys) {
    struct Case {
        // Text that is not a JSON object gives an empty map. For the contact card the value
        // matters little but the key does: an empty email brings it, a null work phone does not,
        // and mobile_phone2 alone does not either.
        const char* details;
        bool contact;
        bool zatca;
        int keys;
    } cases[] = {
        {"", false, false, 0},
        {"not json", false, false, 0},
        {"[1,2]", false, false, 0},
        {"{broken", false, false, 0},
        {R"({"mobile_phone2":"1"})", false, false, 1},
        {R"({"email":""})", true, false, 1},
        {R"({"work_phone1":null})", false, false, 1},
        {R"({"city_name":"x"})", false, true, 1},
        {R"({"tax_number":"3"})", false, true, 1},
    };
    for (const Case& c : cases) {
        const Json map = CustomerManagementScreen::_parseJsonArr(c.details);
        EXPECT_EQ(int(map.size()), c.keys) << c.details;
        EXPECT_EQ(CustomerManagementScreen::_hasContactInfo(map), c.contact) << c.details;
        EXPECT_EQ(CustomerManagementScreen::_hasZatcaInfo(map), c.zatca) << c.details;
    }
}

TEST_F(CustomerScreensTest, OpensOnTheFirstAccountAndShowsItsCardsThenWalks) {
    open(kRich);
    EXPECT_EQ(server.requests.first().target, "/api/v1/default/customers?ordering=first");
    EXPECT_EQ(screen->findChild<QLabel*>("screenTitle")->text(), tx("customer_mgmt.customers_title"));
    // current_position over total_count from the answer.
    EXPECT_EQ(screen->findChild<QLabel*>("navPosition")->text(), "4 / 9");
    // The empty name_e brings no row here, while an empty detail such as the email below does.
    // had_eetman shows up in none of the three cards.
    EXPECT_EQ(rowsOf("basicCard"), (QStringList{"field.account_code=1201007", "customer_form.arabic_name=نورة",
                                                "customer_form.responsible=سعد"}));
    // An empty text is present; the second mobile alone would not bring the card.
    EXPECT_EQ(rowsOf("contactCard"), (QStringList{"customer_form.mobile2=055", "customer_form.email="}));
    EXPECT_EQ(rowsOf("zatcaCard"), QStringList{"customer_form.city=جدة"});
    for (const char* b : {"button.new", "button.edit", "button.delete"})
        EXPECT_TRUE(screen->findChild<QPushButton*>(b)->isVisible()) << b;

    // The next request is anchored at the shown account; a failed one keeps it and says why.
    server.enqueue(ScriptedAnswer::json(500, R"({"message":"x"})"));
    click("navNext");
    waitLoaded(2);
    EXPECT_EQ(server.requests.last().target, "/api/v1/default/customers?ordering=next&customer_id=7");
    EXPECT_EQ(screen->shownAccount()->id, "7");
    EXPECT_EQ(screen->findChild<QLabel*>("navPosition")->text(), "4 / 9");
    // For a 500 the general error text is shown, not the "x" the server sent.
    EXPECT_EQ(lastSnack(), QString::fromUtf8("خطأ"));

    server.enqueue(ScriptedAnswer::json(200, kNone));
    click("navLast");
    waitLoaded(3);
    // Still anchored at 7: the failed step before did not move the browser.
    EXPECT_EQ(server.requests.last().target, "/api/v1/default/customers?ordering=last&customer_id=7");
    EXPECT_EQ(screen->findChild<QLabel*>("noData")->text(), tx("message.no_data"));
    EXPECT_EQ(screen->findChild<QLabel*>("navPosition")->text(), "0 / 0");
    // Without an account there is nothing to edit or delete, but a new one can still be added.
    EXPECT_TRUE(screen->findChild<QPushButton*>("button.new")->isVisible());
    EXPECT_FALSE(screen->findChild<QPushButton*>("button.edit")->isVisible());
    EXPECT_FALSE(screen->findChild<QPushButton*>("button.delete")->isVisible());
}

TEST_F(CustomerScreensTest, SupplierSearchSendsTheQueryAndEnterPicksTheResult) {
    open(kNone, true);
    EXPECT_EQ(server.requests.first().target, "/api/v1/default/suppliers?ordering=first");
    EXPECT_EQ(screen->findChild<QLabel*>("screenTitle")->text(), tx("customer_mgmt.suppliers_title"));
    click("navSearch");
    SearchSheet* sheet = screen->searchSheet();
    ASSERT_TRUE(sheet);
    EXPECT_DOUBLE_EQ(sheet->extent(), 0.6);
    EXPECT_EQ(sheet->emptyText(), tx("customer_mgmt.search_prompt"));
    EXPECT_TRUE(sheet->queryField()->hasFocus());

    // Spaces only: nothing is sent and nothing was found.
    typeText(sheet->queryField(), "  ");
    EXPECT_EQ(server.requests.size(), 1);
    // The text differs from the one shown before typing: spaces count as a search that found
    // nothing.
    EXPECT_EQ(sheet->emptyText(), tx("customer_mgmt.no_results"));

    sheet->queryField()->clear();
    server.enqueue(ScriptedAnswer::json(200, R"({"results":[{"id":21,"total_code":"2101021","name_a":"أ"},{"id":22,"total_code":"2101022","name_a":"ب"}]})"));
    // Set in one go, so there is one change of text and one request to wait for instead of one per
    // letter.
    sheet->queryField()->setText("ab c");
    ASSERT_TRUE(server.waitForRequests(2));
    // Suppliers are searched at the customers address too, with is_supplier=1 telling them apart;
    // the space is sent as a plus.
    EXPECT_EQ(server.requests.last().target, "/api/v1/default/customers/search?q=ab+c&is_supplier=1");
    ASSERT_TRUE(waitUntil([&] { return sheet->model()->rowCount() == 2; }));

    // Dragging the handle is held between 40 % and 90 %.
    sheet->setExtent(0.2);
    EXPECT_DOUBLE_EQ(sheet->extent(), 0.4);
    sheet->setExtent(1.0);
    EXPECT_DOUBLE_EQ(sheet->extent(), 0.9);

    server.enqueue(ScriptedAnswer::json(200, R"({"account_guide":{"id":22,"total_code":"2101022","name_a":"ب"},"customer_id":22,"total_count":5,"current_position":2})"));
    // One Down reaches the second result, 22, so the first one was current as soon as the results
    // came in.
    QTest::keyClick(sheet->queryField(), Qt::Key_Down);
    QTest::keyClick(sheet->queryField(), Qt::Key_Return);
    // First load, search and the load of the picked account.
    waitLoaded(3);
    EXPECT_EQ(server.requests.last().target, "/api/v1/default/suppliers?ordering=first&filter_key=id&filter_val=22");
    EXPECT_FALSE(screen->searchSheet());
    EXPECT_EQ(screen->shownAccount()->id, "22");

    // Escape closes the panel with nothing.
    click("navSearch");
    ASSERT_TRUE(screen->searchSheet());
    QTest::keyClick(screen->searchSheet()->queryField(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !screen->searchSheet(); }));
    EXPECT_EQ(server.requests.size(), 3);
}

TEST_F(CustomerScreensTest, OnlyTheAnswerToTheLatestTextIsShown) {
    open(kNone);
    click("navSearch");
    SearchSheet* sheet = screen->searchSheet();
    // Holding the answers keeps the first search open while the second is sent, so two answers are
    // on their way at once.
    server.holdAnswers(true);
    server.enqueue(ScriptedAnswer::json(200, R"({"results":[{"id":1,"name_a":"old"}]})"));
    server.enqueue(ScriptedAnswer::json(200, R"({"results":[{"id":2,"name_a":"new"}]})"));
    sheet->queryField()->setText("a");
    // The request for "a" has to reach the server before the text changes, or there would be no
    // outdated answer to ignore. The totals 2 and 3 include the first load.
    ASSERT_TRUE(server.waitForRequests(2));
    sheet->queryField()->setText("ab");
    ASSERT_TRUE(server.waitForRequests(3));
    server.holdAnswers(false);
    ASSERT_TRUE(waitUntil([&] { return !sheet->isSearching(); }));
    // Searching may already be over when the outdated answer comes in; the pause gives it the
    // chance to overwrite the list, which it must not do.
    QTest::qWait(100);
    ASSERT_EQ(sheet->model()->rowCount(), 1);
    EXPECT_EQ(sheet->model()->results().first().nameA, "new");
}

TEST_F(CustomerScreensTest, DeleteAsksFirstThenReloadsFromTheStart) {
    open(kRich);
    click("button.delete");
    QPushButton* cancel = nullptr;
    // The assignment inside the condition is meant: it keeps the button found by the wait for the
    // click that follows.
    ASSERT_TRUE(waitUntil([&] { return (cancel = window.findChild<QPushButton*>("cancelButton")) != nullptr; }));
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(server.requests.size(), 1);

    click("button.delete");
    QPushButton* confirm = nullptr;
    // Visibility is asked for too, because the cancelled dialog may still be among the window's
    // children while the new one opens.
    ASSERT_TRUE(waitUntil([&] { return (confirm = window.findChild<QPushButton*>("confirmButton")) != nullptr && confirm->isVisible(); }));
    // Two answers in the order they are used: the first for the delete, the second for the reload
    // that follows it.
    server.enqueue(ScriptedAnswer::json(200, R"({"message":"ok"})"));
    server.enqueue(ScriptedAnswer::json(200, kNone));
    QTest::mouseClick(confirm, Qt::LeftButton);
    waitLoaded(3);
    EXPECT_EQ(server.requests[1].method, "DELETE");
    EXPECT_EQ(server.requests[1].target, "/api/v1/default/customers/7");
    // The reload carries no customer_id, as the account it would be anchored at has just been
    // deleted.
    EXPECT_EQ(server.requests[2].target, "/api/v1/default/customers?ordering=first");
    EXPECT_EQ(lastSnack(), tx("message.delete_success"));
}

namespace {
// The browser's paging, first and last, new and search keys, pressed as one set by the two tests
// that follow.
const QKeySequence kBrowserKeys[] = {QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::Key_PageUp),
                                     QKeySequence(Qt::CTRL | Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_End),
                                     QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::CTRL | Qt::Key_F)};
void pressAll(QWidget* fallback) {
    for (const QKeySequence& k : kBrowserKeys) {
        // The focus is looked up afresh for each key, since the key before may have moved it; with
        // no focus the key goes to the fallback.
        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : fallback, k);
        // Lets whatever a key has set off run before the next one is pressed.
        QCoreApplication::processEvents();
    }
}
}  // namespace

// Under the drawer or the branch chooser no key of the browser acts on the accounts behind them;
// with the layer closed they act again.
TEST_F(CustomerScreensTest, NoKeyReachesTheBrowserUnderTheDrawerOrTheBranchChooser) {
    open(kRich);
    // Qt matches shortcuts for the active window, so without this the keys could be ignored for
    // the wrong reason and the test would prove nothing.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const struct {
        const char* name;
        std::function<void()> open;
    } layers[] = {
        {"drawer", [&] { click("menuButton"); }},
        {"branch chooser", [&] { CustomDrawer::openBottomSheet(screen); }},
    };
    for (const auto& layer : layers) {
        SCOPED_TRACE(layer.name);
        layer.open();
        ASSERT_TRUE(waitUntil([&] { return overlay_layers::top(screen) != nullptr; }));
        QWidget* top = overlay_layers::top(screen);
        // A pause before counting, so that a request sent by the opening of the layer itself is
        // not blamed on the keys.
        QTest::qWait(300);
        const qsizetype sent = server.requests.size();
        pressAll(top);
        QTest::qWait(200);
        EXPECT_EQ(server.requests.size(), sent) << server.requests.last().target.toStdString();
        // The topmost layer must be the very same widget: a search panel or quick-add page opened
        // by a key would have taken its place.
        EXPECT_EQ(overlay_layers::top(screen), top) << "no search panel, no quick add";
        EXPECT_FALSE(screen->searchSheet());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : top, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return overlay_layers::top(screen) == nullptr; }));
    }
    // The counter-check: with both layers closed, one PageDown must send a request. It is anchored
    // at 7, so the keys pressed before had not moved the browser.
    server.enqueue(ScriptedAnswer::json(200, kRich));
    const qsizetype sent = server.requests.size();
    QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : screen, QKeySequence(Qt::Key_PageDown));
    waitLoaded(int(sent) + 1);
    EXPECT_EQ(server.requests.last().target, "/api/v1/default/customers?ordering=next&customer_id=7");
}

// While a delete is on its way nothing else acts: no key, no arrow, no action sends a request.
TEST_F(CustomerScreensTest, WhileADeleteIsUnderWayNothingElseActs) {
    open(kRich);
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    click("button.delete");
    QPushButton* confirm = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (confirm = window.findChild<QPushButton*>("confirmButton")) != nullptr && confirm->isVisible(); }));
    // Held before the confirmation, so the delete stays under way until the answers are released
    // further down.
    server.holdAnswers(true);
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(server.requests[1].method, "DELETE");
    // The confirmation has to be gone first; otherwise that dialog, and not the running delete,
    // could be what stops the keys.
    ASSERT_TRUE(waitUntil([&] { return overlay_layers::top(screen) == nullptr; }));
    pressAll(screen);
    for (const char* name : {"navFirst", "navPrevious", "navNext", "navLast", "navSearch", "button.new", "button.edit", "button.delete"}) {
        auto* button = screen->findChild<QAbstractButton*>(name);
        // The buttons must still exist during the delete, or clicking them would show nothing.
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QTest::qWait(200);
    // The first load and the delete.
    EXPECT_EQ(server.requests.size(), 2);
    EXPECT_EQ(overlay_layers::top(screen), nullptr) << "no panel, page or dialog over a delete under way";
    // Queued while the server still holds back, so the delete and the reload after it both find
    // their answer on release.
    server.enqueue(ScriptedAnswer::json(200, R"({"message":"ok"})"));
    server.enqueue(ScriptedAnswer::json(200, kNone));
    server.holdAnswers(false);
    waitLoaded(3);
    EXPECT_EQ(server.requests[2].target, "/api/v1/default/customers?ordering=first");
}

namespace {
// Opens the edit page straight on an account made here, without the browser. No request is sent on
// opening, so the first one recorded is the save.
class EditPageTest : public CustomerScreensTest {
protected:
    EditCustomerScreen* openEdit(const QString& details) {
        AccountGuide account;
        account.id = "41";
        account.nameA = QStringLiteral("قديم");
        account.nameE = "Old";
        // The details are handed over as JSON text, as an account carries them; the page splits
        // them into its fields.
        account.details = details;
        answer = EditCustomerScreen::show(&window, account, false);
        auto* page = window.findChild<EditCustomerScreen*>();
        EXPECT_TRUE(page);
        return page;
    }
    static void retype(EditCustomerScreen* page, const char* key, const QString& text) {
        FormLineEdit* edit = page->field(key)->lineEdit();
        edit->setFocus();
        // Replaces the text instead of adding to it. The new text goes in key by key, so the
        // field's filters see it as they would from a user, and an empty text just clears the
        // field.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        typeText(edit, text);
    }
    static void clearAll(EditCustomerScreen* page) {
        // Goes through the page's own list of fields, so a field added there is cleared too.
        // Details the page does not show are left alone.
        for (const auto& spec : EditCustomerScreen::fields()) retype(page, spec.key, {});
    }
    QFuture<std::optional<AccountGuide>> answer;
};
}  // namespace

TEST_F(EditPageTest, SendsOnlyWhatIsFilledTrimmedAndDigitsInAscii) {
    EditCustomerScreen* page = openEdit({});
    EXPECT_EQ(page->field("name_a")->text(), QStringLiteral("قديم"));
    EXPECT_EQ(page->field("name_e")->text(), "Old");
    EXPECT_TRUE(page->field("name_a")->lineEdit()->hasFocus());
    clearAll(page);

    // The Arabic name is required: nothing is sent without it.
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    // Clearing emptied the required name as well, so this click may do no more than show the hint.
    EXPECT_TRUE(page->findChild<QLabel*>("nameRequired")->isVisible());
    EXPECT_TRUE(server.requests.isEmpty());

    retype(page, "name_a", " Ali ");
    server.enqueue(ScriptedAnswer::json(200, R"({"account_guide":{"id":41,"name_a":"Ali"}})"));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    const std::optional<AccountGuide> saved = awaitFuture(answer);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->nameA, "Ali");
    EXPECT_EQ(onlyRequest().method, "PATCH");
    EXPECT_EQ(onlyRequest().target, "/api/v1/default/customers/41");
    // The cleared English name is left out, not sent empty. There is no json_arr either, as the
    // account had no details to begin with.
    EXPECT_EQ(onlyRequest().body, R"({"name_a":"Ali"})");
}

TEST_F(EditPageTest, PhoneFiltersKeepsUnshownDetailsAndARefusalKeepsEverything) {
    // The page has no field for had_eetman and id_number, and id_number is a number and not text:
    // both have to come through a save unchanged.
    EditCustomerScreen* page =
        openEdit(R"({"mobile_phone1":"0500","tax_number":"300000000000003","had_eetman":"5000","id_number":12})");
    EXPECT_EQ(page->field("tax_number")->text(), "300000000000003");
    EXPECT_EQ(page->field("mobile_phone1")->lineEdit()->layoutDirection(), Qt::LeftToRight);
    retype(page, "mobile_phone1", QString::fromUtf8("٠٥٥ abc"));
    // The digits become ASCII, the letters are dropped and the space stays in the field. It is
    // trimmed only on sending, where the same field goes out as "055".
    EXPECT_EQ(page->field("mobile_phone1")->text(), "055 ");
    retype(page, "postal_zone", QString::fromUtf8("١٢x٣"));
    // The x is dropped from the middle and the digits on either side close up.
    EXPECT_EQ(page->field("postal_zone")->text(), "123");

    // With the answer held, the saving state lasts long enough to be looked at.
    server.holdAnswers(true);
    server.enqueue(ScriptedAnswer::json(422, R"({"message":"dup"})"));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_TRUE(page->isSaving());
    EXPECT_FALSE(page->saveButton()->isEnabled());  // one write at a time
    server.holdAnswers(false);
    ASSERT_TRUE(waitUntil([&] { return !page->isSaving(); }));
    // tax_number came in with the details but goes out beside the names. Within json_arr the shown
    // details come first, then the ones the page does not show, with 12 still a number.
    EXPECT_EQ(onlyRequest().body,
              QString::fromUtf8(R"({"name_a":"قديم","name_e":"Old","tax_number":"300000000000003",)"
                                R"("json_arr":{"mobile_phone1":"055","postal_zone":"123","had_eetman":"5000","id_number":12}})")
                  .toUtf8());
    EXPECT_EQ(lastSnack(), "dup");
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->saveButton()->isEnabled());
    EXPECT_EQ(page->field("mobile_phone1")->text(), "055 ");
    EXPECT_FALSE(answer.isFinished());

    // Every shown field emptied: what the page does not show still goes back.
    clearAll(page);
    // The name was cleared along with the rest and is required, so it has to be typed again for
    // the save to go out.
    retype(page, "name_a", "N");
    server.enqueue(ScriptedAnswer::json(200, R"({"account_guide":{"id":41,"name_a":"N"}})"));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(awaitFuture(answer));
    // The phone, postal zone, tax number and English name are gone from the body; the two details
    // not shown are still sent.
    EXPECT_EQ(server.requests.last().body, R"({"name_a":"N","json_arr":{"had_eetman":"5000","id_number":12}})");
}

TEST_F(EditPageTest, DetailsAllEmptiedGoAsAnEmptyObject) {
    EditCustomerScreen* page = openEdit(R"({"email":"a@b.c"})");
    // The one detail is emptied, so json_arr goes out as an empty object. An account that had no
    // details sends no json_arr at all.
    retype(page, "email", {});
    server.enqueue(ScriptedAnswer::json(200, R"({"account_guide":{"id":41,"name_a":"x"}})"));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(awaitFuture(answer));
    // Where the server replaces the details with what it gets, the e-mail goes away as the user asked.
    EXPECT_EQ(onlyRequest().body, QString::fromUtf8(R"({"name_a":"قديم","name_e":"Old","json_arr":{}})").toUtf8());
}

// At desktop width the table walks the accounts with the anchor each answer names, which need not be
// the account's id; a row chosen pages on from its own anchor.
TEST_F(CustomerScreensTest, TheTableWalksWithTheServicesAnchorNotTheId) {
    // Accounts 7, 3 and 12, anchored at 1001, 1002 and 1003; an anchor the service does not know
    // starts over at the first account.
    const QList<int> ids{7, 3, 12};
    // Answers each request from its own text instead of a queue, as the table decides how many it
    // sends. ids is captured by value because the handler outlives this test body's local
    // variables.
    server.setHandler([ids](const RecordedRequest& r) {
        const QUrlQuery query(QUrl(QString::fromUtf8(r.target)).query());
        int index = 0;
        if (query.queryItemValue("ordering") == "next") {
            const int anchor = query.queryItemValue("customer_id").toInt();
            // Anchor 1001 gives index 1 (account 3) and 1002 gives index 2 (account 12). 1003 is
            // not below 1000 + 3, so it starts over at 0, as an id used in place of an anchor
            // would: 7 leads back to account 7.
            index = anchor >= 1001 && anchor < 1000 + int(ids.size()) ? anchor - 1000 : 0;
        }
        // The first arg fills each %1, so id, code and name agree. A request anchored at 1001 is
        // answered with account 3, code 120103, anchor 1002 and position 2.
        return ScriptedAnswer::json(
            200, QStringLiteral(R"({"account_guide":{"id":%1,"total_code":"12010%1","name_a":"حساب %1"},)"
                                R"("customer_id":%2,"total_count":3,"current_position":%3})")
                     .arg(ids[index])
                     .arg(1001 + index)
                     .arg(index + 1)
                     .toUtf8());
    });
    window.resize(1440, 900);
    screen = new CustomerManagementScreen(false, &window);
    screen->setGeometry(window.rect());
    screen->show();
    // The first load is just the start of the walk: the rows are complete when the table exists
    // and its model has stopped walking.
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->table() && !screen->tableModel()->isWalking(); }));
    CustomerTableModel* rows = screen->tableModel();
    QStringList codes;
    for (int row = 0; row < rows->rowCount(); ++row) codes << rows->index(row, CustomerTableModel::CodeColumn).data().toString();
    // The rows stand in the order of the walk, not sorted by id or code.
    EXPECT_EQ(codes, (QStringList{"120107", "120103", "1201012"}));
    QStringList walk;
    for (const RecordedRequest& r : server.requests)
        if (r.target.contains("ordering=next")) walk << QString::fromUtf8(r.target.mid(r.target.indexOf("customer_id=")));
    // Two steps for three accounts: the walk stops at the total count and does not ask from 1003,
    // which would lead back to the first account.
    EXPECT_EQ(walk, (QStringList{"customer_id=1001", "customer_id=1002"}));

    // The second row chosen, the window narrowed to the one-record browser: the next account is
    // asked for from the row's anchor.
    LedgerTableView* table = screen->table();
    // Row 1 is account 3, whose anchor is 1002, so id and anchor cannot be confused in the last
    // check.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(rows->index(1, 1)).center());
    ASSERT_TRUE(waitUntil([&] { return screen->shownAccount() && screen->shownAccount()->id == "3"; }));
    window.resize(560, 760);
    screen->setGeometry(window.rect());
    ASSERT_TRUE(waitUntil([&] { return card("navBar") && card("navBar")->isVisible(); }));
    // Counted after the row was chosen and the window narrowed, so requests sent by those steps
    // are not taken for the one from the arrow.
    const qsizetype sent = server.requests.size();
    click("navNext");
    ASSERT_TRUE(server.waitForRequests(int(sent) + 1));
    EXPECT_EQ(server.requests.last().target, "/api/v1/default/customers?ordering=next&customer_id=1002");
}
