/*
 * Lets the user pick one of two languages and applies the pick when the continue button is
 * pressed. A click on a card stores the locale in _selectedLocale and calls refresh(), which
 * derives the cards' selection and the button's state, label, colour and arrow from that one
 * optional value. Each card in turn runs a tint between 0 and 1, from which its name colour and
 * its painting follow. Apart from that, an entrance animation feeds applyFrame(), which touches
 * the logo, the content and their opacities but not the selection. onConfirm() sets the locale
 * first and then replaces this screen with the onboarding route.
 */
#include "presentation/screens/onboarding/language_selection_screen.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/localization.h"
#include "presentation/screens/onboarding/flag_label.h"
#include "platform/navigator.h"
#include "presentation/screens/centered_column.h"
#include "presentation/screens/splash/animation_interval.h"
#include "widgets/form/focus_node.h"
#include "widgets/theme/focus_ring.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/app_icon.h"
#include "widgets/theme/theme.h"

namespace {
constexpr int kLogoSize = 96;
constexpr int kContentSlide = 28;
constexpr int kLanguageMaxWidth = 460;
const QString kArabic = QStringLiteral("ar");
const QString kEnglish = QStringLiteral("en");

// Blends all four channels, alpha included: t = 0 gives a and t = 1 gives b. fromRgbF() takes
// channels from 0 to 1, so t has to stay in that range too.
QColor mix(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(lerp(a.redF(), b.redF(), t), lerp(a.greenF(), b.greenF(), t),
                            lerp(a.blueF(), b.blueF(), t), lerp(a.alphaF(), b.alphaF(), t));
}
}  // namespace

// ---- LanguageOptionCard ----

LanguageOptionCard::LanguageOptionCard(const QString& flag, const QString& ownName, const QString& otherName,
                                       QWidget* parent)
    : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The same 14 as the corner radius drawn in paintEvent(); change the two together.
    setProperty(focus_ring::kRadiusProperty, 14);
    // The names are child labels and the button has no text of its own, so assistive tools get its
    // name from here.
    setAccessibleName(ownName);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 12, 18, 12);
    row->setSpacing(14);
    // Painted by us, so that it shows as a flag on every system.
    _flag = new FlagLabel(flag, this);
    _flag->setObjectName(QStringLiteral("flag"));
    _own = new QLabel(ownName, this);
    _own->setObjectName(QStringLiteral("ownName"));
    _own->setFont(Theme::font(12, true));
    _other = new QLabel(otherName, this);
    _other->setObjectName(QStringLiteral("otherName"));
    _other->setFont(Theme::font(9.5));
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(_own);
    names->addWidget(_other);
    row->addWidget(_flag);
    row->addLayout(names, 1);
    row->addSpacing(28);  // the check mark is painted here
    // The labels cover much of the card. Letting the mouse through them leaves press, release and
    // cursor to the card, which is the button.
    for (QLabel* label : {_flag, _own, _other}) label->setAttribute(Qt::WA_TransparentForMouseEvents);

    _change.setDuration(200);
    // The name is a label and needs a new style sheet for each step, while the border, fill and
    // check mark are drawn from _tint on the repaint.
    connect(&_change, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _tint = v.toReal();
        _own->setStyleSheet(QStringLiteral("color: %1;").arg(mix(AppColors::text, AppColors::primary, _tint).name()));
        update();
    });
    // The starting colours; the animation sets the first name's colour again once a selection
    // changes.
    _own->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::text.name()));
    _other->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    alignNames();
}

void LanguageOptionCard::alignNames() {
    // Both names line up at the leading edge, whatever the script of each.
    const Qt::Alignment side = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    // Qt mirrors AlignLeft and AlignRight by itself in right-to-left text. The side is already
    // worked out above, so AlignAbsolute is needed to keep it from being flipped a second time.
    _own->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | side);
    _other->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | side);
}

void LanguageOptionCard::changeEvent(QEvent* event) {
    // The alignment is absolute and does not follow a new direction by itself, whether that is set
    // on the card or inherited from a parent.
    if (event->type() == QEvent::LayoutDirectionChange) alignNames();
    QAbstractButton::changeEvent(event);
}

QString LanguageOptionCard::ownName() const { return _own->text(); }

// Replaces the hint the layout would give, so that both cards ask for the same size whatever their
// names' script and length.
QSize LanguageOptionCard::sizeHint() const { return QSize(320, 72); }

// Animates from the tint reached so far, not from an end point: a card deselected at 0.6 fades
// from 0.6 to 0 without a jump. refresh() calls this on both cards each time, so an unchanged
// state returns early and leaves a running animation alone.
void LanguageOptionCard::setSelected(bool selected) {
    if (selected == _selected) return;
    _selected = selected;
    _change.stop();
    _change.setStartValue(_tint);
    _change.setEndValue(selected ? 1.0 : 0.0);
    _change.start();
}

void LanguageOptionCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen grows to 2 px and is centred on the outline, so half of it lies outside the box. The
    // inset of 1 px keeps that half inside the widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QColor blue = AppColors::primary;
    const QColor tinted = mix(QColor(Qt::white), blue, 0.08);
    painter.setPen(QPen(mix(AppColors::border, blue, _tint), 1.0 + _tint));
    painter.setBrush(mix(QColor(Qt::white), tinted, _tint));
    painter.drawRoundedRect(box, 14, 14);
    // The check mark at the trailing end, shown while selected.
    if (_tint > 0) {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const qreal d = 22;
        // The circle takes up 18 + 22 = 40 px from the trailing edge. The layout leaves 18 + 28 =
        // 46 px free there, so the names do not run under it.
        const QRectF circle(rtl ? 18 : width() - 18 - d, (height() - d) / 2, d, d);
        painter.setOpacity(_tint);
        painter.setPen(Qt::NoPen);
        painter.setBrush(blue);
        painter.drawEllipse(circle);
        // The points are fractions of the diameter: for 22 px they lie at about (5.9, 11.4), (9.7,
        // 15.0) and (16.3, 7.9) inside the circle. The tick keeps its shape in right-to-left; only
        // the circle changes sides.
        QPainterPath tick;
        tick.moveTo(circle.left() + d * 0.27, circle.top() + d * 0.52);
        tick.lineTo(circle.left() + d * 0.44, circle.top() + d * 0.68);
        tick.lineTo(circle.left() + d * 0.74, circle.top() + d * 0.36);
        painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }
}

// ---- LanguageSelectionScreen ----

LanguageSelectionScreen::LanguageSelectionScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LanguageSelectionScreen"));
    Theme::fillBackground(this, Qt::white);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch(1);

    _column = new QWidget(this);
    _column->setMaximumWidth(kLanguageMaxWidth);
    auto* column = new QVBoxLayout(_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _logoHolder = new QWidget(_column);
    // The holder's fixed 112 px keep the column still while the logo inside changes size. The logo
    // is in no layout; applyFrame() places it.
    _logoHolder->setFixedSize(kLogoSize + 16, kLogoSize + 16);
    _logo = new QLabel(_logoHolder);
    _logo->setObjectName(QStringLiteral("languageLogo"));
    _logo->setPixmap(AppIcon::pixmap());
    // Without this the pixmap would keep its own size and the growing label would only crop it.
    _logo->setScaledContents(true);
    _logoOpacity = new QGraphicsOpacityEffect(_logo);
    _logo->setGraphicsEffect(_logoOpacity);
    column->addWidget(_logoHolder, 0, Qt::AlignHCenter);
    column->addSpacing(20);

    _content = new QWidget(_column);
    auto* content = new QVBoxLayout(_content);
    content->setSpacing(10);
    auto* heading = new QLabel(QStringLiteral("اختر اللغة"), _content);
    heading->setObjectName(QStringLiteral("languageHeading"));
    heading->setFont(Theme::font(17, true));
    heading->setAlignment(Qt::AlignCenter);
    auto* subheading = new QLabel(QStringLiteral("Choose Language"), _content);
    subheading->setObjectName(QStringLiteral("languageSubheading"));
    subheading->setFont(Theme::font(11));
    subheading->setAlignment(Qt::AlignCenter);
    subheading->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    content->addWidget(heading);
    content->addWidget(subheading);
    content->addSpacing(16);
    _arabic = new LanguageOptionCard(QStringLiteral("🇸🇦"), QStringLiteral("العربية"), QStringLiteral("Arabic"), _content);
    _arabic->setObjectName(QStringLiteral("languageOptionAr"));
    _english = new LanguageOptionCard(QStringLiteral("🇬🇧"), QStringLiteral("English"), QStringLiteral("الإنجليزية"), _content);
    _english->setObjectName(QStringLiteral("languageOptionEn"));
    content->addWidget(_arabic);
    content->addWidget(_english);
    _contentOpacity = new QGraphicsOpacityEffect(_content);
    _content->setGraphicsEffect(_contentOpacity);
    column->addWidget(_content);
    column->addSpacing(24);

    // The label and the arrow are laid out here rather than by the button's style, which may
    // place its text and icon apart once the button is enabled or hovered.
    _continue = new QPushButton(_column);
    _continue->setObjectName(QStringLiteral("continueButton"));
    Theme::setRole(_continue, "filled");
    _continue->setMinimumHeight(48);
    _continue->setCursor(Qt::PointingHandCursor);
    auto* continueRow = new QHBoxLayout(_continue);
    continueRow->setContentsMargins(12, 0, 12, 0);
    continueRow->setSpacing(6);
    _continueLabel = new QLabel(_continue);
    _continueLabel->setObjectName(QStringLiteral("continueLabel"));
    _continueLabel->setFont(Theme::font(11.5, true));
    _continueArrow = new QLabel(_continue);
    _continueArrow->setObjectName(QStringLiteral("continueArrow"));
    _continueArrow->setFixedSize(18, 18);
    for (QLabel* label : {_continueLabel, _continueArrow}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    continueRow->addStretch(1);
    continueRow->addWidget(_continueLabel);
    continueRow->addWidget(_continueArrow);
    continueRow->addStretch(1);
    // The button is outside _content, so it needs its own effect to fade along with it; it does
    // not take part in the slide.
    _buttonOpacity = new QGraphicsOpacityEffect(_continue);
    _continue->setGraphicsEffect(_buttonOpacity);
    column->addWidget(_continue);

    addCenteredColumn(outer, _column, kLanguageMaxWidth);
    outer->addStretch(1);

    // A language chosen from the keyboard takes it on to "Continue": Enter, then Enter again.
    connect(_arabic, &QAbstractButton::clicked, this, [this] {
        const bool keyboard = _arabic->hasFocus();
        onLanguageSelected(kArabic);
        // A disabled widget does not take the focus, so this has to come after
        // onLanguageSelected(), which enables the button.
        if (keyboard) _continue->setFocus(Qt::OtherFocusReason);
    });
    connect(_english, &QAbstractButton::clicked, this, [this] {
        const bool keyboard = _english->hasFocus();
        onLanguageSelected(kEnglish);
        if (keyboard) _continue->setFocus(Qt::OtherFocusReason);
    });
    connect(_continue, &QPushButton::clicked, this, &LanguageSelectionScreen::onConfirm);
    // Gives the button its first label, arrow and disabled look before a language is chosen.
    refresh();

    // Started after the logo, the content and the three opacity effects exist, since applyFrame()
    // uses them all.
    startEntrance(_controller, kEntranceMs, this, [this](qreal ms) { applyFrame(ms); });
    // The keyboard starts on the first language: Enter chooses it.
    keyboard::setStart(this, [this] { return _arabic; });
}

// Sets one frame from the elapsed time. Of the 800 ms, the logo fades in over the first 400 and
// grows over the first 480, while the content and button come in from 240 to the end.
void LanguageSelectionScreen::applyFrame(qreal ms) {
    const qreal t = ms / kEntranceMs;
    const qreal logoOpacity = intervalProgress(t, 0.0, 0.5, QEasingCurve::OutQuad);
    // OutBack passes its end by about a tenth before settling, which makes a scale of about 1.04
    // and a logo of about 100 px. The 112 px holder has room for that.
    const qreal logoScale = lerp(0.6, 1.0, intervalProgress(t, 0.0, 0.6, QEasingCurve::OutBack));
    const qreal contentOpacity = intervalProgress(t, 0.3, 1.0, QEasingCurve::OutQuad);
    const qreal contentSlide = intervalProgress(t, 0.3, 1.0, QEasingCurve::OutCubic);
    const int side = qRound(kLogoSize * logoScale);
    const int box = _logoHolder->width();
    // Recentred for each size: a scale of 0.6 gives a side of 58 and a margin of 27, the full 96 a
    // margin of 8.
    _logo->setGeometry((box - side) / 2, (box - side) / 2, side, side);
    _logoOpacity->setOpacity(logoOpacity);
    _contentOpacity->setOpacity(contentOpacity);
    _buttonOpacity->setOpacity(contentOpacity);
    // Top and bottom margins add up to 28 in each frame: 28 and 0 at the start, 14 and 14 halfway,
    // 0 and 28 at the end. The content thus moves up while its height, and with it the button's
    // place, stays the same.
    const int offset = qRound(kContentSlide * (1.0 - contentSlide));
    _content->setContentsMargins(0, offset, 0, kContentSlide - offset);
}

// Changes this screen alone, so the user can still switch cards before continuing.
void LanguageSelectionScreen::onLanguageSelected(const QString& locale) {
    _selectedLocale = locale;
    refresh();
}

void LanguageSelectionScreen::refresh() {
    // An empty optional equals no locale, so before the first choice neither card is selected.
    _arabic->setSelected(_selectedLocale == kArabic);
    _english->setSelected(_selectedLocale == kEnglish);
    const bool enabled = _selectedLocale.has_value();
    _continue->setEnabled(enabled);
    // False before a choice as well, so the button starts with the Arabic label and direction.
    const bool english = _selectedLocale == kEnglish;
    const QString label = english ? QStringLiteral("Continue") : QStringLiteral("متابعة");
    _continue->setAccessibleName(label);
    _continueLabel->setText(label);
    // The arrow follows the label in the reading direction of the chosen language, pointing onwards.
    _continue->setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
    // The label and arrow carry explicit colours and would not turn grey with the disabled button
    // by themselves.
    const QColor ink = enabled ? QColor(Qt::white) : AppColors::textMuted;
    _continueLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ink.name()));
    // A pixmap is not mirrored by the layout direction, so the icon that points left is picked for
    // Arabic.
    _continueArrow->setPixmap(
        MaterialIcons::pixmap(english ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), 18, ink));
}

QString LanguageSelectionScreen::continueText() const { return _continueLabel->text(); }

void LanguageSelectionScreen::onConfirm() {
    if (!_selectedLocale) return;
    Localization::instance().setLocale(*_selectedLocale);
    // After the next frame, while the screen is still there.
    QTimer::singleShot(0, this, [] {
        if (auto* navigator = Navigator::instance())
            navigator->pushReplacementNamed(QStringLiteral("/onboarding-screen"));
    });
}
