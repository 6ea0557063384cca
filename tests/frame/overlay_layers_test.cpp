// The overlays of a window own its keyboard: Tab and Shift+Tab cycle inside the top one, Escape
// closes only the top one and the focus goes back to where it was; a page's shortcuts wait under
// any overlay. And the bar follows the frame's guard: nothing acts on a document still arriving.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "frame_hosts.h"
#include "widgets/dialog/custom_confirmation_dialog.h"
#include "widgets/dialog/modal_overlay.h"
#include "widgets/dialog/overlay_layers.h"
#include "widgets/drawer/scaffold.h"
#include "widgets/drawer/slide_overlay.h"
#include "widgets/invoice/document_bars.h"

namespace {

QWidget* focused() { return QApplication::focusWidget(); }

// A page with a menu button, two fields and a shortcut, whose drawer holds three buttons.
struct Page {
    Scaffold scaffold{nullptr};
    QToolButton* menu;
    QLineEdit* first;
    QLineEdit* second;
    int shortcutPresses = 0;
    Page() {
        auto* body = new QWidget;
        auto* layout = new QVBoxLayout(body);
        menu = new QToolButton(body);
        menu->setObjectName("menuButton");
        menu->setFocusPolicy(Qt::StrongFocus);
        first = new QLineEdit(body);
        second = new QLineEdit(body);
        layout->addWidget(menu);
        layout->addWidget(first);
        layout->addWidget(second);
        scaffold.setBody(body);
        scaffold.setDrawerBuilder([](const ScaffoldKeyPtr&) {
            auto* drawer = new QWidget;
            auto* column = new QVBoxLayout(drawer);
            for (const char* name : {"rowA", "rowB", "rowC"}) {
                auto* row = new QPushButton(QString::fromLatin1(name), drawer);
                row->setObjectName(QString::fromLatin1(name));
                column->addWidget(row);
            }
            return drawer;
        });
        QObject::connect(menu, &QToolButton::clicked, &scaffold, [this] { scaffold.openDrawer(); });
        new PageShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), &scaffold, [this] { ++shortcutPresses; });
        scaffold.resize(600, 500);
        scaffold.show();
        QApplication::setActiveWindow(&scaffold);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scaffold));
    }
    void tab(bool back = false) { QTest::keyClick(focused(), back ? Qt::Key_Backtab : Qt::Key_Tab); }
};

}  // namespace

TEST(OverlayLayersTest, TabCyclesInsideTheTopOverlayAndEscapeClosesOnlyIt) {
    Page page;
    page.second->setFocus();
    ASSERT_EQ(focused(), page.second);
    page.scaffold.openDrawer();
    QWidget* drawer = page.scaffold.drawer();
    ASSERT_TRUE(drawer);
    ASSERT_TRUE(drawer->isAncestorOf(focused()));
    // Tab and Shift+Tab, more times than the drawer has stops: the focus never reaches the page.
    for (bool back : {false, true}) {
        QStringList visited;
        for (int i = 0; i < 7; ++i) {
            page.tab(back);
            ASSERT_TRUE(drawer->isAncestorOf(focused())) << (back ? "Shift+Tab " : "Tab ") << i;
            visited << focused()->objectName();
        }
        EXPECT_TRUE(visited.contains("rowA") && visited.contains("rowB") && visited.contains("rowC"));
    }
    // Space on the focused stop acts inside the drawer, never on the menu button behind it.
    int menuPresses = 0;
    QObject::connect(page.menu, &QToolButton::clicked, [&] { ++menuPresses; });
    QTest::keyClick(focused(), Qt::Key_Space);
    EXPECT_EQ(menuPresses, 0);

    // A dialog over the drawer: Tab stays in the dialog; Escape closes the dialog alone and the
    // focus goes back to the drawer's row it left, then Escape closes the drawer and the focus
    // goes back to the page's field.
    page.tab();
    QWidget* rowBefore = focused();
    auto answer = CustomConfirmationDialog::show(&page.scaffold, "Title", "Message", "Yes", "No");
    QWidget* dialog = overlay_layers::top(&page.scaffold);
    ASSERT_TRUE(qobject_cast<ModalOverlay*>(dialog));
    for (int i = 0; i < 5; ++i) {
        page.tab(i % 2 == 1);
        ASSERT_TRUE(dialog->isAncestorOf(focused()));
    }
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_TRUE(answer.isFinished());
    EXPECT_TRUE(page.scaffold.isDrawerOpen());
    EXPECT_EQ(focused(), rowBefore);
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_FALSE(page.scaffold.isDrawerOpen());
    EXPECT_EQ(focused(), page.second);
    EXPECT_EQ(overlay_layers::top(&page.scaffold), nullptr);
}

TEST(OverlayLayersTest, APageShortcutWaitsUnderAnyOverlay) {
    Page page;
    page.first->setFocus();
    auto pressCtrlN = [&] {
        QTest::keyClick(focused(), Qt::Key_N, Qt::ControlModifier);
        QCoreApplication::processEvents();
    };
    pressCtrlN();
    EXPECT_EQ(page.shortcutPresses, 1);
    struct Layer {
        const char* name;
        std::function<void()> open;
        std::function<void()> close;
    } layers[] = {
        {"drawer", [&] { page.scaffold.openDrawer(); }, [&] { page.scaffold.closeDrawer(); }},
        {"bottom sheet",
         [&] {
             auto* sheet = new QWidget;
             new QPushButton("Choose", sheet);
             (new SlideOverlay(&page.scaffold, sheet, SlideOverlay::Edge::Bottom))->open();
         },
         [&] { qobject_cast<SlideOverlay*>(overlay_layers::top(&page.scaffold))->dismiss(); }},
        {"dialog", [&] { (void)CustomConfirmationDialog::show(&page.scaffold, "T", "M", "Yes", "No"); },
         [&] { QTest::keyClick(focused(), Qt::Key_Escape); }},
    };
    for (const Layer& layer : layers) {
        SCOPED_TRACE(layer.name);
        layer.open();
        ASSERT_NE(overlay_layers::top(&page.scaffold), nullptr);
        pressCtrlN();
        EXPECT_EQ(page.shortcutPresses, 1);
        layer.close();
        EXPECT_EQ(overlay_layers::top(&page.scaffold), nullptr);
        page.first->setFocus();
        pressCtrlN();
        EXPECT_EQ(page.shortcutPresses, 2);
        page.shortcutPresses = 1;
    }
}

// While the host's guard says a document is arriving or being written, the bar offers nothing that
// acts on the shown document; a print link in flight holds print and share; a document without a
// number offers nothing that needs one.
TEST(OverlayLayersTest, TheBarFollowsTheFramesGuard) {
    TestHost host{5};
    QWidget window;
    DocumentBarHandlers h;
    QStringList calls;
    using Handler = std::pair<std::function<void()>*, const char*>;
    const Handler handlers[] = {{&h.onEdit, "edit"},   {&h.onDelete, "delete"}, {&h.onNew, "new"},
                                {&h.onPrint, "print"}, {&h.onShare, "share"},   {&h.onSearch, "search"},
                                {&h.onSaveEdit, "save"}};
    for (const auto& [handler, name] : handlers) *handler = [&calls, name = name] { calls << name; };
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new DocumentBottomBar(host, h, {}, &window);
    layout->addWidget(bar);
    window.show();
    bar->setLoaded(true);
    bar->setNumber("1001");
    const char* actions[] = {"editAction", "deleteAction", "newAction", "printAction", "shareAction"};
    auto enabled = [&] {
        QStringList names;
        for (const char* name : actions)
            if (bar->findChild<QWidget*>(name)->isEnabled()) names << name;
        for (const char* name : {"nextPageButton", "searchBondButton"})
            if (bar->findChild<QWidget*>(name)->isEnabled()) names << name;
        return names;
    };
    const QStringList all{"editAction", "deleteAction", "newAction", "printAction", "shareAction", "nextPageButton",
                          "searchBondButton"};
    EXPECT_EQ(enabled(), all);
    using R = DocumentGuard::Request;
    const struct {
        R request;
        QStringList live;
    } cases[] = {
        {R::Init, {}},
        {R::Page, {}},
        {R::Show, {}},
        {R::New, {}},
        {R::Store, {}},
        {R::Delete, {}},
        {R::Print, {"editAction", "deleteAction", "newAction", "nextPageButton", "searchBondButton"}},
        {R::Share, {"editAction", "deleteAction", "newAction", "nextPageButton", "searchBondButton"}},
    };
    for (const auto& c : cases) {
        host.guard().asked(c.request, InvoiceMode::View);
        EXPECT_EQ(enabled(), c.live) << int(c.request);
        host.onNextPage();
        EXPECT_EQ(host.requests.size(), c.live.contains("nextPageButton") ? 1 : 0) << int(c.request);
        host.requests.clear();
        EXPECT_TRUE(host.guard().answered(c.request, InvoiceMode::View));
        EXPECT_EQ(enabled(), all);
    }
    // An answer asked in another mode is not applied.
    host.guard().asked(R::Page, InvoiceMode::View);
    EXPECT_FALSE(host.guard().answered(R::Page, InvoiceMode::Edit));
    EXPECT_FALSE(host.guard().busy());
    // A later page, show or new form overtakes an earlier one, which never answers.
    host.guard().asked(R::Page, InvoiceMode::View);
    host.guard().asked(R::Show, InvoiceMode::View);
    EXPECT_TRUE(host.guard().answered(R::Show, InvoiceMode::View));
    EXPECT_FALSE(host.guard().busy());
    // No number: nothing that needs one.
    bar->setNumber("");
    EXPECT_EQ(enabled(), (QStringList{"newAction", "nextPageButton", "searchBondButton"}));
    EXPECT_TRUE(calls.isEmpty());
}
