/*
 * Shows the introduction slides in a pager that can be dragged, with bars below it for the
 * position. The next button, the arrow keys and a finished drag all end in
 * SlidePager::animateToPage(), which emits pageChanged when the page differs; OnboardingScreen
 * then stores the index and refreshes the button, the bars and the skip button. The pager keeps a
 * whole page number, which changes as soon as a move begins, apart from a fractional offset, which
 * follows the animation or the mouse. Indexes are in reading order, and right-to-left is handled
 * where they become positions on the screen. Finishing and skipping share one path to the login
 * route.
 */
#include "presentation/screens/onboarding/onboarding_screen.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "platform/localization.h"
#include "platform/navigator.h"
#include "platform/preferences.h"
#include "presentation/screens/centered_column.h"
#include "presentation/screens/splash/animation_interval.h"
#include "widgets/form/focus_node.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/theme.h"

namespace {
constexpr int kOnboardingMaxWidth = 520;
}

// ---- SlidePager ----

SlidePager::SlidePager(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("slidePager"));
    // _offset is kept outside the animation, so a stopped move leaves the pages where they are,
    // ready for a drag or a new move.
    connect(&_move, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _offset = v.toReal();
        place();
    });
}

// The pager becomes the page's parent and so its owner. Pages added before the pager is shown
// appear with it; one added to a visible pager would need its own show().
void SlidePager::addPage(QWidget* page) {
    page->setParent(this);
    _pages.append(page);
    place();
}

// Needs at least one page, as count() - 1 is the upper bound for the index. The move starts from
// the present offset, so a call during another move carries on from there without a jump.
void SlidePager::animateToPage(int index, int durationMs, QEasingCurve::Type curve) {
    index = qBound(0, index, count() - 1);
    _move.stop();
    _move.setDuration(durationMs);
    _move.setEasingCurve(curve);
    _move.setStartValue(_offset);
    _move.setEndValue(qreal(index));
    _move.start();
    // Reported at the start of the move, so the listeners' own animations run alongside it.
    settle(index);
}

// Emits on a real change only: a drag that springs back to its page stays silent. _page is set
// first, so currentPage() is already right inside the slots.
void SlidePager::settle(int index) {
    if (index == _page) return;
    _page = index;
    emit pageChanged(index);
}

// Page i lies (i - _offset) widths from the origin. With a width of 400 and an offset of 1.25,
// page 1 is at -100 and page 2 at 300; right-to-left mirrors them to 100 and -300. What falls
// outside the pager is clipped.
void SlidePager::place() {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < _pages.size(); ++i) {
        const int dx = qRound((i - _offset) * width());
        _pages[i]->setGeometry(rtl ? -dx : dx, 0, width(), height());
    }
}

// The offset counts pages, not pixels, so a new width needs no more than placing the pages again.
void SlidePager::resizeEvent(QResizeEvent*) { place(); }

void SlidePager::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) place();
    QWidget::changeEvent(event);
}

// Catches the pages in mid-move: the drag goes on from the offset at which the animation was
// stopped.
void SlidePager::mousePressEvent(QMouseEvent* event) {
    _move.stop();
    _dragging = true;
    _dragStartX = event->position().x();
    _dragStartOffset = _offset;
}

void SlidePager::mouseMoveEvent(QMouseEvent* event) {
    // The width is the divisor below, so a pager without a width has to be left out.
    if (!_dragging || width() == 0) return;
    qreal dx = (event->position().x() - _dragStartX) / width();
    // The distance is in page widths. In left-to-right, 80 px to the left on a 400 px pager gives
    // -0.2 and moves the offset on by 0.2; in right-to-left the same drag goes back.
    if (layoutDirection() == Qt::RightToLeft) dx = -dx;
    // Stops the drag at the first and last page, so no empty space shows beyond them.
    _offset = qBound(0.0, _dragStartOffset - dx, qreal(count() - 1));
    place();
}

void SlidePager::mouseReleaseEvent(QMouseEvent*) {
    if (!_dragging) return;
    _dragging = false;
    // A drag of a fifth of the page turns it.
    int target = _page;
    // Measured from _page, and one page at most per drag: on page 1 an offset of 1.25 turns to
    // page 2, while 1.1 returns to page 1.
    if (_offset > _page + 0.2) target = _page + 1;
    else if (_offset < _page - 0.2) target = _page - 1;
    // Also called when the page stays the same, to bring the dragged pages back into place.
    animateToPage(target, 250, QEasingCurve::OutCubic);
}

// ---- PageIndicator ----

PageIndicator::PageIndicator(int count, QWidget* parent) : QWidget(parent), _count(count) {
    setObjectName(QStringLiteral("pageIndicator"));
    _change.setDuration(250);
    _change.setEasingCurve(QEasingCurve::OutCubic);
    connect(&_change, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _position = v.toReal();
        update();
    });
}

// Returns early for the same index, since the screen calls this on every refresh, a change of
// language included.
void PageIndicator::setCurrent(int index) {
    if (index == _current) return;
    _current = index;
    _change.stop();
    _change.setStartValue(_position);
    _change.setEndValue(qreal(index));
    _change.start();
}

// For four slides this is 88 px. The bars need 74: one of 26, three of 8 and three gaps of 8.
QSize PageIndicator::sizeHint() const { return QSize(_count * 16 + 24, 12); }

void PageIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal h = 8, small = 8, large = 26, gap = 8;
    qreal widths[16];
    qreal total = 0;
    for (int i = 0; i < _count && i < 16; ++i) {
        // Nearness is 1 at the current position and falls to 0 one slide away. At position 1.25,
        // bar 1 is 21.5 px wide and bar 2 is 12.5; together they stay at 34, so the row keeps its
        // total width while it moves.
        const qreal nearness = qMax(0.0, 1.0 - qAbs(_position - i));
        widths[i] = small + (large - small) * nearness;
        total += widths[i] + (i ? gap : 0);
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    qreal x = (width() - total) / 2;
    const QColor active = AppColors::primary;
    for (int i = 0; i < _count && i < 16; ++i) {
        // x runs from left to right on the screen, so right-to-left takes the slides in reverse
        // and puts the first one rightmost.
        const int index = rtl ? _count - 1 - i : i;
        const qreal nearness = qMax(0.0, 1.0 - qAbs(_position - index));
        QColor color = active;
        color.setAlphaF(0.25 + 0.75 * nearness);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(x, (height() - h) / 2, widths[index], h), h / 2, h / 2);
        x += widths[index] + gap;
    }
}

// ---- OnboardingScreen ----

OnboardingScreen::OnboardingScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("OnboardingScreen"));
    Theme::fillBackground(this, Qt::white);

    // The pager, the indicator and isLastPage() take their count from this list. The titles and
    // descriptions are translation keys, looked up in retranslate().
    _slides = {
        {QStringLiteral("receipt_long"), QColor(0x1E, 0x6F, 0xD9), QStringLiteral("onboarding.slide1_title"),
         QStringLiteral("onboarding.slide1_desc")},
        {QStringLiteral("account_balance_wallet"), QColor(0x12, 0x9C, 0x6B), QStringLiteral("onboarding.slide2_title"),
         QStringLiteral("onboarding.slide2_desc")},
        {QStringLiteral("diamond"), QColor(0xC9, 0x8A, 0x12), QStringLiteral("onboarding.slide3_title"),
         QStringLiteral("onboarding.slide3_desc")},
        {QStringLiteral("bar_chart"), QColor(0x7A, 0x4D, 0xD8), QStringLiteral("onboarding.slide4_title"),
         QStringLiteral("onboarding.slide4_desc")},
    };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 16, 24, 28);
    outer->setSpacing(16);

    auto* top = new QHBoxLayout;
    top->addStretch(1);
    _skip = new QPushButton(this);
    _skip->setObjectName(QStringLiteral("skipButton"));
    _skip->setFlat(true);
    _skip->setCursor(Qt::PointingHandCursor);
    _skip->setFont(Theme::font(11, true));
    _skip->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 8px 12px; }")
                             .arg(AppColors::textMuted.name()));
    // The button fades through its opacity instead of being hidden, so the top row keeps its
    // height and the slides do not shift.
    _skipOpacity = new QGraphicsOpacityEffect(_skip);
    _skip->setGraphicsEffect(_skipOpacity);
    top->addWidget(_skip);
    outer->addLayout(top);

    _pager = new SlidePager(this);
    for (const SlideData& slide : _slides) _pager->addPage(buildSlide(slide));
    outer->addWidget(_pager, 1);

    _indicator = new PageIndicator(int(_slides.size()), this);
    outer->addWidget(_indicator, 0, Qt::AlignHCenter);

    _next = new QPushButton(this);
    _next->setObjectName(QStringLiteral("nextButton"));
    Theme::setRole(_next, "filled");
    _next->setMinimumHeight(48);
    _next->setFont(Theme::font(11.5, true));
    _next->setCursor(Qt::PointingHandCursor);
    _next->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addCenteredColumn(outer, _next, kOnboardingMaxWidth);

    connect(_skip, &QPushButton::clicked, this, &OnboardingScreen::skip);
    connect(_next, &QPushButton::clicked, this, &OnboardingScreen::nextPage);
    // The arrows turn the pages the way they read: in Arabic Left goes on and Right goes back.
    for (const auto key : {Qt::Key_Left, Qt::Key_Right}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // Keeps the arrows to the times when the focus is in this screen, instead of the whole
        // window.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, key] {
            // Onwards when both sides agree: Left in right-to-left, or Right in left-to-right. The
            // other two pairings go back.
            const bool onwards = (key == Qt::Key_Left) == (layoutDirection() == Qt::RightToLeft);
            if (onwards) {
                // nextPage() would finish the onboarding on the last page; the arrow keys stop
                // there instead.
                if (!isLastPage()) nextPage();
            } else {
                previousPage();
            }
        });
    }
    connect(_pager, &SlidePager::pageChanged, this, &OnboardingScreen::onPageChanged);
    // The keyboard starts on the button that turns the page: Enter goes on.
    keyboard::setStart(this, [this] { return _next; });
    connect(&Localization::instance(), &Localization::localeChanged, this, &OnboardingScreen::retranslate);

    _skipFade.setDuration(200);
    connect(&_skipFade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { _skipOpacity->setOpacity(v.toReal()); });

    // Fills in the texts and calls refresh(), so it has to follow the creation of the slides, the
    // indicator and both buttons.
    retranslate();

    // The whole screen fades in once.
    _fade = new QGraphicsOpacityEffect(this);
    // Zero before the first step, so the screen does not flash at full strength.
    _fade->setOpacity(0);
    setGraphicsEffect(_fade);
    _fadeController.setDuration(400);
    _fadeController.setEasingCurve(QEasingCurve::OutCubic);
    _fadeController.setStartValue(0.0);
    _fadeController.setEndValue(1.0);
    connect(&_fadeController, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        if (_fade) _fade->setOpacity(v.toReal());
    });
    connect(&_fadeController, &QVariantAnimation::finished, this, [this] {
        setGraphicsEffect(nullptr);  // deletes the effect: the screen then paints directly
        _fade = nullptr;
    });
    _fadeController.start();
}

// Returns a page without a parent, which addPage() then adopts. The two text labels stay empty
// here and are remembered for retranslate().
QWidget* OnboardingScreen::buildSlide(const SlideData& slide) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(18);
    auto* circle = new QLabel(page);
    circle->setObjectName(QStringLiteral("slideIcon"));
    circle->setFixedSize(150, 150);
    circle->setAlignment(Qt::AlignCenter);
    QColor faint = slide.accent;
    faint.setAlpha(30);
    // The radius of 75 is half the 150 px side and makes a circle. HexArgb is needed because the
    // plain colour name would drop the alpha of 30.
    circle->setStyleSheet(QStringLiteral("background: %1; border-radius: 75px;").arg(faint.name(QColor::HexArgb)));
    circle->setPixmap(MaterialIcons::pixmap(slide.icon, 72, slide.accent));
    auto* title = new QLabel(page);
    title->setObjectName(QStringLiteral("slideTitle"));
    title->setFont(Theme::font(17, true));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    auto* description = new QLabel(page);
    description->setObjectName(QStringLiteral("slideDescription"));
    description->setFont(Theme::font(11.5));
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    description->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    column->addWidget(circle, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(title);
    addCenteredColumn(column, description, kOnboardingMaxWidth);
    // Slides are built in the order of _slides, so the same index finds a slide's labels in
    // retranslate().
    _slideTexts.append(qMakePair(title, description));
    return page;
}

void OnboardingScreen::retranslate() {
    for (int i = 0; i < _slides.size(); ++i) {
        _slideTexts[i].first->setText(tx(_slides[i].titleKey));
        _slideTexts[i].second->setText(tx(_slides[i].descriptionKey));
    }
    _skip->setText(tx(QStringLiteral("button.skip")));
    refresh();
}

bool OnboardingScreen::isLastPage() const { return int(_slides.size()) == _currentPage + 1; }

void OnboardingScreen::refresh() {
    _next->setText(tx(isLastPage() ? QStringLiteral("button.get_started") : QStringLiteral("button.next")));
    _indicator->setCurrent(_currentPage);
    const bool skipShown = !isLastPage();
    // The enabled state doubles as the record of what was shown last, so it must be compared
    // before setEnabled() below changes it. The fade starts at the present opacity and can turn
    // round halfway.
    if (_skip->isEnabled() != skipShown) {
        _skipFade.stop();
        _skipFade.setStartValue(_skipOpacity->opacity());
        _skipFade.setEndValue(skipShown ? 1.0 : 0.0);
        _skipFade.start();
    }
    _skip->setEnabled(skipShown);
    _skip->setFocusPolicy(skipShown ? Qt::StrongFocus : Qt::NoFocus);
}

// animateToPage() updates _currentPage through pageChanged before it returns, so two quick presses
// on page 0 lead to page 2.
void OnboardingScreen::nextPage() {
    if (isLastPage()) {
        completeOnboarding();
        return;
    }
    _pager->animateToPage(_currentPage + 1, 350, QEasingCurve::InOutCubic);
}

void OnboardingScreen::previousPage() {
    if (_currentPage > 0) _pager->animateToPage(_currentPage - 1, 350, QEasingCurve::InOutCubic);
}

void OnboardingScreen::skip() {
    if (isLastPage()) return;
    completeOnboarding();
}

// The flag is written first, so it is set whether or not there is a navigator to open the login
// screen.
void OnboardingScreen::completeOnboarding() {
    Preferences::instance().setBool(QStringLiteral("onboarding_complete"), true);
    if (auto* navigator = Navigator::instance()) navigator->pushReplacementNamed(QStringLiteral("/login-screen"));
}

// The one place that changes _currentPage, so drags, keys and buttons stay in step; refresh()
// reads the new value.
void OnboardingScreen::onPageChanged(int index) {
    _currentPage = index;
    refresh();
}
