// Every way of leaving a document page, with and without typed edits, in the real window against the
// stand-in: with edits the page asks first ("keep editing" keeps every typed value and the focus,
// "discard" does what was asked); without them nothing is asked. A drawer row pushes its screen over
// the page and asks nothing: the form waits underneath, and a way that removes every page asks for
// it. Also the keys of the app bar and the drawer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "platform/localization.h"
#include "presentation/screens/customers/edit_customer_screen.h"
#include "support/await.h"
#include "support/real_window.h"
#include "widgets/dialog/custom_confirmation_dialog.h"
#include "widgets/drawer/feature_row.h"
#include "widgets/drawer/scaffold.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/form/focus_node.h"
#include "widgets/invoice/document_bars.h"

namespace {

enum class Way { Cancel, Back, BackKey, DrawerRow, DrawerHome, CloseWindow, SignOut };

const char* wayName(Way way) {
    switch (way) {
    case Way::Cancel: return "cancel";
    case Way::Back: return "back arrow";
    case Way::BackKey: return "Alt+Left";
    case Way::DrawerRow: return "drawer row";
    case Way::DrawerHome: return "drawer home";
    case Way::CloseWindow: return "window close";
    case Way::SignOut: return "sign-out";
    }
    return "";
}

// How a page opens a form for typing.
enum class Opening { NewKey, VatEdit, GoldLockCreate };

struct PageCase {
    const char* route;
    const char* field;  // a text field of the form
    Opening opening;
    QList<Way> ways;
};

const QList<Way> kDocumentWays{Way::Cancel, Way::Back, Way::BackKey, Way::DrawerRow, Way::DrawerHome, Way::CloseWindow,
                               Way::SignOut};

class LeaveGuard : public RealWindowTest {
protected:
    void SetUp() override {
        RealWindowTest::SetUp();
        if (HasFatalFailure()) return;
        startSignedIn("en", QSize(1280, 900));
    }

    void openPage(const char* route) {
        if (names() != QStringList{"/"})
            root->navigator().pushNamedAndRemoveUntil(QStringLiteral("/"), [](const RouteSettings&) { return false; });
        ASSERT_TRUE(reaches({"/"}));
        root->navigator().pushNamed(QString::fromLatin1(route));
        ASSERT_TRUE(reaches({"/", QString::fromLatin1(route)}));
        root->activateWindow();
        QTest::qWait(50);
    }

    // The writable line of the form's field named `name` (nullptr when none shows).
    QLineEdit* writable(const char* name) const {
        for (auto* input : top()->findChildren<CustomFormInput*>(QString::fromLatin1(name)))
            if (input->isVisible() && input->lineEdit()->isEnabled() && !input->lineEdit()->isReadOnly())
                return input->lineEdit();
        return nullptr;
    }
    // The same once it shows.
    QLineEdit* field(const char* name) {
        QLineEdit* found = nullptr;
        waitUntil([&] { return (found = writable(name)) != nullptr; }, 8000);
        return found;
    }
    // The page's field given the focus and `text` typed into it; nullptr when it does not show.
    QLineEdit* typeInto(const PageCase& page, const QString& text) {
        QLineEdit* line = field(page.field);
        if (!line) return nullptr;
        line->setFocus(Qt::TabFocusReason);
        type(text);
        return line;
    }

    void openForm(const PageCase& page) {
        switch (page.opening) {
        case Opening::NewKey: {
            auto* bar = top()->findChild<DocumentBottomBar*>();
            ASSERT_NE(bar, nullptr);
            ASSERT_TRUE(waitUntil([&] { return bar->canStart() && bar->mode() == InvoiceMode::View; }, 8000));
            QTest::qWait(100);
            key(Qt::Key_N, Qt::ControlModifier);
            break;
        }
        case Opening::VatEdit: {
            auto* edit = on<QWidget>(QStringLiteral("button.edit"));
            ASSERT_TRUE(edit && waitUntil([&] { return edit->isVisible() && edit->isEnabled(); }, 8000));
            click(edit);
            break;
        }
        case Opening::GoldLockCreate:
            ASSERT_TRUE(waitUntil([&] { return on<QWidget>(QStringLiteral("goldlockExtras")) != nullptr; }, 8000));
            QTest::qWait(300);
            key(Qt::Key_N, Qt::ControlModifier);
            ASSERT_TRUE(reaches({"/", "/goldlock-screen", "/goldlock-screen"}));
            break;
        }
        ASSERT_NE(field(page.field), nullptr) << page.route;
        QTest::qWait(100);
    }

    CustomConfirmationDialog* question() const {
        for (auto* dialog : root->findChildren<CustomConfirmationDialog*>())
            if (dialog->isVisible()) return dialog;
        return nullptr;
    }
    bool asks() { return waitUntil([&] { return question() != nullptr; }, 2000); }
    bool asksNothing() {
        QTest::qWait(250);
        return question() == nullptr;
    }
    void answer(bool yes) {
        CustomConfirmationDialog* dialog = question();
        ASSERT_NE(dialog, nullptr);
        click(dialog->findChild<QPushButton*>(yes ? QStringLiteral("confirmButton") : QStringLiteral("cancelButton")));
        ASSERT_TRUE(waitUntil([&] { return question() == nullptr; }, 2000));
    }

    // Leaves the page that way; for the window, true when the close went through.
    bool leave(Way way) {
        switch (way) {
        case Way::Cancel: {
            QWidget* cancel = nullptr;
            // The document bar's, the VAT bar's or a gold-lock row's cancel.
            for (auto* w : top()->findChildren<QAbstractButton*>())
                if ((w->objectName() == QStringLiteral("cancelButton") || w->objectName() == QStringLiteral("button.cancel") ||
                     w->objectName() == QStringLiteral("rowCancel")) &&
                    w->isVisible())
                    cancel = w;
            EXPECT_NE(cancel, nullptr);
            if (cancel) click(cancel);
            break;
        }
        case Way::Back: click(on<QToolButton>(QStringLiteral("backButton"))); break;
        case Way::BackKey: key(Qt::Key_Left, Qt::AltModifier); break;
        case Way::DrawerRow: click(drawerRow(QStringLiteral("drawer.balance_inquiry"))); break;
        case Way::DrawerHome: click(drawerRow(QStringLiteral("drawer.home"))); break;
        case Way::SignOut: click(drawerRow(QStringLiteral("drawer.logout"))); break;
        case Way::CloseWindow: {
            QCloseEvent event;
            QApplication::sendEvent(root, &event);
            return event.isAccepted();
        }
        }
        return false;
    }

    // What the way did when it went through.
    bool wentThrough(Way way, const PageCase& page, const QStringList& before) {
        switch (way) {
        case Way::Cancel:
            if (page.opening == Opening::GoldLockCreate) return reaches({"/", "/goldlock-screen"});
            // The form is no longer open for typing.
            return waitUntil([&] { return writable(page.field) == nullptr; }, 5000) && names() == before;
        case Way::Back:
        case Way::BackKey:
            return page.opening == Opening::GoldLockCreate ? reaches({"/", "/goldlock-screen"}) : reaches({"/"});
        case Way::DrawerRow: return reaches(before + QStringList{"/balance-inquiry-screen"});
        case Way::DrawerHome: return reaches({"/"});
        case Way::SignOut: return reaches({"/login-screen"});
        case Way::CloseWindow: return true;
        }
        return false;
    }

    // A drawer row over a typed form: nothing asked, the screen pushed over the page; home and
    // closing the window from there ask for the form underneath; back returns to it as typed.
    void drawerRowKeepsTheForm(const PageCase& page, QLineEdit* line, const QString& typed, const QStringList& before) {
        leave(Way::DrawerRow);
        ASSERT_TRUE(asksNothing());
        ASSERT_TRUE(reaches(before + QStringList{"/balance-inquiry-screen"}));
        click(drawerRow(QStringLiteral("drawer.home")));
        ASSERT_TRUE(asks());
        answer(false);
        QCloseEvent close;
        QApplication::sendEvent(root, &close);
        EXPECT_FALSE(close.isAccepted());
        ASSERT_TRUE(asks());
        answer(false);
        EXPECT_EQ(names(), before + QStringList{"/balance-inquiry-screen"});
        root->activateWindow();
        key(Qt::Key_Left, Qt::AltModifier);
        ASSERT_TRUE(reaches(before));
        EXPECT_EQ(field(page.field), line);
        EXPECT_EQ(line->text(), typed);
        EXPECT_TRUE(qobject_cast<Scaffold*>(top())->hasTypedEdits());
    }

    void runPage(const PageCase& page) {
        for (Way way : page.ways) {
            SCOPED_TRACE(std::string(page.route) + " / " + wayName(way));
            const bool lastWay = way == Way::SignOut;
            // Without typed edits nothing is asked and the way goes through (sign-out only where
            // it is the page's last way).
            if (way != Way::SignOut) {
                openPage(page.route);
                openForm(page);
                const QStringList before = names();
                ASSERT_FALSE(qobject_cast<Scaffold*>(top())->hasTypedEdits());
                const bool closed = leave(way);
                ASSERT_TRUE(asksNothing());
                if (way == Way::CloseWindow) EXPECT_TRUE(closed);
                else EXPECT_TRUE(wentThrough(way, page, before));
            }
            // With typed edits: asked; "no" keeps the text and the focus; "yes" goes.
            openPage(page.route);
            openForm(page);
            QLineEdit* line = typeInto(page, QStringLiteral("77"));
            ASSERT_NE(line, nullptr);
            const QString typed = line->text();
            ASSERT_TRUE(typed.contains(QStringLiteral("77")));
            const QStringList before = names();
            if (way == Way::DrawerRow) {
                drawerRowKeepsTheForm(page, line, typed, before);
                continue;
            }
            EXPECT_FALSE(leave(way));
            ASSERT_TRUE(asks());
            answer(false);
            QTest::qWait(100);
            EXPECT_EQ(names(), before);
            ASSERT_EQ(field(page.field), line);
            EXPECT_EQ(line->text(), typed);
            // The focus is back where it was when the question came: in the field (a cancel button
            // that takes the focus when clicked keeps it).
            EXPECT_TRUE(waitUntil([&] {
                QWidget* focused = QApplication::focusWidget();
                return line->hasFocus() || (way == Way::Cancel && focused && focused->objectName().contains(QStringLiteral("ancel")));
            }, 1000)) << "focus kept";
            leave(way);
            ASSERT_TRUE(asks());
            if (way == Way::CloseWindow) {
                // "Yes" closes the window: checked once, apart; here the page stays.
                answer(false);
                continue;
            }
            answer(true);
            EXPECT_TRUE(wentThrough(way, page, before));
            if (lastWay) return;
        }
    }
};

TEST_F(LeaveGuard, SalesFamilyAsksBeforeTypedEditsGoByEveryWay) {
    for (const char* route : {"/sales-screen", "/purchases-screen", "/sales-back-screen", "/purchases-back-screen"}) {
        runPage({route, "statementField", Opening::NewKey,
                 {Way::Cancel, Way::Back, Way::BackKey, Way::DrawerRow, Way::DrawerHome, Way::CloseWindow}});
        if (HasFatalFailure()) return;
    }
    runPage({"/sales-screen", "statementField", Opening::NewKey, {Way::SignOut}});
}

TEST_F(LeaveGuard, CalibrationAndVouchersAskBeforeTypedEditsGoByEveryWay) {
    for (const char* route : {"/selling-calibration-screen", "/buying-calibration-screen"}) {
        runPage({route, "statementField", Opening::NewKey,
                 {Way::Cancel, Way::Back, Way::BackKey, Way::DrawerRow, Way::DrawerHome, Way::CloseWindow}});
        if (HasFatalFailure()) return;
    }
    runPage({"/sanad-sarf-screen", "oppositeField", Opening::NewKey,
             {Way::Cancel, Way::Back, Way::BackKey, Way::DrawerRow, Way::DrawerHome, Way::CloseWindow}});
    if (HasFatalFailure()) return;
    runPage({"/sanad-kabd-screen", "oppositeField", Opening::NewKey, kDocumentWays});
}

TEST_F(LeaveGuard, GoldLockAndVatAskBeforeTypedEditsGoByEveryWay) {
    runPage({"/goldlock-screen", "statementField", Opening::GoldLockCreate,
             {Way::Cancel, Way::Back, Way::BackKey, Way::CloseWindow}});
    if (HasFatalFailure()) return;
    runPage({"/value-added-tax-screen", "statement", Opening::VatEdit, kDocumentWays});
}

TEST_F(LeaveGuard, ClosingTheWindowWithTypedEditsClosesOnYesAndALanguageSwitchAsksNothing) {
    const PageCase page{"/sales-screen", "statementField", Opening::NewKey, {}};
    openPage(page.route);
    openForm(page);
    QLineEdit* line = typeInto(page, QStringLiteral("55"));
    ASSERT_NE(line, nullptr);
    const QString typed = line->text();
    // The language switch from the drawer keeps the edits and asks nothing.
    ASSERT_NE(drawerRow(QStringLiteral("drawer.home")), nullptr);
    click(qobject_cast<Scaffold*>(top())->drawer()->findChild<QPushButton*>(QStringLiteral("language_ar")));
    ASSERT_TRUE(asksNothing());
    EXPECT_EQ(Localization::instance().locale(), QStringLiteral("ar"));
    EXPECT_EQ(names(), (QStringList{"/", "/sales-screen"}));
    qobject_cast<Scaffold*>(top())->closeDrawer();
    QTest::qWait(400);
    EXPECT_EQ(field(page.field)->text(), typed);
    // The window asks, then closes on yes.
    root->close();
    ASSERT_TRUE(asks());
    EXPECT_TRUE(root->isVisible());
    answer(true);
    EXPECT_TRUE(waitUntil([&] { return !root->isVisible(); }, 2000));
}

// The question's buttons say what they do, in both languages; the focus starts on "keep editing",
// so Enter keeps the form, as Escape does.
TEST_F(LeaveGuard, TheQuestionKeepsEditingByDefaultAndNamesItsButtonsByTheirEffect) {
    const PageCase page{"/sales-screen", "statementField", Opening::NewKey, {}};
    openPage(page.route);
    openForm(page);
    QLineEdit* line = typeInto(page, QStringLiteral("31"));
    ASSERT_NE(line, nullptr);
    const QString typed = line->text();
    struct Texts {
        const char* locale;
        QString keep;
        QString discard;
    };
    const Texts languages[] = {{"en", QStringLiteral("Keep editing"), QStringLiteral("Discard")},
                               {"ar", QStringLiteral("متابعة التعديل"), QStringLiteral("تجاهل التعديلات")}};
    for (const Texts& language : languages) {
        SCOPED_TRACE(language.locale);
        Localization::instance().setLocale(QString::fromLatin1(language.locale));
        for (int closing : {Qt::Key_Return, Qt::Key_Escape}) {
            key(Qt::Key_Left, Qt::AltModifier);
            ASSERT_TRUE(asks());
            auto* keep = question()->findChild<QPushButton*>(QStringLiteral("cancelButton"));
            auto* discard = question()->findChild<QPushButton*>(QStringLiteral("confirmButton"));
            ASSERT_TRUE(keep && discard);
            EXPECT_EQ(keep->text(), language.keep);
            EXPECT_EQ(discard->text(), language.discard);
            EXPECT_TRUE(waitUntil([&] { return keep->hasFocus(); }, 1000));
            key(closing);
            ASSERT_TRUE(waitUntil([&] { return question() == nullptr; }, 2000));
            EXPECT_EQ(names(), (QStringList{"/", "/sales-screen"}));
            EXPECT_EQ(field(page.field)->text(), typed);
        }
    }
}

TEST_F(LeaveGuard, TheCustomerEditPageAsksBeforeTheWindowCloses) {
    openPage("/customers-screen");
    auto* edit = on<QWidget>(QStringLiteral("button.edit"));
    ASSERT_TRUE(edit && waitUntil([&] { return edit->isVisible() && edit->isEnabled(); }, 8000));
    click(edit);
    EditCustomerScreen* page = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (page = root->findChild<EditCustomerScreen*>()) && page->isVisible(); }, 8000));
    QCloseEvent untouched;
    QApplication::sendEvent(root, &untouched);
    EXPECT_TRUE(untouched.isAccepted());
    EXPECT_TRUE(asksNothing());
    QLineEdit* line = nullptr;
    for (auto* input : page->findChildren<CustomFormInput*>())
        if (!line && input->isVisible() && !input->lineEdit()->isReadOnly()) line = input->lineEdit();
    ASSERT_NE(line, nullptr);
    line->setFocus(Qt::TabFocusReason);
    type(QStringLiteral("9"));
    QCloseEvent typed;
    QApplication::sendEvent(root, &typed);
    EXPECT_FALSE(typed.isAccepted());
    ASSERT_TRUE(asks());
    answer(false);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(line->text().endsWith(QStringLiteral("9")));
}

// The app bar's keys: F10 opens the drawer (arrows and Enter choose a row, both language segments
// are reached), Alt+Left goes back; neither acts under an overlay; Shift+Tab from the first field
// reaches back and menu; the tooltips name the keys.
TEST_F(LeaveGuard, TheDrawerAndBackWorkByKeys) {
    openPage("/sales-screen");
    auto* page = qobject_cast<Scaffold*>(top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(on<QToolButton>(QStringLiteral("menuButton"))->toolTip(), QStringLiteral("Menu (F10)"));
    EXPECT_EQ(on<QToolButton>(QStringLiteral("backButton"))->toolTip(), QStringLiteral("Back (Alt+Left)"));
    EXPECT_EQ(on<QWidget>(QStringLiteral("newAction"))->toolTip(), QStringLiteral("New (Ctrl+N)"));
    EXPECT_EQ(on<QWidget>(QStringLiteral("nextPageButton"))->toolTip(), QStringLiteral("Next (PgDown)"));

    // Shift+Tab from the form's first field reaches back, then menu.
    openForm({"/sales-screen", "statementField", Opening::NewKey, {}});
    auto* group = FocusTraversalGroup::of(field("statementField"));
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->focusFirst());
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), on<QToolButton>(QStringLiteral("backButton")));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), on<QToolButton>(QStringLiteral("menuButton")));
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    EXPECT_TRUE(group->stops().contains(QApplication::focusWidget()));
    // Nothing typed: F10 opens the drawer, the arrows walk its rows, both language segments
    // included; F10 and Alt+Left do nothing while it covers the page.
    key(Qt::Key_F10);
    ASSERT_TRUE(waitUntil([&] { return page->drawer() != nullptr; }, 2000));
    QTest::qWait(300);
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(names(), (QStringList{"/", "/sales-screen"}));
    QStringList seen;
    for (int i = 0; i < 40 && QApplication::focusWidget(); ++i) {
        seen << QApplication::focusWidget()->objectName();
        key(Qt::Key_Down);
    }
    EXPECT_EQ(seen.value(0), QStringLiteral("drawer.home")) << seen.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("language_ar")));
    EXPECT_TRUE(seen.contains(QStringLiteral("language_en")));
    EXPECT_TRUE(seen.contains(QStringLiteral("drawer.logout")));
    // Up to the balance inquiry, Enter: the new form holds nothing typed, so it goes at once.
    for (int i = 0; i < 40 && QApplication::focusWidget()->objectName() != QStringLiteral("drawer.balance_inquiry"); ++i)
        key(Qt::Key_Up);
    key(Qt::Key_Return);
    EXPECT_TRUE(asksNothing());
    ASSERT_TRUE(reaches({"/", "/sales-screen", "/balance-inquiry-screen"}));
    root->activateWindow();
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(waitUntil([&] { return !names().contains(QStringLiteral("/balance-inquiry-screen")); }, 3000));
}

}  // namespace

// A store the service refuses leaves the form open with what was typed: leaving it still asks, and
// "no" keeps the text.
TEST_F(LeaveGuard, AfterARefusedStoreTheTypedFormStillAsksBeforeItGoes) {
    const PageCase pages[] = {
        {"/sales-screen", "statementField", Opening::NewKey, {}},
        {"/selling-calibration-screen", "statementField", Opening::NewKey, {}},
        {"/sanad-kabd-screen", "oppositeField", Opening::NewKey, {}},
    };
    for (const PageCase& page : pages) {
        SCOPED_TRACE(page.route);
        openPage(page.route);
        openForm(page);
        QLineEdit* line = typeInto(page, QStringLiteral("77"));
        ASSERT_NE(line, nullptr);
        const QString typed = line->text();
        // The form holds no item, karat or account: the stand-in refuses it.
        key(Qt::Key_S, Qt::ControlModifier);
        auto* bar = top()->findChild<DocumentBottomBar*>();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty() && bar->isEnabled() && bar->mode() == InvoiceMode::Add; }, 8000))
            << snackText().toStdString();
        QTest::qWait(200);
        line = field(page.field);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), typed);
        EXPECT_TRUE(qobject_cast<Scaffold*>(top())->hasTypedEdits());
        key(Qt::Key_Left, Qt::AltModifier);
        ASSERT_TRUE(asks());
        answer(false);
        EXPECT_EQ(field(page.field)->text(), typed);
        key(Qt::Key_Left, Qt::AltModifier);
        ASSERT_TRUE(asks());
        answer(true);
        ASSERT_TRUE(reaches({"/"}));
    }
}
