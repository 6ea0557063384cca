/*
 * Builds the bottom bar of a document screen: a paging row above a row of actions while a document
 * is viewed, and a cancel and confirm pair in the other modes. The screen pushes the mode, the
 * loaded flag, the number and the permission to start through setters; these end in _update, which
 * combines them with the host's DocumentGuard and derives the shown row, the enabled buttons and,
 * last, the shortcuts. A press travels the other way, from key to button to the screen's handler,
 * while the paging buttons call the host directly. The mode banner takes its colour from the same
 * modeColor as the confirm button.
 */
#include "widgets/invoice/document_bars.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/localization.h"
#include "widgets/dialog/overlay_layers.h"
#include "widgets/drawer/scaffold.h"
#include "widgets/invoice/invoice_pagination_mixin.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/theme.h"
#include "widgets/frame/frame_edges.h"
#include "widgets/frame/landing.h"

namespace {
constexpr qreal kDisabledOpacity = 0.35;
constexpr int kBarIconSize = 22;

// Draws a disabled button faded rather than greyed.
void fadeWhenDisabled(QWidget* widget) {
    // The effect is reused when there is one, because setGraphicsEffect deletes the effect it
    // replaces and this runs on each update of the bar.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(widget->isEnabled() ? 1.0 : kDisabledOpacity);
}

// The opacity is worked out at the moment of the call, so buttons faded this way must be switched
// through here; a bare setEnabled would leave the old opacity standing.
void setEnabledFaded(QWidget* widget, bool enabled) {
    widget->setEnabled(enabled);
    fadeWhenDisabled(widget);
}

bool rtl() { return Localization::instance().isRightToLeft(); }
}  // namespace

QColor modeColor(InvoiceMode mode) {
    switch (mode) {
        case InvoiceMode::Edit:
            return AppColors::warning;
        case InvoiceMode::Delete:
            return AppColors::danger;
        case InvoiceMode::Add:
            return AppColors::success;
        case InvoiceMode::View:
            break;
    }
    return AppColors::text;
}

// ---- BottomAction

BottomAction::BottomAction(QString icon, QString labelKey, QColor color, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), _icon(std::move(icon)), _labelKey(std::move(labelKey)), _color(std::move(color)) {
    setCursor(Qt::PointingHandCursor);
    // A Tab stop, never taken by a click: a shown document is worked from its bar by the keyboard.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The handler is looked up at the time of the click, so setOnTap can swap it without touching
    // the connection.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_onTap) _onTap();
    });
    setOnTap(std::move(onTap));
    // The label follows the interface language.
    setText(label());
    // sizeHint measures the translated label and paintEvent draws it, so a language change needs a
    // new layout pass as well as a repaint.
    connect(&Localization::instance(), &Localization::localeChanged, this, [this] {
        setText(label());
        updateGeometry();
        update();
    });
}

QString BottomAction::label() const { return tx(_labelKey); }

// Shows a turning arc in place of the icon. Busy does not disable the button; that stays with
// setOnTap. The timer is made on first use and stopped, not deleted, when the work ends.
void BottomAction::setBusy(bool busy) {
    if (busy == _busy) return;
    _busy = busy;
    if (busy && !_spin) {
        _spin = new QTimer(this);
        _spin->setInterval(60);
        connect(_spin, &QTimer::timeout, this, [this] {
            // 30 degrees every 60 ms is a full turn in 12 ticks, about 0.72 s; the modulo keeps
            // the angle below 360.
            _angle = (_angle + 30) % 360;
            update();
        });
    }
    if (_spin) busy ? _spin->start() : _spin->stop();
    update();
}

// Handler and enabled state are one thing here: an empty function disables the button, so callers
// switch an action off by passing none.
void BottomAction::setOnTap(std::function<void()> onTap) {
    _onTap = std::move(onTap);
    setEnabled(bool(_onTap));
    update();
}

QSize BottomAction::sizeHint() const {
    const QFontMetrics metrics(Theme::font(Theme::kBaseFontPointSize - 1));
    // At least 64 wide: a label of 40 pixels gives 64, one of 70 gives 82. The height is the icon,
    // the text line and 14 pixels shared by the gap and the margins.
    return {std::max(64, metrics.horizontalAdvance(label()) + 12), kBarIconSize + metrics.height() + 14};
}

void BottomAction::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A busy button keeps full strength even when disabled, so that its arc stays readable.
    painter.setOpacity(isEnabled() || _busy ? 1.0 : kDisabledOpacity);
    if (isEnabled() && (underMouse() || isDown())) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
        painter.fillPath(path, QColor(_color.red(), _color.green(), _color.blue(), 24));
    }
    const QFont labelFont = Theme::font(Theme::kBaseFontPointSize - 1);
    const QFontMetrics metrics(labelFont);
    // Centres icon, 2 pixel gap and label as one block: with a text height of 16 the hint is 52
    // high, the block 40, and top comes to 6.
    const int top = (height() - kBarIconSize - 2 - metrics.height()) / 2;
    const QRect iconRect((width() - kBarIconSize) / 2, top, kBarIconSize, kBarIconSize);
    if (_busy) {
        painter.setPen(QPen(_color, 2));
        // drawArc counts in sixteenths of a degree, anticlockwise when positive; the minus sign
        // makes the arc turn clockwise as _angle grows. It spans 270 degrees, leaving a quarter
        // open so that the turning shows.
        painter.drawArc(iconRect.adjusted(2, 2, -2, -2), -_angle * 16, 270 * 16);
    } else {
        // The pixmap is asked for in device pixels and drawn into the logical rectangle: at a
        // ratio of 2, 44 pixels fill the 22 wide box and stay sharp.
        painter.drawPixmap(iconRect, MaterialIcons::pixmap(_icon, kBarIconSize * devicePixelRatio(), _color));
    }
    painter.setPen(_color);
    painter.setFont(labelFont);
    painter.drawText(QRect(0, top + kBarIconSize + 2, width(), metrics.height()), Qt::AlignCenter,
                     metrics.elidedText(label(), Qt::ElideRight, width() - 4));
}

// ---- NumberBadge

NumberBadge::NumberBadge(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("bondNumberBadge"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void NumberBadge::setNumber(const QString& number) {
    _number = number;
    _isLabel = false;
    update();
}

void NumberBadge::setLabel(const QString& label) {
    _number = label;
    _isLabel = true;
    update();
}

// The number 7 reads "#7", while a label is shown as it stands. Empty text of either kind gives
// the dash, so the badge is never blank.
QString NumberBadge::text() const {
    if (_number.isEmpty()) return QStringLiteral("—");
    return _isLabel ? _number : QStringLiteral("#") + _number;
}

QSize NumberBadge::sizeHint() const { return {120, 34}; }
QSize NumberBadge::minimumSizeHint() const { return {40, 34}; }

void NumberBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset puts the 1 pixel outline on pixel centres and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(path, AppColors::surfaceMuted);
    painter.setPen(QPen(AppColors::divider, 1));
    painter.drawPath(path);
    // One line, shrunk until it fits; the number reads left to right in both languages.
    QFont font = Theme::font(Theme::kBaseFontPointSize + 1, true);
    const QString shown = text();
    // The rounded ends take half the box height each, so the text gets the width less one height:
    // at 120 by 34 the box is 33 high and 87 pixels remain.
    const int room = width() - int(box.height());
    // Stops at about 6 points even if the text is still too wide, which also guarantees that the
    // loop ends.
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(shown) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    painter.setFont(font);
    painter.setPen(AppColors::primary);
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shown);
}

// ---- PagingRow

PagingRow::PagingRow(InvoicePaginationMixin& host, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pagingRow"));
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(4);
    // The handlers are always connected; the host enables the buttons (setPagingEnabled).
    _first = DocumentBottomBar::_paginationBtn(QStringLiteral("first_page"), [&host] { host.onFirstPage(); }, this);
    // These lambdas hold the host by reference, so the host must outlive the row.
    _previous = DocumentBottomBar::_paginationBtn(QStringLiteral("chevron_left"), [&host] { host.onPreviousPage(); }, this);
    _badge = DocumentBottomBar::_bondNumberBadge({}, this);
    _next = DocumentBottomBar::_paginationBtn(QStringLiteral("chevron_right"), [&host] { host.onNextPage(); }, this);
    _last = DocumentBottomBar::_paginationBtn(QStringLiteral("last_page"), [&host] { host.onLastPage(); }, this);
    _first->setObjectName(QStringLiteral("firstPageButton"));
    _previous->setObjectName(QStringLiteral("previousPageButton"));
    _next->setObjectName(QStringLiteral("nextPageButton"));
    _last->setObjectName(QStringLiteral("lastPageButton"));
    _row->addWidget(_first);
    _row->addWidget(_previous);
    _row->addWidget(_badge, 1);
    _row->addWidget(_next);
    _row->addWidget(_last);
    connect(&Localization::instance(), &Localization::localeChanged, this, &PagingRow::_mirror);
    _mirror();
}

// Inserts directly in front of the badge, so widgets added by several calls stand in the order of
// the calls. addAfterBadge keeps the same order by inserting in front of the next button.
void PagingRow::addBeforeBadge(QWidget* widget) { _row->insertWidget(_row->indexOf(_badge), widget); }

void PagingRow::addAfterBadge(QWidget* widget) { _row->insertWidget(_row->indexOf(_next), widget); }

void PagingRow::setPagingEnabled(bool enabled) {
    for (QToolButton* button : {_first, _previous, _next, _last}) setEnabledFaded(button, enabled);
}

void PagingRow::_mirror() {
    // The paging arrows point the way the row reads: mirrored in Arabic.
    const bool mirrored = rtl();
    // Just the icons are swapped. Handlers and object names stay with their buttons, so _first
    // still calls onFirstPage whichever way its arrow points.
    _first->setIcon(MaterialIcons::icon(mirrored ? QStringLiteral("last_page") : QStringLiteral("first_page"), AppColors::primary));
    _previous->setIcon(
        MaterialIcons::icon(mirrored ? QStringLiteral("chevron_right") : QStringLiteral("chevron_left"), AppColors::primary));
    _next->setIcon(
        MaterialIcons::icon(mirrored ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"), AppColors::primary));
    _last->setIcon(MaterialIcons::icon(mirrored ? QStringLiteral("first_page") : QStringLiteral("last_page"), AppColors::primary));
}

// Takes over the paging row and the actions by making the new bar their parent, so they are
// deleted with it. The pointers must not be null, and the actions appear in list order.
QWidget* pagedActionBar(QWidget* paging, const QList<QWidget*>& actions, QWidget* parent) {
    auto* bar = new QWidget(parent);
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(8, 6, 8, 4);
    layout->setSpacing(4);
    paging->setParent(bar);
    layout->addWidget(paging);
    auto* rule = new QFrame(bar);
    rule->setFixedHeight(1);
    Theme::fillBackground(rule, AppColors::divider);
    layout->addWidget(rule);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    for (QWidget* action : actions) {
        action->setParent(bar);
        row->addWidget(action);
    }
    layout->addLayout(row);
    // A shown document is worked from its first action that works (Page Up and Down page on).
    for (QWidget* action : actions) landing::markPlace(action);
    return bar;
}

// Gives the bar its layout with a dividing line on top and returns it for the caller to add the
// contents below. The bar must not have a layout yet, as a widget holds just one.
QVBoxLayout* bottomBarFrame(QWidget* bar) {
    frame::markEdge(bar, frame::Edge::Bottom);
    Theme::fillBackground(bar, AppColors::surface);
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* rule = new QFrame(bar);
    rule->setFixedHeight(1);
    Theme::fillBackground(rule, AppColors::divider);
    layout->addWidget(rule);
    return layout;
}

void styleCancelButton(QPushButton* button) {
    // Padding of 9 plus the 1 pixel border equals the borderless confirm button's padding of 10,
    // so the two come out equally high.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: white; border: 1px solid %1;"
                                         " border-radius: 8px; padding: 9px 12px; }")
                              .arg(AppColors::neutral.name()));
}

void styleConfirmButton(QPushButton* button, const QColor& color) {
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none;"
                                         " border-radius: 8px; padding: 10px 12px; }")
                              .arg(color.name()));
}

PageShortcut* pageShortcut(QWidget* owner, const QKeySequence& keys, std::function<void()> fn) {
    // Active while the page is the one shown and no layer covers it.
    return new PageShortcut(keys, owner, std::move(fn));
}

// ---- DocumentBottomBar

DocumentBottomBar::DocumentBottomBar(InvoicePaginationMixin& host, DocumentBarHandlers handlers,
                                     DocumentBarOptions options, QWidget* parent)
    : QWidget(parent), _host(host), _handlers(std::move(handlers)), _options(std::move(options)) {
    setObjectName(QStringLiteral("documentBottomBar"));
    QVBoxLayout* layout = bottomBarFrame(this);
    _stack = new QStackedWidget(this);
    // The order fixes the indexes that _update uses: 0 for the viewing row, 1 for cancel and
    // confirm.
    _stack->addWidget(_buildViewModeBottom());
    _stack->addWidget(_buildActionModeBottom());
    layout->addWidget(_stack);

    // The keys press the buttons instead of calling the handlers, so both ways run the same code,
    // and click() does nothing on a disabled button. The rows must be built first, because the
    // tips below need the button pointers.
    _newKey = _shortcut(QKeySequence(Qt::CTRL | Qt::Key_N), [this] { _new->click(); });
    _saveKey = _shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { _confirmButton->click(); });
    _searchKey = _shortcut(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { _search->click(); });
    _printKey = _shortcut(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { _print->click(); });
    _previousKey = _shortcut(QKeySequence(Qt::Key_PageUp), [this] { _previous->click(); });
    _nextKey = _shortcut(QKeySequence(Qt::Key_PageDown), [this] { _next->click(); });
    // Each button with a key names it in its tooltip.
    auto text = [](const char* key) { return [key] { return tx(QString::fromLatin1(key)); }; };
    overlay_layers::nameKeyInTip(_new, _newKey->key(), text("button.new"));
    overlay_layers::nameKeyInTip(_confirmButton, _saveKey->key(), text("button.save"));
    overlay_layers::nameKeyInTip(_search, _searchKey->key(), text("button.search"));
    overlay_layers::nameKeyInTip(_print, _printKey->key(), text("button.print"));
    overlay_layers::nameKeyInTip(_previous, _previousKey->key(), text("button.previous"));
    overlay_layers::nameKeyInTip(_next, _nextKey->key(), text("button.next"));
    connect(&Localization::instance(), &Localization::localeChanged, this, &DocumentBottomBar::_retranslate);
    connect(&_host.guard(), &DocumentGuard::changed, this, &DocumentBottomBar::_update);
    // Comes last because it runs _update, which uses the stack, the buttons and all six shortcuts.
    _retranslate();
}

PageShortcut* DocumentBottomBar::_shortcut(const QKeySequence& keys, std::function<void()> fn) {
    return new PageShortcut(keys, this, std::move(fn));
}

QToolButton* DocumentBottomBar::_paginationBtn(const QString& icon, std::function<void()> onPressed, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(MaterialIcons::icon(icon, AppColors::primary));
    button->setIconSize(QSize(kBarIconSize + 4, kBarIconSize + 4));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    // Noted before the handler is moved into the connection, after which its state can no longer
    // be relied on. A button made without a handler starts disabled.
    const bool enabled = bool(onPressed);
    if (onPressed) connect(button, &QToolButton::clicked, button, std::move(onPressed));
    setEnabledFaded(button, enabled);
    return button;
}

QToolButton* DocumentBottomBar::_searchBondBtn(std::function<void()> onPressed, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("searchBondButton"));
    button->setIcon(MaterialIcons::icon(QStringLiteral("search"), AppColors::primary));
    button->setIconSize(QSize(kBarIconSize, kBarIconSize));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: 8px;"
                                         " padding: 4px; }")
                              .arg(AppColors::surfaceMuted.name(), AppColors::divider.name()));
    // Unlike _paginationBtn, an empty handler leaves this button enabled and its click does
    // nothing.
    connect(button, &QToolButton::clicked, button, [onPressed = std::move(onPressed)] {
        if (onPressed) onPressed();
    });
    return button;
}

NumberBadge* DocumentBottomBar::_bondNumberBadge(const QString& number, QWidget* parent) {
    auto* badge = new NumberBadge(parent);
    badge->setNumber(number);
    return badge;
}

QWidget* DocumentBottomBar::_buildViewModeBottom() {
    _paging = new PagingRow(_host);
    // The bar keeps its own pointers to the row's buttons for the shortcuts and the enabling; the
    // row remains their owner.
    _first = _paging->first();
    _previous = _paging->previous();
    _next = _paging->next();
    _last = _paging->last();
    _badge = _paging->badge();
    _search = _searchBondBtn([this] {
        if (_handlers.onSearch) _handlers.onSearch();
    }, _paging);
    _paging->addBeforeBadge(_search);
    _series = new QToolButton(_paging);
    _series->setObjectName(QStringLiteral("sliderModeButton"));
    _series->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    _series->setAutoRaise(true);
    _series->setCursor(Qt::PointingHandCursor);
    _series->setFocusPolicy(Qt::NoFocus);
    // The host changes the series first; refreshSeries then reads the result back, so the button
    // shows the mode really in force.
    connect(_series, &QToolButton::clicked, this, [this] {
        _host._onSliderModePressed();
        refreshSeries();
    });
    _paging->addAfterBadge(_series);

    _edit = new BottomAction(QStringLiteral("edit"), QStringLiteral("button.edit"), AppColors::warning);
    _delete = new BottomAction(QStringLiteral("delete"), QStringLiteral("button.delete"), AppColors::danger);
    _new = new BottomAction(QStringLiteral("add_circle_outline"), QStringLiteral("button.new"), AppColors::info);
    _print = new BottomAction(QStringLiteral("print"), QStringLiteral("button.print"), AppColors::purple);
    _edit->setObjectName(QStringLiteral("editAction"));
    _delete->setObjectName(QStringLiteral("deleteAction"));
    _new->setObjectName(QStringLiteral("newAction"));
    _print->setObjectName(QStringLiteral("printAction"));
    QList<QWidget*> actions{_edit, _delete, _new, _print};
    // Decided once, at construction: without a share handler there is no button and _share stays
    // null, which is why later uses test it.
    if (_handlers.onShare) {
        _share = new BottomAction(QStringLiteral("share"), QStringLiteral("button.share"), AppColors::warning);
        _share->setObjectName(QStringLiteral("shareAction"));
        actions << _share;
    }
    QWidget* bar = pagedActionBar(_paging, actions);
    bar->setObjectName(QStringLiteral("viewModeBar"));
    return bar;
}

QWidget* DocumentBottomBar::_buildActionModeBottom() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("actionModeBar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(10);
    auto button = [bar](const char* name) {
        auto* b = new QPushButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        // Without focus on click, pressing a button leaves the keyboard focus in the field being
        // edited.
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        b->setFont(Theme::font(Theme::kBaseFontPointSize, true));
        return b;
    };
    _cancel = button("cancelButton");
    styleCancelButton(_cancel);
    connect(_cancel, &QPushButton::clicked, this, [this] {
        // Tested before the leave guard is asked, so no question comes up when there is nothing to
        // run.
        if (!_handlers.onCancel) return;
        // Cancel drops what was typed: the page's leave guard asks first.
        if (Scaffold* page = Scaffold::of(this)) page->whenMayLeave(_handlers.onCancel);
        else _handlers.onCancel();
    });
    _confirmButton = button("confirmButton");
    connect(_confirmButton, &QPushButton::clicked, this, &DocumentBottomBar::_confirm);
    layout->addWidget(_cancel, 1);
    layout->addWidget(_confirmButton, 2);
    return bar;
}

// Picks the handler by the mode at the time of the press: Edit runs onSaveEdit, Add onSaveNew,
// Delete onConfirmDelete. View returns early, so the pointer is set by the time it is read. The
// busy test repeats what the disabled button already enforces, so a second press during a write
// starts nothing.
void DocumentBottomBar::_confirm() {
    if (_host.guard().busy()) return;
    const std::function<void()>* handler = nullptr;
    switch (_mode) {
        case InvoiceMode::Delete:
            handler = &_handlers.onConfirmDelete;
            break;
        case InvoiceMode::Edit:
            handler = &_handlers.onSaveEdit;
            break;
        case InvoiceMode::Add:
            handler = &_handlers.onSaveNew;
            break;
        case InvoiceMode::View:
            return;
    }
    if (*handler) (*handler)();
}

// Like the setters after it, stores its value and recomputes the whole bar, so the screen may call
// them in whatever order it likes.
void DocumentBottomBar::setMode(InvoiceMode mode) {
    _mode = mode;
    _update();
}

void DocumentBottomBar::setLoaded(bool loaded) {
    _loaded = loaded;
    _update();
}

void DocumentBottomBar::setCanStart(bool canStart) {
    _canStart = canStart;
    _update();
}

void DocumentBottomBar::setNumber(const QString& number) {
    _number = number;
    _update();
}

// Shows the series in use: "9" in the info colour for kSeriesNine, otherwise "1" in slate. The
// button is hidden where the series cannot be switched.
void DocumentBottomBar::refreshSeries() {
    const bool switchable = InvoicePaginationMixin::_canSwitchSliderMode();
    _series->setVisible(switchable);
    const bool nine = _host.sliderMode() == InvoicePaginationMixin::kSeriesNine;
    const QColor color = nine ? AppColors::info : AppColors::slate;
    _series->setIcon(MaterialIcons::icon(QStringLiteral("swap_horiz"), color));
    _series->setText(nine ? QStringLiteral("9") : QStringLiteral("1"));
    _series->setFont(Theme::font(Theme::kBaseFontPointSize + 1, true));
    _series->setStyleSheet(QStringLiteral("QToolButton { color: %1; }").arg(color.name()));
}

void DocumentBottomBar::_update() {
    const bool view = _mode == InvoiceMode::View;
    _stack->setCurrentIndex(view ? 0 : 1);
    // The bar is as high as the row it shows, not as the taller of the two.
    for (int i = 0; i < _stack->count(); ++i)
        _stack->widget(i)->setSizePolicy(QSizePolicy::Preferred, i == _stack->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    // The stacked widget leaves pages with an Ignored policy out of its size hint; this has the
    // surrounding layout read the new hint.
    _stack->updateGeometry();
    // The frame's guard: nothing acts on a document still arriving or being written, an action that
    // needs the number waits for one, and one print or share link is asked for at a time.
    const DocumentGuard& guard = _host.guard();
    const bool settled = !guard.busy();
    const bool numbered = !_number.trimmed().isEmpty();
    _paging->setPagingEnabled(_loaded && settled);
    if (_series) setEnabledFaded(_series, settled);
    // Without a loaded document the badge falls back to its dash, unless the options allow a
    // number on its own.
    _badge->setNumber(_loaded || _options.numberWithoutDocument ? _number : QString());
    // Returns an empty function when the condition is off, which setOnTap turns into a disabled
    // button. An action the screen gave no handler for ends up disabled in the same way.
    auto handler = [](bool on, const std::function<void()>& fn) -> std::function<void()> {
        return on ? fn : std::function<void()>();
    };
    // A loaded document whose number is blank can still be paged away from, but not edited,
    // deleted, printed or shared.
    const bool actOnShown = _loaded && settled && numbered;
    _edit->setOnTap(handler(actOnShown, _handlers.onEdit));
    _delete->setOnTap(handler(actOnShown, _handlers.onDelete));
    // New needs no loaded document or number, so it also works on an empty screen.
    _new->setOnTap(handler(_canStart && settled, _handlers.onNew));
    setEnabledFaded(_search, _canStart && settled);
    _print->setOnTap(handler(actOnShown && !guard.linking(), _handlers.onPrint));
    if (_share) _share->setOnTap(handler(actOnShown && !guard.linking(), _handlers.onShare));
    // Confirm waits for the form to arrive and for the write under way; cancel always works.
    _confirmButton->setEnabled(settled);
    // The confirm button follows the mode.
    if (!view) {
        const QColor color = modeColor(_mode);
        _confirmButton->setText(_mode == InvoiceMode::Edit   ? tx(QStringLiteral("button.save"))
                                : _mode == InvoiceMode::Add  ? tx(QStringLiteral("button.create"))
                                                             : tx(_options.deleteConfirmKey));
        styleConfirmButton(_confirmButton, color);
    }
    // Last, because the keys copy the enabled state of the buttons set above.
    _updateKeys();
}

void DocumentBottomBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The buttons read as enabled only while the bar (and the page) is: the keys are worked out again.
    if (event->type() == QEvent::EnabledChange && _nextKey) _updateKeys();
}

void DocumentBottomBar::_updateKeys() {
    const bool view = _mode == InvoiceMode::View;
    // Each shortcut works exactly when its button does.
    _newKey->setWanted(view && _new->isEnabled());
    _searchKey->setWanted(view && _search->isEnabled());
    _printKey->setWanted(view && _print->isEnabled());
    _previousKey->setWanted(view && _previous->isEnabled());
    _nextKey->setWanted(view && _next->isEnabled());
    // Delete mode is left out on purpose of the key: Ctrl+S never confirms a deletion, which takes
    // a press on the button itself.
    _saveKey->setWanted((_mode == InvoiceMode::Add || _mode == InvoiceMode::Edit) && _confirmButton->isEnabled());
}

void DocumentBottomBar::_retranslate() {
    _cancel->setText(tx(QStringLiteral("button.cancel")));
    refreshSeries();
    // Also rewrites the confirm button's text, which depends on the mode as well as the language.
    _update();
    for (auto* action : {_edit, _delete, _new, _print, _share})
        if (action) action->updateGeometry();
}

// ---- ModeBanner

ModeBanner::ModeBanner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("modeBanner"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    layout->addStretch(1);
    _icon = new QLabel(this);
    layout->addWidget(_icon);
    _text = new QLabel(this);
    _text->setObjectName(QStringLiteral("modeBannerText"));
    _text->setFont(Theme::font(Theme::kBaseFontPointSize, true));
    layout->addWidget(_text);
    layout->addStretch(1);
    connect(&Localization::instance(), &Localization::localeChanged, this, &ModeBanner::_update);
    _update();
}

// The text for Add is kept as key and arguments, not as a finished string, so that _update can
// translate it again when the language changes.
void ModeBanner::setMode(InvoiceMode mode, const QString& addTextKey, const QMap<QString, QString>& addTextArgs) {
    _mode = mode;
    _addTextKey = addTextKey;
    _addTextArgs = addTextArgs;
    _update();
}

// _update leaves the old text in the label when it hides the banner, so View has to be answered
// here with an empty string.
QString ModeBanner::text() const { return _mode == InvoiceMode::View ? QString() : _text->text(); }

void ModeBanner::_update() {
    setVisible(_mode != InvoiceMode::View);
    if (_mode == InvoiceMode::View) return;
    _color = modeColor(_mode);
    const QString icon = _mode == InvoiceMode::Edit     ? QStringLiteral("edit")
                         : _mode == InvoiceMode::Delete ? QStringLiteral("warning")
                                                        : QStringLiteral("add_circle");
    _icon->setPixmap(MaterialIcons::pixmap(icon, 20, _color));
    _text->setText(_mode == InvoiceMode::Edit     ? tx(QStringLiteral("invoice.edit_mode"))
                   : _mode == InvoiceMode::Delete ? tx(QStringLiteral("dialog.confirm_delete"))
                                                  : tx(_addTextKey, _addTextArgs));
    QPalette p = _text->palette();
    p.setColor(QPalette::WindowText, _color);
    _text->setPalette(p);
    // The mode's colour at an alpha of 28 out of 255, about 11 percent, tints the background while
    // the text keeps the full colour.
    Theme::fillBackground(this, QColor(_color.red(), _color.green(), _color.blue(), 28));
}

// Confirm comes first, then cancel. They are found by object name, so the names must match those
// given in _buildActionModeBottom; a name that is not found puts a null in the list.
QList<QWidget*> documentExits(const DocumentBottomBar* bar) {
    if (!bar) return {};
    return {bar->findChild<QWidget*>(QStringLiteral("confirmButton")), bar->findChild<QWidget*>(QStringLiteral("cancelButton"))};
}
