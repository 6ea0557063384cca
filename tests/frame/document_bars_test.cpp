// The frame's bars, banner, search dialog, printing and sharing in real widgets.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "frame_hosts.h"
#include "platform/localization.h"
#include "platform/share_service.h"
#include "widgets/feedback/toast.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/invoice/document_bars.h"
#include "widgets/invoice/invoice_utils.h"
#include "widgets/invoice/search_bond_dialog.h"
#include "widgets/webview/webview_dialog.h"
#include "../widgets/typing.h"

namespace {
// A screen: the host, its bar and banner in a shown window; every handler call is recorded.
struct Screen {
    // Declared before the window, so it outlives the bar, a child of the window that pages through
    // this host. Branch 5 is the first value of each page request.
    TestHost host{5};
    QWidget window;
    QStringList calls;
    ModeBanner* banner;
    DocumentBottomBar* bar;
    // With share false, onShare stays an empty function, and the bar then has no shareAction child
    // at all.
    explicit Screen(bool share = true) {
        // The recorders capture this, so a Screen has to stay where it was built. Keeping the bare
        // name pointer is fine because each name is a string literal.
        auto record = [this](const char* name) { return [this, name] { calls << name; }; };
        DocumentBarHandlers h;
        h.onEdit = record("edit");
        h.onDelete = record("delete");
        h.onNew = record("new");
        h.onPrint = record("print");
        if (share) h.onShare = record("share");
        h.onSearch = record("search");
        h.onCancel = record("cancel");
        h.onConfirmDelete = record("confirmDelete");
        h.onSaveEdit = record("saveEdit");
        h.onSaveNew = record("saveNew");
        auto* layout = new QVBoxLayout(&window);
        banner = new ModeBanner(&window);
        layout->addWidget(banner);
        layout->addStretch(1);
        bar = new DocumentBottomBar(host, h, {}, &window);
        layout->addWidget(bar);
        window.resize(420, 500);
        window.show();
        // Key presses reach shortcuts and focus only in an active window, so the constructor waits
        // for activation. It uses EXPECT because gtest's ASSERT macros return from the function,
        // which a constructor does not allow.
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Searches below the bar only, so the banner and dialogs are out of its reach. A missing child
    // gives nullptr.
    template <class T = QWidget>
    T* find(const char* name) const {
        return bar->findChild<T*>(QString::fromLatin1(name));
    }
    // The names come back in the order of this list, not of the layout. A control that is missing,
    // hidden within the bar or disabled is left out.
    QStringList enabledViewControls() const {
        QStringList names;
        for (const char* name : {"firstPageButton", "previousPageButton", "searchBondButton", "sliderModeButton",
                                 "nextPageButton", "lastPageButton", "editAction", "deleteAction", "newAction",
                                 "printAction", "shareAction"}) {
            QWidget* w = find(name);
            if (w && w->isVisibleTo(bar) && w->isEnabled()) names << name;
        }
        return names;
    }
    // Presses each shortcut once and returns what ran.
    QStringList shortcutsThatRun() {
        // Earlier clicks and page requests must not count as the work of a shortcut.
        calls.clear();
        host.requests.clear();
        const std::pair<int, Qt::KeyboardModifiers> keys[] = {
            {Qt::Key_N, Qt::ControlModifier}, {Qt::Key_S, Qt::ControlModifier}, {Qt::Key_F, Qt::ControlModifier},
            {Qt::Key_P, Qt::ControlModifier}, {Qt::Key_PageUp, Qt::NoModifier}, {Qt::Key_PageDown, Qt::NoModifier}};
        // PageUp goes before PageDown, so the run can be repeated: from page 1 the host asks for 1
        // (it stops there) and then 2, and from page 2 it asks for 1 and 2 again.
        for (const auto& [key, modifiers] : keys) QTest::keyClick(&window, Qt::Key(key), modifiers);
        QStringList ran = calls;
        // Page requests are appended after the handler names, so a result lists handlers first
        // whatever the key order was.
        for (const PageRequest& r : host.requests) ran << QString("page %1").arg(r.page);
        return ran;
    }
};
}  // namespace

TEST(DocumentBottomBar, WithoutADocumentOnlySearchNewAndTheSeriesRespond) {
    // Role 0 may switch the series and starts on "nine", which is why the button reads 9 below.
    signIn(std::optional<qint64>(0));
    Screen s;
    EXPECT_EQ(s.enabledViewControls(), QStringList({"searchBondButton", "sliderModeButton", "newAction"}));
    EXPECT_EQ(s.find<NumberBadge>("bondNumberBadge")->text(), "—");
    EXPECT_EQ(s.find<QToolButton>("sliderModeButton")->text(), "9");
    // Ctrl+S is pressed too but saves nothing in view mode. Print and the page keys stay silent
    // along with their buttons.
    EXPECT_EQ(s.shortcutsThatRun(), QStringList({"new", "search"}));

    // Number and loaded state are set separately, and the document actions need both.
    s.bar->setNumber("15");
    s.bar->setLoaded(true);
    EXPECT_EQ(s.find<NumberBadge>("bondNumberBadge")->text(), "#15");
    EXPECT_EQ(s.enabledViewControls().size(), 11);
    EXPECT_EQ(s.shortcutsThatRun(), QStringList({"new", "search", "print", "page 1", "page 2"}));
    // The shortcut run leaves its own names in calls, which would come before the two clicks.
    s.calls.clear();
    QTest::mouseClick(s.find("editAction"), Qt::LeftButton);
    QTest::mouseClick(s.find("shareAction"), Qt::LeftButton);
    EXPECT_EQ(s.calls, QStringList({"edit", "share"}));

    // The series button flips the series and loads its oldest document.
    s.host.setPageAndOrdering(3, QStringLiteral("desc"), false);
    // The false above moves the host to page 3 "desc" without a request, so page 1 "asc" in the
    // last request can only come from this press.
    QTest::mouseClick(s.find("sliderModeButton"), Qt::LeftButton);
    EXPECT_EQ(s.find<QToolButton>("sliderModeButton")->text(), "1");
    EXPECT_EQ(s.host.lastRequest(), (PageRequest{5, "asc", 1, std::make_pair(QString("slider_mode"), QString("main"))}));
}

TEST(DocumentBottomBar, AUserWhoMayNotSwitchSeesNoSeriesButtonAndCalibrationHasNoShare) {
    // Role 2 may not switch and stays on the "main" series.
    signIn(std::optional<qint64>(2));
    Screen s(false);
    s.bar->setNumber("15");  // the document actions need a number
    s.bar->setLoaded(true);
    // The series button exists but is hidden, while the share button was never created, hence the
    // two different checks.
    EXPECT_FALSE(s.find("sliderModeButton")->isVisibleTo(s.bar));
    EXPECT_EQ(s.find("shareAction"), nullptr);
    // The eleven controls less the series and share buttons.
    EXPECT_EQ(s.enabledViewControls().size(), 9);
}

TEST(DocumentBottomBar, TheActionModeBarConfirmsByModeAndCtrlSSavesOnlyWhenItSaves) {
    signIn(std::nullopt);
    Screen s;
    s.bar->setLoaded(true);
    // Delete has an empty shortcut list: Ctrl+S must not confirm a deletion, only the button does.
    struct Case {
        InvoiceMode mode;
        const char* confirmKey;
        const char* handler;
        QStringList shortcuts;
    } cases[] = {
        {InvoiceMode::Edit, "button.save", "saveEdit", {"saveEdit"}},
        {InvoiceMode::Delete, "dialog.confirm_delete", "confirmDelete", {}},
        {InvoiceMode::Add, "button.create", "saveNew", {"saveNew"}},
    };
    for (const auto& c : cases) {
        // The bar and the banner don't know each other, so a screen has to tell both about a new
        // mode.
        s.bar->setMode(c.mode);
        s.banner->setMode(c.mode, QStringLiteral("sale.new_invoice"));
        EXPECT_TRUE(s.find("actionModeBar")->isVisible());
        EXPECT_FALSE(s.find("viewModeBar")->isVisible());
        auto* confirm = s.find<QPushButton>("confirmButton");
        EXPECT_EQ(confirm->text(), tx(c.confirmKey));
        EXPECT_EQ(s.shortcutsThatRun(), c.shortcuts) << c.handler;
        // The run above has already recorded a save in the edit and add modes.
        s.calls.clear();
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTest::mouseClick(s.find("cancelButton"), Qt::LeftButton);
        EXPECT_EQ(s.calls, QStringList({c.handler, "cancel"}));
        EXPECT_TRUE(s.banner->isVisible());
        EXPECT_EQ(s.banner->color(), modeColor(c.mode));
    }
    // Add was the last case, and there the banner shows the title key it was given.
    EXPECT_EQ(s.banner->text(), tx("sale.new_invoice"));
    // Edit and delete need no title, as the banner has a text of its own for them.
    s.banner->setMode(InvoiceMode::Edit);
    EXPECT_EQ(s.banner->text(), tx("invoice.edit_mode"));
    s.banner->setMode(InvoiceMode::Delete);
    EXPECT_EQ(s.banner->text(), tx("dialog.confirm_delete"));
    s.bar->setMode(InvoiceMode::View);
    s.banner->setMode(InvoiceMode::View);
    EXPECT_FALSE(s.banner->isVisible());
    EXPECT_TRUE(s.find("viewModeBar")->isVisible());
}

// A host disables the whole bar while a write or a link is under way and tells it the mode and the
// document meanwhile: once the bar is enabled again, each key works again exactly when its button does.
TEST(DocumentBottomBar, TheKeysFollowTheBarEachTimeItIsEnabledAgain) {
    signIn(std::nullopt);
    Screen s;
    // The cases build on each other: the number and the loaded document of the first one remain
    // for the rest.
    struct Case {
        const char* name;
        std::function<void()> whileDisabled;
        QStringList keys;
    } cases[] = {
        {"a document shown", [&] { s.bar->setNumber("15"); s.bar->setLoaded(true); },
         {"new", "search", "print", "page 1", "page 2"}},
        {"view mode again", [&] { s.bar->setMode(InvoiceMode::View); }, {"new", "search", "print", "page 1", "page 2"}},
        {"a new document", [&] { s.bar->setMode(InvoiceMode::Add); }, {"saveNew"}},
        {"an edited document", [&] { s.bar->setMode(InvoiceMode::Edit); }, {"saveEdit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Disabled before the change, so that setting a mode or a document cannot bring a key back
        // to life early.
        s.bar->setEnabled(false);
        c.whileDisabled();
        EXPECT_EQ(s.shortcutsThatRun(), QStringList());
        s.bar->setEnabled(true);
        EXPECT_EQ(s.shortcutsThatRun(), c.keys);
        // The page around the bar disabled and enabled again: the same.
        s.window.setEnabled(false);
        // Qt enables the bar again together with its parent, because the bar was not disabled by
        // itself this time.
        s.window.setEnabled(true);
        EXPECT_EQ(s.shortcutsThatRun(), c.keys);
    }
}

TEST(SearchBondDialog, SearchesTheNumberInAsciiDigitsAndCancelsOnEscape) {
    // Blanks around the number go and the digits become ASCII. A blank text gives no number at
    // all, and mixed Persian and Arabic digits work together, with a leading zero kept because the
    // result is text.
    EXPECT_EQ(SearchBondDialog::normalise(QString::fromUtf8("  ١٥ ")), "15");
    EXPECT_EQ(SearchBondDialog::normalise("   "), std::nullopt);
    EXPECT_EQ(SearchBondDialog::normalise(QString::fromUtf8("۰٧")), "07");

    signIn(std::nullopt);
    Screen s;
    QStringList searched;
    // Opens the dialog without blocking and returns its field, which must have the focus at once
    // so the user can type straight away.
    auto open = [&] {
        searchBondNumber(&s.window, "sale.search_bond_title", "sale.search_bond_hint",
                         [&](const QString& number) { searched << number; });
        auto* field = s.window.findChild<CustomFormInput*>("searchBondField");
        EXPECT_TRUE(field && field->lineEdit()->hasFocus());
        return field;
    };
    // Lets the event loop finish closing a dialog, so that the next open() finds the new field by
    // name and not the old one.
    auto settle = [] { QTest::qWait(20); };
    // Typed in Arabic-Indic digits with blanks, submitted with Enter.
    CustomFormInput* field = open();
    EXPECT_EQ(s.window.findChild<QLabel*>("dialogTitle")->text(), tx("sale.search_bond_title"));
    typeText(field->lineEdit(), QString::fromUtf8("  ١٥ "));
    // The field already reports the converted number before anything is submitted.
    EXPECT_EQ(field->text(), "15");
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    settle();
    EXPECT_EQ(searched, QStringList({"15"}));
    // The search button searches what was typed so far.
    field = open();
    typeText(field->lineEdit(), "204");
    QTest::mouseClick(s.window.findChild<QPushButton*>("searchBondSearch"), Qt::LeftButton);
    settle();
    // Cancel, Escape and a blank search ask for nothing.
    field = open();
    // A valid number is typed first, so it is the cancelling and not a blank field that prevents
    // the search.
    typeText(field->lineEdit(), "9");
    QTest::mouseClick(s.window.findChild<QPushButton*>("searchBondCancel"), Qt::LeftButton);
    settle();
    field = open();
    typeText(field->lineEdit(), "9");
    QTest::keyClick(field->lineEdit(), Qt::Key_Escape);
    settle();
    field = open();
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    settle();
    EXPECT_EQ(searched, QStringList({"15", "204"}));
    // The blank search closes its dialog as well: no field may remain after the last step.
    EXPECT_TRUE(waitUntil([&] { return !s.window.findChild<CustomFormInput*>("searchBondField"); }, 2000));
}

TEST(InvoiceUtils, PrintPreviewTitleAndCompletionWhenItCloses) {
    Screen s;
    // Only a missing view URL selects the report title. An empty one counts as given and selects
    // the print title.
    struct Case {
        std::optional<QString> viewUrl;
        const char* title;
    } cases[] = {{std::nullopt, "invoice.preview_report"}, {QString(""), "invoice.preview_print"},
                 {QString("https://x/view"), "invoice.preview_print"}};
    for (const auto& c : cases) {
        QFuture<void> done = openPrintUrlInBrowser(&s.window, "https://127.0.0.1:1/print/1", c.viewUrl);
        auto* page = s.window.findChild<WebViewDialog*>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->title(), tx(c.title));
        QTest::qWait(10);
        // The future stands for the closing of the preview, not its opening, so it is still
        // pending while the page is up.
        EXPECT_FALSE(done.isFinished());
        QTest::keyClick(page, Qt::Key_Escape);
        awaitFuture(done, 3000);
        // The page is looked up by type alone, so the old one has to be gone before the next case
        // opens another.
        EXPECT_TRUE(waitUntil([&] { return !s.window.findChild<WebViewDialog*>(); }, 2000));
    }
    // Without a parent there is no preview to wait for, and the future is finished on return.
    EXPECT_TRUE(openPrintUrlInBrowser(nullptr, "https://x/print").isFinished());
}

TEST(InvoiceUtils, ShareFallsBackToTheClipboardAndAnEmptyLinkCopiesNothing) {
    Screen s;
    // Takes the last toast because an earlier one may still be a child of the window. No toast
    // reads as an empty text.
    auto toastText = [&] {
        const auto toasts = s.window.findChildren<Toast*>();
        return toasts.isEmpty() ? QString() : toasts.last()->text();
    };
    // A known text shows later whether the clipboard was written or left alone.
    QGuiApplication::clipboard()->setText("before");
    // This desktop has no share sheet: the link is copied and the caller's message shows.
    awaitFuture(shareInvoice(&s.window, "https://t.example/s/abc", tx("sale.invoice_link_copied")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://t.example/s/abc");
    EXPECT_EQ(toastText(), tx("sale.invoice_link_copied"));

    QGuiApplication::clipboard()->setText("before");
    // A link made of blanks counts as empty: an error toast appears instead of the caller's
    // message.
    awaitFuture(shareInvoice(&s.window, "  ", tx("sale.invoice_link_copied")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_EQ(toastText(), "SomeThing Went Wrong");

    // A platform that shares: no clipboard, no toast.
    struct Sharing : ShareService {
        QStringList shared;
        // Returning true reports the text as shared, which keeps shareInvoice from falling back to
        // the clipboard.
        bool shareText(const QString& text) override {
            shared << text;
            return true;
        }
    };
    // The raw pointer is kept to read the list after ownership has moved to the service, so it may
    // be used only until the instance is replaced.
    auto* sharing = new Sharing;
    ShareService::setInstance(std::unique_ptr<ShareService>(sharing));
    // Toasts left from the steps above would otherwise be taken for one shown by this share.
    for (auto* t : s.window.findChildren<Toast*>()) delete t;
    awaitFuture(shareInvoice(&s.window, "https://t.example/s/xyz", "copied"));
    EXPECT_EQ(sharing->shared, QStringList({"https://t.example/s/xyz"}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_EQ(toastText(), "");
    // The instance is global, so it is reset to keep later tests from sharing through this one.
    ShareService::setInstance(nullptr);
}
