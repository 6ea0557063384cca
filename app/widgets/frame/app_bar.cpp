/*
 * Builds the bar at the top of a page as a row of start button, title and end button over a
 * one-pixel rule, with an empty place where a button has no callback. The constructor makes the
 * widgets, binds clicks and keys, then calls _retranslate for the texts, tooltips and back icon; a
 * locale change runs that method again. Of the two factory functions, one looks up the scaffold by
 * its key when a button is pressed, and the other calls the page's function directly.
 */
#include "widgets/frame/app_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/localization.h"
#include "widgets/dialog/overlay_layers.h"
#include "widgets/drawer/scaffold.h"
#include "widgets/frame/frame_edges.h"
#include "widgets/theme/focus_ring.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/theme.h"

namespace {
constexpr int kBarHeight = 56;
constexpr int kButtonSize = 44;

QToolButton* barButton(QWidget* bar, const char* name) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setCursor(Qt::PointingHandCursor);
    // A Tab stop (before the page's first field), never taken by a click; the one focus ring
    // follows its round shape.
    button->setFocusPolicy(Qt::TabFocus);
    // Half of 44 is 22, the same radius the bar's style sheet gives its buttons; change the two
    // together.
    button->setProperty(focus_ring::kRadiusProperty, kButtonSize / 2);
    return button;
}

// The button's key: a key of the page the bar heads, never acting under an overlay layer.
void pressedBy(QToolButton* button, const QKeySequence& keys) {
    // click() also works on a hidden button, so visibility is tested here to keep the key dead
    // while its button is not shown.
    new PageShortcut(keys, button, [button] {
        if (button->isVisible() && button->isEnabled()) button->click();
    });
}

// As wide as a button, so the title keeps the same room on both sides and stays centred when one
// button is absent.
QWidget* blank(QWidget* bar) {
    auto* space = new QWidget(bar);
    space->setFixedSize(kButtonSize, kButtonSize);
    return space;
}
}  // namespace

QKeySequence AppBar::menuKey() { return QKeySequence(Qt::Key_F10); }

// Back is Alt+Left in both reading directions, as browsers have it.
QKeySequence AppBar::backKey() { return QKeySequence(Qt::ALT | Qt::Key_Left); }

QString AppBar::backArrowIcon(Qt::LayoutDirection direction) {
    // Back is where reading starts: the right in Arabic, the left in English.
    return direction == Qt::RightToLeft ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back");
}

AppBar::AppBar(const QString& title, Options options, QWidget* parent) : QWidget(parent), _titleKey(options.titleKey) {
    setObjectName(QStringLiteral("appBar"));
    setFixedHeight(kBarHeight + 1);
    Theme::fillBackground(this, AppColors::page);
    setStyleSheet(QStringLiteral("#appBar QToolButton { border: none; border-radius: 22px; }"
                                 "#appBar QToolButton:hover { background: %1; }")
                      .arg(AppColors::surfaceMuted.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = _row = new QHBoxLayout;
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);
    if (options.onMenu) {
        _menu = barButton(this, "menuButton");
        _menu->setIcon(MaterialIcons::icon(QStringLiteral("menu"), AppColors::text));
        connect(_menu, &QToolButton::clicked, this, options.onMenu);
        row->addWidget(_menu);
        pressedBy(_menu, menuKey());
    } else {
        row->addWidget(blank(this));
    }
    _title = plainLabel(title, this);
    _title->setObjectName(options.titleName);
    _title->setFont(Theme::font(14, true));
    _title->setAlignment(Qt::AlignCenter);
    // The title's own width is ignored, so a long title is cut instead of forcing the page to be
    // wider.
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette palette = _title->palette();
    palette.setColor(QPalette::WindowText, AppColors::text);
    _title->setPalette(palette);
    row->addWidget(_title, 1);
    if (options.onBack) {
        _back = barButton(this, "backButton");
        connect(_back, &QToolButton::clicked, this, options.onBack);
        row->addWidget(_back);
        pressedBy(_back, backKey());
    } else {
        row->addWidget(blank(this));
    }
    column->addLayout(row, 1);
    auto* rule = new QWidget(this);
    rule->setFixedHeight(1);
    Theme::fillBackground(rule, AppColors::divider);
    column->addWidget(rule);
    frame::markEdge(this, frame::Edge::Top);
    connect(&Localization::instance(), &Localization::localeChanged, this, &AppBar::_retranslate);
    _retranslate();
}

void AppBar::setTitle(const QString& title) {
    // Without clearing the key, the next _retranslate would put the translated title back over
    // this text.
    _titleKey.clear();
    _title->setText(title);
}

void AppBar::addAction(QWidget* action) {
    action->setParent(this);
    // The last item of the row is the back button or its empty place. With menu, title and back
    // the count is 3, so the action goes in at index 2, and a later action stands after an earlier
    // one.
    _row->insertWidget(_row->count() - 1, action);
}

QString AppBar::title() const { return _title->text(); }

void AppBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange && _back)
        _back->setIcon(MaterialIcons::icon(backArrowIcon(layoutDirection()), AppColors::text));
}

void AppBar::_retranslate() {
    if (!_titleKey.isEmpty()) _title->setText(tx(_titleKey));
    if (_menu) _menu->setToolTip(overlay_layers::keyTip(tx(QStringLiteral("drawer.navigation")), menuKey()));
    if (_back) {
        _back->setToolTip(overlay_layers::keyTip(tx(QStringLiteral("button.back")), backKey()));
        _back->setIcon(MaterialIcons::icon(backArrowIcon(layoutDirection()), AppColors::text));
    }
}

AppBar* drawerAppBar(Scaffold* screen, const QString& title, std::function<void()> onBack, const QString& titleName,
                     Scaffold::Leaving backLeaves) {
    AppBar::Options options;
    // The lambdas hold the scaffold's key, not the scaffold: if currentState() gives null when the
    // button is pressed, nothing happens.
    options.onMenu = [key = screen->key()] {
        if (Scaffold* scaffold = key->currentState()) scaffold->openDrawer();
    };
    // Back leaves the page through its leave guard: typed edits are asked about first.
    if (onBack)
        options.onBack = [key = screen->key(), onBack = std::move(onBack), backLeaves] {
            if (Scaffold* scaffold = key->currentState()) scaffold->whenMayLeave(onBack, {}, backLeaves);
        };
    options.titleName = titleName;
    return new AppBar(title, std::move(options), screen);
}

AppBar* pageAppBar(QWidget* page, const QString& title, std::function<void()> onBack, const QString& titleName) {
    AppBar::Options options;
    // The wrapper is set even for an empty onBack, so this bar has a back button in either case;
    // drawerAppBar leaves the button out.
    options.onBack = [onBack = std::move(onBack)] {
        if (onBack) onBack();
    };
    options.titleName = titleName;
    return new AppBar(title, std::move(options), page);
}
