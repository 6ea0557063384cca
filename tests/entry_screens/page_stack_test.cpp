// The entry pages are made inside the page stack they join: made outside it, every part of a page
// was restyled when the page joined (the application's style sheet applied again, a style-change
// event to each part, the home list measured again at each of them).
#include <QStackedWidget>

#include "entry_fixture.h"

namespace {
// Notes, for each widget that is restyled, the most parts it had under it at a restyle: a page made
// in the stack is styled as it is made, before it has any part; one made outside it is restyled
// with all of them when it joins.
class RestyleWatch : public QObject {
public:
    RestyleWatch() { qApp->installEventFilter(this); }
    ~RestyleWatch() override { qApp->removeEventFilter(this); }
    QHash<const QObject*, qsizetype> partsAtRestyle;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::StyleChange && watched->isWidgetType()) {
            const qsizetype parts = watched->findChildren<QWidget*>().size();
            partsAtRestyle[watched] = std::max(partsAtRestyle.value(watched), parts);
        }
        return false;
    }
};

class PageStackTest : public EntryFixture {};
}  // namespace

TEST_F(PageStackTest, EntryPagesJoinTheStackWithoutBeingRestyled) {
    storeSession();
    startApp();
    auto* stack = qobject_cast<QStackedWidget*>(navigator().currentScreen()->parentWidget());
    ASSERT_NE(stack, nullptr);
    for (const char* name : {"/", "/login-screen", "/language-selection-screen", "/onboarding-screen", "/splash-screen"}) {
        SCOPED_TRACE(name);
        RestyleWatch watch;
        navigator().pushNamed(QString::fromLatin1(name));
        QWidget* page = navigator().currentScreen();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->parentWidget(), stack);
        EXPECT_EQ(watch.partsAtRestyle.value(page), 0);
        // Made in the stack, it is shown, styled and laid out as before.
        EXPECT_TRUE(waitUntil([&] { return page->isVisible() && page->size() == stack->size(); }, 2000));
        EXPECT_TRUE(page->testAttribute(Qt::WA_WState_Polished));
    }
}
