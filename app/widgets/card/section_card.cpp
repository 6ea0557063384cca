#include "widgets/card/section_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSpacerItem>
#include <QToolButton>
#include <QVariantAnimation>

#include "widgets/theme/material_icons.h"
#include "widgets/theme/theme.h"
#include "widgets/theme/plain_text.h"

namespace {
// The heading's tap area: a click anywhere on it toggles the section.
class TapArea : public QWidget {
public:
    TapArea(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) _onTap();
    }

private:
    std::function<void()> _onTap;
};

// A round button with a chevron that turns by an angle.
class ChevronButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    qreal angle = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(underMouse() ? AppColors::divider : AppColors::surfaceMuted);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        painter.translate(rect().center());
        painter.rotate(angle);
        painter.setPen(AppColors::textMuted);
        painter.setFont(MaterialIcons::font(22));
        const QRect r(-width() / 2, -height() / 2, width(), height());
        painter.drawText(r, Qt::AlignCenter, MaterialIcons::glyph(QStringLiteral("expand_more")));
    }
};
}  // namespace

SectionCard::SectionCard(const QString& title, const QString& icon, const QColor& color, bool expanded,
                         std::function<void()> onToggle, const QList<QWidget*>& children, QWidget* trailing,
                         QWidget* parent)
    : QFrame(parent), _expanded(expanded), _onToggle(std::move(onToggle)) {
    Theme::setRole(this, "card");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    _heading = new QWidget(this);
    _heading->setObjectName(QStringLiteral("sectionHeading"));
    auto* headingLayout = new QHBoxLayout(_heading);
    headingLayout->setContentsMargins(12, 8, 8, 8);
    headingLayout->setSpacing(8);

    auto* tap = new TapArea([this] { toggle(); }, _heading);
    tap->setObjectName(QStringLiteral("sectionTapArea"));
    auto* tapLayout = new QHBoxLayout(tap);
    tapLayout->setContentsMargins(0, 0, 0, 0);
    tapLayout->setSpacing(10);
    QColor tint = color;
    tint.setAlpha(30);
    auto* tile = MaterialIcons::label(icon, 20, color, tap);
    tile->setFixedSize(34, 34);
    tile->setAutoFillBackground(false);
    tile->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,%4); border-radius: 8px;")
                            .arg(tint.red()).arg(tint.green()).arg(tint.blue()).arg(tint.alpha()));
    tapLayout->addWidget(tile);
    _title = plainLabel(QString(), tap);
    _title->setObjectName(QStringLiteral("sectionTitle"));
    _title->setFont(Theme::font(Theme::kBaseFontPointSize + 0.5, true));
    _title->setMinimumWidth(20);
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _title->installEventFilter(this);
    tapLayout->addWidget(_title, 1);
    headingLayout->addWidget(tap, 1);
    setTitle(title);

    if (trailing) {
        trailing->setParent(_heading);
        // Still clickable, but Tab and the form's next/previous moves pass over the heading.
        QList<QWidget*> controls = trailing->findChildren<QWidget*>();
        controls.prepend(trailing);
        for (QWidget* control : controls)
            if (control->focusPolicy() & Qt::TabFocus) control->setFocusPolicy(Qt::ClickFocus);
        headingLayout->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    auto* chevron = new ChevronButton(_heading);
    _chevron = chevron;
    _chevron->setObjectName(QStringLiteral("sectionChevron"));
    _chevron->setFixedSize(32, 32);
    _chevron->setFocusPolicy(Qt::NoFocus);
    _chevron->setCursor(Qt::PointingHandCursor);
    connect(_chevron, &QToolButton::clicked, this, [this] { toggle(); });
    headingLayout->addWidget(_chevron, 0, Qt::AlignVCenter);
    outer->addWidget(_heading);

    _body = new QWidget(this);
    _body->setObjectName(QStringLiteral("sectionBody"));
    auto* bodyOuter = new QVBoxLayout(_body);
    bodyOuter->setContentsMargins(0, 0, 0, 0);
    bodyOuter->setSpacing(0);
    auto* hairline = new QFrame(_body);
    hairline->setFixedHeight(1);
    hairline->setStyleSheet(QStringLiteral("background: %1;").arg(AppColors::divider.name()));
    bodyOuter->addWidget(hairline);
    auto* content = new QWidget(_body);
    _bodyLayout = new QVBoxLayout(content);
    _bodyLayout->setContentsMargins(12, 12, 12, 12);
    _bodyLayout->setSpacing(10);
    bodyOuter->addWidget(content);
    for (QWidget* child : children) addChild(child);
    outer->addWidget(_body);
    // A card made taller than its content (beside a taller card in a row) keeps its heading and body
    // at the top: the room left goes under the body, so headings of cards side by side stay level.
    // A body that grows (a table) takes that room itself (fitRoom).
    _room = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    outer->addItem(_room);
    outer->setStretch(outer->indexOf(_room), 1);
    fitRoom();
    _body->setVisible(_expanded);

    _chevronAngle = _expanded ? 180 : 0;
    chevron->angle = _chevronAngle;
    _chevronAnimation = new QVariantAnimation(this);
    _chevronAnimation->setDuration(200);
    connect(_chevronAnimation, &QVariantAnimation::valueChanged, this, [this, chevron](const QVariant& v) {
        chevron->angle = v.toReal();
        chevron->update();
    });
    _bodyAnimation = new QVariantAnimation(this);
    _bodyAnimation->setDuration(300);
    _bodyAnimation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(_bodyAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { _body->setMaximumHeight(v.toInt()); });
    connect(_bodyAnimation, &QVariantAnimation::finished, this, [this] {
        _body->setMaximumHeight(QWIDGETSIZE_MAX);
        _body->setVisible(_expanded);
        fitHeight();
    });
    fitHeight();
}

// A collapsed section is as high as its heading, even where its page lets it grow (a table that
// takes the page's remaining height).
void SectionCard::fitHeight() {
    const bool closed = !_expanded && _bodyAnimation->state() != QAbstractAnimation::Running;
    const int most = closed ? layout()->totalSizeHint().height() : QWIDGETSIZE_MAX;
    if (maximumHeight() != most) setMaximumHeight(most);
}

// The height the card has beyond its heading and body goes to a body that grows (a table, a list
// that scrolls by itself: all the rows the card has room for), else under the body.
void SectionCard::fitRoom() {
    const bool grows = _bodyLayout->expandingDirections() & Qt::Vertical;
    if (grows == _bodyGrows) return;
    _bodyGrows = grows;
    auto* outer = static_cast<QVBoxLayout*>(layout());
    outer->setStretchFactor(_body, grows ? 1 : 0);
    _room->changeSize(0, 0, QSizePolicy::Minimum, grows ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    outer->setStretch(outer->indexOf(_room), grows ? 0 : 1);
    outer->invalidate();
}

bool SectionCard::event(QEvent* event) {
    const bool handled = QFrame::event(event);
    if (event->type() == QEvent::LayoutRequest) {
        // The heading's height may change with its font or language, the body with what it holds.
        fitRoom();
        fitHeight();
    }
    return handled;
}

void SectionCard::addChild(QWidget* child) {
    _bodyLayout->addWidget(child);
    if (_room) fitRoom();
}

void SectionCard::setTitle(const QString& title) {
    _fullTitle = title;
    _title->setToolTip(plainToolTip(title));
    elideTitle();
}

QString SectionCard::title() const { return _fullTitle; }

// One line, cut with an ellipsis when the heading is too narrow.
void SectionCard::elideTitle() {
    _title->setText(_title->fontMetrics().elidedText(_fullTitle, Qt::ElideRight, std::max(0, _title->width())));
}

bool SectionCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _title && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) elideTitle();
    return QFrame::eventFilter(watched, event);
}

void SectionCard::toggle() {
    if (_onToggle) _onToggle();
}

void SectionCard::setExpanded(bool expanded) {
    if (expanded == _expanded) return;
    _expanded = expanded;
    _chevronAnimation->stop();
    _chevronAnimation->setStartValue(static_cast<ChevronButton*>(_chevron)->angle);
    _chevronAnimation->setEndValue(expanded ? 180.0 : 0.0);
    _chevronAnimation->start();
    animateBody(expanded);
}

void SectionCard::animateBody(bool expanded) {
    _bodyAnimation->stop();
    const int full = _body->sizeHint().height();
    if (expanded) {
        setMaximumHeight(QWIDGETSIZE_MAX);
        _body->setMaximumHeight(0);
        _body->setVisible(true);
        _bodyAnimation->setStartValue(0);
        _bodyAnimation->setEndValue(full);
    } else {
        _bodyAnimation->setStartValue(_body->height() > 0 ? _body->height() : full);
        _bodyAnimation->setEndValue(0);
    }
    _bodyAnimation->start();
}
