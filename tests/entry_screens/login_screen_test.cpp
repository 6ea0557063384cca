#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include "platform/url_opener.h"

#include "entry_fixture.h"

namespace {
class LoginTest : public EntryFixture {
protected:
    void SetUp() override {
        EntryFixture::SetUp();
        Localization::instance().setLocale("en");
        startAt("/login-screen");
        userCode = find<QLineEdit>("userCodeField");
        tenant = find<QLineEdit>("tenantField");
        password = find<QLineEdit>("passwordField");
        signIn = find<QPushButton>("signInButton");
        ASSERT_TRUE(userCode && tenant && password && signIn);
    }
    void fill(const QString& u, const QString& t, const QString& p) {
        userCode->clear();
        tenant->clear();
        password->clear();
        QTest::keyClicks(userCode, u);
        QTest::keyClicks(tenant, t);
        QTest::keyClicks(password, p);
    }
    QString errorOf(const QString& field) {
        auto* label = find<QLabel>(field + "Error");
        return label->isHidden() ? QString() : label->text();
    }
    QLineEdit* userCode = nullptr;
    QLineEdit* tenant = nullptr;
    QLineEdit* password = nullptr;
    QPushButton* signIn = nullptr;
};
}  // namespace

TEST_F(LoginTest, EmptyOrBlankFieldsShowTheRequiredMessageAndSendNothing) {
    EXPECT_EQ(find<QLabel>("appName")->text(), tx("app_name"));
    EXPECT_EQ(userCode->placeholderText(), tx("field.user_code"));
    click(signIn);
    for (const char* field : {"userCodeField", "tenantField", "passwordField"})
        EXPECT_EQ(errorOf(field), tx("field.required")) << field;

    fill("   ", "demo", "secret");  // only spaces is refused
    click(signIn);
    EXPECT_EQ(errorOf("userCodeField"), tx("field.required"));
    EXPECT_EQ(errorOf("tenantField"), QString());
    EXPECT_EQ(errorOf("passwordField"), QString());
    QTest::qWait(100);
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(LoginTest, TheFormStaysInPlaceWhenTheRequiredMessagesAppear) {
    auto* box = find<QWidget>("loginFields");
    auto place = [&](QWidget* w) { return QRect(w->mapTo(root, QPoint()), w->size()); };
    const QRect boxBefore = place(box), passwordBefore = place(password), buttonBefore = place(signIn);
    click(signIn);
    QTest::qWait(20);
    ASSERT_EQ(errorOf("passwordField"), tx("field.required"));
    EXPECT_EQ(place(box), boxBefore);
    EXPECT_EQ(place(password), passwordBefore);
    EXPECT_EQ(place(signIn), buttonBefore);
}

// In Arabic an empty field waits for text at the right edge, where its hint is.
TEST_F(LoginTest, TheCaretOfAnEmptyArabicFieldStandsWithItsHint) {
    Localization::instance().setLocale("ar");
    QTest::qWait(20);
    // Where the caret is drawn (the field places its text when it paints).
    auto caretX = [](QLineEdit* field) {
        field->grab();
        return field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    for (QLineEdit* field : {userCode, tenant, password}) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->setFocus();
        EXPECT_GT(caretX(field), field->width() * 3 / 4);
    }
    // Latin text, too, starts at the right edge: typed at its end, the caret stays there.
    QTest::keyClicks(userCode, "admin");
    EXPECT_GT(caretX(userCode), userCode->width() * 3 / 4);
    EXPECT_LE(caretX(userCode), userCode->width());
    // Back in English everything starts at the left again.
    Localization::instance().setLocale("en");
    QTest::qWait(20);
    EXPECT_LT(caretX(tenant), tenant->width() / 4);
}

// Each field's text (and its caret) stands halfway down its part of the grouped box, in both
// languages, with the line of its message kept below it.
TEST_F(LoginTest, EachFieldsTextIsCentredInItsPartOfTheBox) {
    root->resize(1440, 900);
    for (const char* locale : {"ar", "en"}) {
        Localization::instance().setLocale(locale);
        QTest::qWait(20);
        for (QLineEdit* field : {userCode, tenant, password}) {
            SCOPED_TRACE(std::string(locale) + " " + field->objectName().toStdString());
            QTest::keyClicks(field, "x");
            field->grab();
            QWidget* part = field->parentWidget();
            const QRect caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            const int middle = field->mapTo(part, caret.center()).y();
            EXPECT_NEAR(middle, part->height() / 2, 2);
            field->clear();
        }
    }
}

TEST_F(LoginTest, TextsAreSentAsTypedAndTwoQuickSubmitsSendOneLookup) {
    fill(" admin", "demo", "secret");
    click(signIn);
    click(signIn);
    QTest::keyClick(password, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return names() == QStringList{"/"}; }));
    EXPECT_EQ(requestsTo("/api/v1/default/tenants/demo"), 1);
    EXPECT_EQ(requestsTo("/api/v1/auth/login"), 1);
    for (const auto& r : server.requests)
        if (r.target == "/api/v1/auth/login") EXPECT_EQ(r.body, QByteArray("user_code=+admin&password=secret"));
    // Nothing left below the home page: back cannot return to the login screen.
    EXPECT_FALSE(navigator().canPop());
}

TEST_F(LoginTest, HomeIsBuiltOnceTheLoginPageIsGoneAndTakesTheKeyboard) {
    root->activateWindow();
    QPointer<QWidget> login = screen();
    bool loginBesideHome = false;
    QObject::connect(&navigator(), &Navigator::stackChanged, root, [&] {
        if (names() == QStringList{"/"}) loginBesideHome = loginBesideHome || !login.isNull();
    });
    fill("admin", "demo", "secret");
    click(signIn);
    ASSERT_TRUE(waitUntil([&] { return names() == QStringList{"/"} && screen() && screen()->isVisible(); }));
    EXPECT_FALSE(loginBesideHome);
    EXPECT_TRUE(login.isNull());
    EXPECT_TRUE(root->updatesEnabled());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(screen()->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == screen());
}

TEST_F(LoginTest, ARefusedSignInShowsTheServerMessageAsItArrivesAndKeepsTheForm) {
    fill("admin", "demo", "wrong");
    QTest::keyClick(password, Qt::Key_Return);  // the done action submits like the button
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), QStringLiteral("بيانات الدخول غير صحيحة"));
    EXPECT_EQ(names(), QStringList{"/login-screen"});
    EXPECT_EQ(userCode->text(), QStringLiteral("admin"));
    EXPECT_EQ(password->text(), QStringLiteral("wrong"));
    EXPECT_EQ(find<QStackedWidget>("submitArea")->currentWidget(), signIn);

    fill("admin", "nosuch", "secret");
    click(signIn);
    ASSERT_TRUE(waitUntil([&] { return snackText() == QStringLiteral("Tenant Went Wrong"); }));
}

TEST_F(LoginTest, TheRingReplacesTheButtonWhileASignInIsUnderWay) {
    server.holdAnswers(true);
    fill("admin", "demo", "secret");
    click(signIn);
    auto* area = find<QStackedWidget>("submitArea");
    EXPECT_EQ(area->currentWidget()->objectName(), QStringLiteral("signInProgress"));
    server.holdAnswers(false);
    ASSERT_TRUE(waitUntil([&] { return names() == QStringList{"/"}; }));
}

TEST_F(LoginTest, KeyboardFlowsThroughTheFieldsAndTheEyeKeepsThePassword) {
    root->activateWindow();
    userCode->setFocus();
    QTest::keyClick(userCode, Qt::Key_Return);
    EXPECT_TRUE(tenant->hasFocus());
    QTest::keyClick(tenant, Qt::Key_Return);
    EXPECT_TRUE(password->hasFocus());

    QTest::keyClicks(password, "s3cret");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    auto* eye = find<QToolButton>("passwordToggle");
    click(eye);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    click(eye);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->text(), QStringLiteral("s3cret"));

    // A click outside the fields takes the keyboard focus away.
    auto* background = find<QWidget>("loginPage");
    QTest::mouseClick(background, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(password->hasFocus());
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(LoginTest, TheContactLinkOpensTheConfiguredPage) {
    QList<QUrl> opened;
    UrlOpener::setHandler([&](const QUrl& url) {
        opened << url;
        return true;
    });
    qputenv("NUVAREL_CONTACT_URL", "https://contact.example/nuvarel");
    EXPECT_EQ(find<QPushButton>("contactLink")->text(), tx("button.contact_us"));
    click(find<QPushButton>("contactLink"));
    qputenv("NUVAREL_CONTACT_URL", "file:///etc/passwd");  // a page the system must not open
    click(find<QPushButton>("contactLink"));
    UrlOpener::setHandler({});
    qunsetenv("NUVAREL_CONTACT_URL");
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://contact.example/nuvarel")});
}
