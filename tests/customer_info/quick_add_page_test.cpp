// The quick-add page against the loopback test server: what it sends, what it shows, what it gives back.
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "invoice_services/service_fixture.h"
#include "platform/localization.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/sale/quick_add_customer_dialog.h"
#include "widgets/typing.h"

namespace {
// Drives the quick-add page from outside, through key presses and clicks, and checks its two ends:
// the requests the loopback server recorded and the future that show() handed back. A test queues
// the init answer through open(), fills in the form, queues the store's answer and then presses
// save. The future ends with an account after a successful store and with nullopt when the page is
// left. The window and the future live in the fixture, and the page is looked up as a child of the
// window, since show() returns just the future.
const QByteArray kInit = R"({"status":"success","code":"1201001","parent_id":12,"level_num":4})";
const QByteArray kCreated = R"({"account_guide":{"id":77,"total_code":"1201001","name_a":"علي","name_a_original":"علي"}})";

class QuickAddPageTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        window.resize(900, 700);
        window.show();
        // A fatal failure in SetUp keeps the test body from running, so no focus or visibility
        // check is made on a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Opens the page with the init answer given and waits until it has read it.
    QuickAddCustomerDialog* open(const QByteArray& initBody, int status = 200, bool supplier = false) {
        // Queued before show(), because opening the page is what asks for the init answer.
        server.enqueue(ScriptedAnswer::json(status, initBody));
        // The 3 is the branch and comes back as def_branch=3 in the init request; supplier
        // switches the title and the address to quick-add-supplier.
        answer = QuickAddCustomerDialog::show(&window, 3, supplier);
        auto* page = window.findChild<QuickAddCustomerDialog*>();
        // EXPECT and not ASSERT: GoogleTest's fatal checks return without a value, so they do not
        // compile in a function that returns a pointer.
        EXPECT_TRUE(page);
        // Loading also ends when the init is refused, so the same helper serves the error cases.
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    static void type(QuickAddCustomerDialog* page, const QString& key, const QString& text) {
        FormLineEdit* edit = page->field(key)->lineEdit();
        edit->setFocus();
        typeText(edit, text);
    }
    static QString shownError(QuickAddCustomerDialog* page) {
        auto* body = page->findChild<QStackedWidget*>("quickAddBody");
        // Index 2 of the stack is the message panel. Another index gives the marker "<form>", so
        // one string comparison tells both which panel is up and what it says.
        if (body->currentIndex() != 2) return QStringLiteral("<form>");
        return page->findChild<QLabel*>("quickAddError")->text();
    }
    QString lastSnack() const {
        const auto bars = window.findChildren<SnackBar*>();
        // No bar gives an empty string, so a message that was expected but not shown fails the
        // comparison.
        return bars.isEmpty() ? QString() : bars.last()->message();
    }

    QWidget window;
    // Replaced by each open(), so in a loop it belongs to the page opened last.
    QFuture<std::optional<AccountGuide>> answer;
};
}  // namespace

TEST_F(QuickAddPageTest, OnlyTheNameTypedSendsTheFourKeysARefusalKeepsTheFormThenTheAccountComesBack) {
    QuickAddCustomerDialog* page = open(kInit);
    EXPECT_EQ(server.requests.first().target, "/api/v1/default/quick-add-customer/init?def_branch=3");
    EXPECT_EQ(page->findChild<QLabel*>("pageTitle")->text(), tx("customer.add_customer"));
    EXPECT_EQ(page->field("code")->text(), "1201001");
    EXPECT_TRUE(page->field("code")->isReadOnly());
    EXPECT_TRUE(page->field("name_a")->lineEdit()->hasFocus());  // the Arabic name takes the focus
    // Adding or removing a field has to change this number; the loop after it then checks that
    // each key has a widget behind it.
    EXPECT_EQ(QuickAddCustomerDialog::fieldKeys().size(), 27);
    for (const QString& key : QuickAddCustomerDialog::fieldKeys()) EXPECT_TRUE(page->field(key)) << key.toStdString();

    typeText(page->field("name_a")->lineEdit(), QString::fromUtf8("علي"));
    server.enqueue(ScriptedAnswer::json(422, R"({"message":"dup"})"));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    // Read straight after the click, before the test waits on anything, so the flag and the
    // disabled button have to be set by the click itself.
    EXPECT_TRUE(page->isSaving());
    EXPECT_FALSE(page->saveButton()->isEnabled());  // one write at a time
    ASSERT_TRUE(waitUntil([&] { return !page->isSaving(); }));
    // A reference into the server's own list: it is used up before the second save adds another
    // request.
    const RecordedRequest& store = server.requests.last();
    EXPECT_EQ(store.method, "POST");
    EXPECT_EQ(store.target, "/api/v1/default/quick-add-customer");
    // Compared byte for byte, so the order of the keys counts too. parent_id and level_num go back
    // as the plain numbers the init gave, and blank fields add neither a key nor a json_arr.
    EXPECT_EQ(store.body, QString::fromUtf8(R"({"name_a":"علي","code":"1201001","parent_id":12,"level_num":4})").toUtf8());
    EXPECT_EQ(lastSnack(), "dup");
    EXPECT_EQ(shownError(page), "<form>");
    EXPECT_EQ(page->field("name_a")->text(), QString::fromUtf8("علي"));
    EXPECT_EQ(page->field("code")->text(), "1201001");
    EXPECT_TRUE(page->saveButton()->isEnabled());
    // A refusal is not a result: whoever opened the page goes on waiting.
    EXPECT_FALSE(answer.isFinished());

    // The same form saved again: the page closes with the server's account.
    server.enqueue(ScriptedAnswer::json(200, kCreated));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    const std::optional<AccountGuide> account = awaitFuture(answer);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->id, "77");
    EXPECT_EQ(account->totalCode, "1201001");
    // The page may outlive the finished future by a moment, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return !window.findChild<QuickAddCustomerDialog*>(); }));
}

TEST_F(QuickAddPageTest, EveryDetailIsSentTrimmedInItsOrderAndBlanksAreLeftOut) {
    QuickAddCustomerDialog* page = open(kInit, 200, true);
    EXPECT_EQ(server.requests.first().target, "/api/v1/default/quick-add-supplier/init?def_branch=3");
    EXPECT_EQ(page->findChild<QLabel*>("pageTitle")->text(), tx("supplier.add_supplier"));
    type(page, "name_a", QString::fromUtf8(" مورد الذهب "));
    type(page, "name_e", " Gold ");
    type(page, "tax_number", QString::fromUtf8("٣١٠١٢٢٣٩٣٥٠٠٠٠٣"));  // digits of any script become ASCII
    // Counts just the details that get a number; id_type and fax use none up. The first key gets "
    // 1 " and arrives as "1", the second " 2 ", and so on, so a value in the wrong key shows.
    int n = 0;
    for (const QString& key : QuickAddCustomerDialog::detailKeys()) {
        if (key == "id_type") continue;
        if (key == "fax") {
            type(page, key, "   ");  // only spaces: not sent
            continue;
        }
        type(page, key, QStringLiteral(" %1 ").arg(++n));
    }
    // The identity type by keyboard: the picker opens on Enter, the search finds "إقامة".
    SearchableDropdown* idType = page->idTypePicker();
    idType->setFocus();
    QTest::keyClick(idType, Qt::Key_Return);
    ASSERT_TRUE(idType->isPopupOpen());
    typeText(idType->searchBox(), tx("customer_form.iqama"));
    QTest::keyClick(idType->searchBox(), Qt::Key_Return);
    EXPECT_EQ(page->idType(), QString::fromUtf8("إقامة"));

    server.enqueue(ScriptedAnswer::json(200, kCreated));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(awaitFuture(answer));
    const Json body = json::parse(server.requests.last().body);
    EXPECT_EQ(server.requests.last().target, "/api/v1/default/quick-add-supplier");
    QStringList keys;
    for (const auto& [key, value] : body.items()) keys << json::qstr(key);
    // The expected order is not alphabetical, so this relies on Json keeping the keys as they
    // stand in the text.
    EXPECT_EQ(keys, QStringList({"name_a", "code", "parent_id", "level_num", "name_e", "tax_number", "json_arr"}));
    EXPECT_EQ(json::textAt(body, "name_a"), QString::fromUtf8("مورد الذهب"));
    EXPECT_EQ(json::textAt(body, "name_e"), "Gold");
    EXPECT_EQ(json::textAt(body, "tax_number"), "310122393500003");
    QStringList detailKeys;
    for (const auto& [key, value] : body["json_arr"].items()) detailKeys << json::qstr(key);
    QStringList expected = QuickAddCustomerDialog::detailKeys();
    // id_type stays in the list: it was picked last but is sent at its place in detailKeys().
    expected.removeAll("fax");
    EXPECT_EQ(detailKeys, expected);
    EXPECT_EQ(json::textAt(body["json_arr"], "masool"), "1");
    EXPECT_EQ(json::textAt(body["json_arr"], "id_type"), QString::fromUtf8("إقامة"));
    // n is now the last number handed out, so it belongs to the last key typed.
    EXPECT_EQ(json::textAt(body["json_arr"], "country_subentity"), QString::number(n));
}

TEST_F(QuickAddPageTest, AFailedOrUnusableInitShowsOnlyItsMessage) {
    // A 200 is refused as well when parent_id is missing or not a number, when level_num has a
    // fraction, or when status is not "success". The "off" of a failed status is not shown, while
    // the "no parent" beside a bad parent_id is.
    struct Case {
        int status;
        QByteArray body;
        QString shown;
    } cases[] = {
        {500, R"({"error":"x"})", QString::fromUtf8("خطأ")},
        {403, R"({"message":"ممنوع"})", QString::fromUtf8("ممنوع")},
        {500, "<html>down</html>", "SomeThing Went Wrong"},
        {200, R"({"status":"success","code":"1201001","level_num":4})", QString::fromUtf8("خطأ")},
        {200, R"({"status":"success","code":"1","parent_id":"abc","level_num":4,"message":"no parent"})", "no parent"},
        {200, R"({"status":"success","code":"1","parent_id":12,"level_num":4.5})", QString::fromUtf8("خطأ")},
        {200, R"({"status":"fail","message":"off"})", QString::fromUtf8("خطأ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.constData());
        // Cleared each round, so the count of 1 below stands for this round's init alone.
        server.requests.clear();
        QuickAddCustomerDialog* page = open(c.body, c.status);
        EXPECT_EQ(shownError(page), c.shown);
        QTest::mouseClick(page->findChild<QToolButton*>("backButton"), Qt::LeftButton);
        EXPECT_EQ(awaitFuture(answer), std::nullopt);
        EXPECT_EQ(server.requests.size(), 1);  // nothing was stored
        // Gives the event loop a turn between rounds: open() takes the first page findChild meets,
        // so the one just left must be gone.
        QTest::qWait(1);
    }
}

TEST_F(QuickAddPageTest, AnEmptyNameIsRequiredAndNothingIsSent) {
    QuickAddCustomerDialog* page = open(kInit);
    type(page, "name_a", "   ");
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    auto* required = page->findChild<QLabel*>("nameRequired");
    EXPECT_TRUE(required->isVisible());
    EXPECT_EQ(required->text(), tx("field.required"));
    // Time for a request sent by mistake to arrive; the one counted is the init.
    QTest::qWait(50);
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_FALSE(page->isSaving());
}

TEST_F(QuickAddPageTest, EscapeLeavesOnlyWhileNothingIsTyped) {
    QuickAddCustomerDialog* page = open(kInit);
    type(page, "email", "a");
    QTest::keyClick(page->field("email")->lineEdit(), Qt::Key_Escape);
    QTest::qWait(20);
    EXPECT_FALSE(answer.isFinished());
    EXPECT_EQ(page->field("email")->text(), "a");
    // With the "a" removed the form counts as untouched again, although the code filled in by the
    // init is still there.
    QTest::keyClick(page->field("email")->lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(page->field("email")->lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(awaitFuture(answer), std::nullopt);
}

TEST_F(QuickAddPageTest, LeavingWhileTheStoreRunsDropsItsAnswer) {
    QuickAddCustomerDialog* page = open(kInit);
    type(page, "name_a", "x");
    server.holdAnswers(true);
    server.enqueue(ScriptedAnswer::json(200, kCreated));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    // Init and store: leaving earlier could close the page before there was an answer to drop.
    ASSERT_TRUE(server.waitForRequests(2));
    QTest::mouseClick(page->findChild<QToolButton*>("backButton"), Qt::LeftButton);
    EXPECT_EQ(awaitFuture(answer), std::nullopt);
    server.holdAnswers(false);
    QTest::qWait(100);  // the late answer reaches nobody
    EXPECT_FALSE(window.findChild<QuickAddCustomerDialog*>());
}
