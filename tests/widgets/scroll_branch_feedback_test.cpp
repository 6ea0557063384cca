/*
 * Exercises the scroll-to-top button, the branch listener, the toasts, snack bars and dialogs, and
 * the app font against real Qt widgets. Where an effect comes later, by animation, timer or
 * service answer, the test polls with waitUntil inside a time limit, so the event loop runs until
 * the state is reached. Callbacks write to locals captured by reference, which must outlive the
 * objects that call them. The tests build their own widgets and cubits, but the service locator,
 * the theme and the tool tip belong to the whole process.
 */
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QToolTip>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTextLayout>
#include <QGlyphRun>
#include <QRawFont>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/scroll_button/scroll_button_cubit.h"
#include "business_logic/helper/di.h"
#include "support/await.h"
#include "widgets/card/section_card.h"
#include "widgets/dialog/custom_confirmation_dialog.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/feedback/toast.h"
#include "widgets/invoice/branch_changed_listener.h"
#include "widgets/responsive/scroll_controller_binding.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/theme.h"

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace {
// Keeps each state as one short word, so that a whole sequence can be compared in a single
// expectation. A state that is neither visible nor hidden is logged as "initial".
struct StateLog {
    QStringList names;
    void record(const ScrollButtonCubit::StatePtr& s) {
        names << (stateIs<ScrollButtonVisible>(s) ? "visible" : stateIs<ScrollButtonHidden>(s) ? "hidden" : "initial");
    }
};
}  // namespace

// The button shows from an offset of 200 inclusive, and a state goes out only when the side of
// that limit changes. The listener is attached before initialize, so a state sent during
// initialize would be logged too.
TEST(ScrollButtonCubit, ShowsFrom200AndEmitsOnlyOnCrossing) {
    ScrollButtonCubit cubit;
    EXPECT_TRUE(stateIs<ScrollButtonInitial>(cubit.state()));
    cubit.scrollToTop();  // before initialize: nothing
    ScrollController controller;
    StateLog log;
    QObject context;
    cubit.listen(&context, [&](const auto& s) { log.record(s); });
    cubit.initialize(&controller);
    // 199 leaves the log at "hidden", 200 adds "visible", 500 adds nothing, 199.9 adds the second
    // "hidden" and 10 adds nothing: three entries for five offsets.
    controller.setOffset(199);
    controller.setOffset(200);
    controller.setOffset(500);
    controller.setOffset(199.9);
    controller.setOffset(10);
    EXPECT_EQ(log.names, QStringList({"hidden", "visible", "hidden"}));
    cubit.close();
    // 300 would cross the limit again from 10, so an unchanged count shows that a closed cubit no
    // longer follows the controller, although the controller is still alive.
    controller.setOffset(300);
    EXPECT_EQ(log.names.size(), 3);
}

TEST(ScrollButtonCubit, ScrollsARealListToTheTop) {
    QScrollArea area;
    auto* content = new QWidget;
    // 3000 pixels of content in an area 400 high leave well over 1200 pixels to scroll, so the
    // positions set below are not cut back by the bar's range.
    content->setFixedHeight(3000);
    area.setWidget(content);
    area.resize(300, 400);
    area.show();
    ScrollController controller;
    ScrollControllerBinding::bind(&controller, &area);
    ScrollButtonCubit cubit;
    cubit.initialize(&controller);
    // The scroll bar is moved, not the controller: the state can only change if the binding
    // carries the bar's value to the controller. scrollToTop then needs the way back, from
    // controller to bar.
    area.verticalScrollBar()->setValue(200);
    EXPECT_TRUE(stateIs<ScrollButtonVisible>(cubit.state()));
    area.verticalScrollBar()->setValue(1200);
    cubit.scrollToTop();
    // The bar must still be above 0 after these 200 ms, so an animation shortened to less than
    // that fails here, as a direct jump would.
    QTest::qWait(200);
    EXPECT_GT(area.verticalScrollBar()->value(), 0);  // animated, not a jump
    EXPECT_TRUE(waitUntil([&] { return area.verticalScrollBar()->value() == 0; }, 2000));
    EXPECT_TRUE(stateIs<ScrollButtonHidden>(cubit.state()));
}

TEST(BranchChangedListener, CallsBackOnEveryBranchChangeOnly) {
    // The locator is emptied before it is set up, so that registrations left by another test in
    // the same process do not mix with these.
    di::sl().reset();
    di::setup();
    BranchCubit branches(BranchRepo(std::make_shared<BranchService>()));
    QList<qint64> calls;
    QObject screen;
    // `screen` is declared after `branches` and `calls` and so is destroyed before them; the
    // callback writes to `calls` by reference.
    new BranchChangedListener(branches, [&](qint64 id) { calls << id; }, &screen);
    branches.setCurrentBranchId(4);
    branches.setCurrentBranchId(4);  // the same branch again still reloads
    branches.setCurrentBranchId(std::nullopt);
    // A cleared branch arrives as -1, since the callback takes a plain number and cannot carry
    // nullopt.
    EXPECT_EQ(calls, QList<qint64>({4, 4, -1}));
    // The branch list's states (loading, then an error without a session) are ignored.
    branches.myBranches();
    // Either end state will do, as the outcome of the request is not the point. The wait matters:
    // counting at once could miss a callback wrongly made for a later state.
    EXPECT_TRUE(waitUntil([&] { return stateIs<BranchError>(branches.state()) || stateIs<BranchSuccess>(branches.state()); }));
    EXPECT_EQ(calls.size(), 3);
}

TEST(Feedback, ToastAndSnackBarShowTheirTextInAra) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("page"));
    window.resize(400, 500);
    window.show();
    Toast* toast = Toast::show(&window, QString::fromUtf8("تم الحفظ"), ToastKind::Success, ToastPosition::Top, 600);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text(), QString::fromUtf8("تم الحفظ"));
    EXPECT_TRUE(toast->isVisible());
    EXPECT_LT(toast->geometry().top(), window.height() / 2);
    EXPECT_EQ(toast->font().family(), Theme::kFontFamily);
    // A second toast replaces the first; each goes by itself.
    Toast* second = Toast::show(&window, "Saved", ToastKind::Error, ToastPosition::Bottom, 600);
    EXPECT_GT(second->geometry().top(), window.height() / 2);
    // The search covers all toasts under the window, so it ends only when the replaced one is gone
    // as well as the second.
    EXPECT_TRUE(waitUntil([&] { return window.findChildren<Toast*>().isEmpty(); }, 3000));

    bool undone = false;
    SnackBar* bar = SnackBar::show(&window, "Link copied", ToastKind::Info, "Undo", [&] { undone = true; });
    EXPECT_EQ(bar->message(), "Link copied");
    EXPECT_LE(bar->geometry().bottom(), window.height());
    // The flag is read straight after the click, so the action has to run within the click itself,
    // while the bar may take its time to go.
    QTest::mouseClick(bar->actionButton(), Qt::LeftButton);
    EXPECT_TRUE(undone);
    EXPECT_TRUE(waitUntil([&] { return window.findChildren<SnackBar*>().isEmpty(); }, 2000));
}

// The message names a picture that really exists, so a widget that took it as rich text would have
// something to open. The `&amp;` must likewise stay as typed instead of turning into a bare
// ampersand.
TEST(Feedback, ServerAndTypedTextShowsAsTextAndOpensNoFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("local.png");
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path));
#ifdef Q_OS_LINUX
    // Any opening of the local file is reported here.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The watch is set after the picture has been saved, so the test's own writing is not counted.
    // Being non-blocking, a read with no events returns -1 at once instead of hanging the test.
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS), 0);
#endif
    const QString message = QStringLiteral("<img src=\"%1\"><b>Tenant</b> &amp; co").arg(path);
    QWidget window;
    window.resize(700, 600);
    auto* layout = new QVBoxLayout(&window);
    auto* card = new SectionCard(message, "receipt", Qt::blue, true, [] {});
    layout->addWidget(card);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    SnackBar* bar = SnackBar::show(&window, message, ToastKind::Error);
    Toast* toast = Toast::show(&window, message, ToastKind::Error);
    CustomConfirmationDialog::show(&window, message, message, "OK", "Cancel");
    QToolTip::showText(window.mapToGlobal(QPoint(20, 20)), plainToolTip(message), &window);
    QTest::qWait(50);
    window.grab();  // paints every layer over the window
    // The tool tip is a window of its own, which the grab of `window` does not paint, so it is
    // looked up by screen position. Where no window is found there, this step is passed over.
    if (QWidget* tip = QApplication::topLevelAt(window.mapToGlobal(QPoint(20, 20)) + QPoint(2, 2))) tip->grab();

    EXPECT_EQ(bar->message(), message);
    EXPECT_EQ(toast->text(), message);
    EXPECT_EQ(card->title(), message);
    // Every label showing it takes it as plain text (the card's title may be cut to fit).
    for (const char* name : {"snackBarMessage", "dialogTitle", "dialogMessage", "sectionTitle"}) {
        auto* label = window.findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
        if (QByteArray(name) != "sectionTitle") EXPECT_EQ(label->text(), message) << name;
    }
#ifdef Q_OS_LINUX
    char events[4096];
    // The read comes after every grab, because text may be laid out and its pictures loaded only
    // on painting. An event gives a positive byte count; no event gives -1, which passes.
    EXPECT_LE(read(watch, events, sizeof events), 0) << "the local image was opened";
    close(watch);
#endif
    QToolTip::hideText();
}

TEST(Theme, AraResolvesToTheEmbeddedArabicAndLatinFaces) {
    Theme::install();
    EXPECT_EQ(QApplication::font().family(), "Ara");
    QLabel label(QString::fromUtf8("مرحبا Hello"));
    // font().family() only repeats the name asked for, while QFontInfo tells which family the
    // system really matched to it.
    const QString resolved = QFontInfo(label.font()).family();
    EXPECT_TRUE(resolved.contains("Arabic", Qt::CaseInsensitive) || resolved.contains("Noto", Qt::CaseInsensitive))
        << resolved.toStdString();
    // Lays the text out as one line and returns the family of each glyph run, which shows the face
    // that draws the characters after any fallback. Glyph runs exist only for laid-out lines,
    // hence the createLine between begin and end. Names are lowercased so that their case does not
    // matter.
    auto runsOf = [](const QString& text) {
        QTextLayout layout(text, Theme::font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList families;
        for (const auto& run : layout.glyphRuns()) families << run.rawFont().familyName().toLower();
        return families;
    };
    for (const QString& family : runsOf(QString::fromUtf8("مرحبا"))) EXPECT_EQ(family, "noto sans arabic");
    for (const QString& family : runsOf("Hello")) EXPECT_EQ(family, "noto sans");
    // The style sheet's drop-down chevron is an embedded picture that must load.
    EXPECT_FALSE(QImage(":/assets/images/expand_more.svg").isNull());
}
