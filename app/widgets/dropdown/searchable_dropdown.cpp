#include "widgets/dropdown/searchable_dropdown.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/localization.h"
#include "widgets/form/line_edit_direction.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/text_direction.h"
#include "widgets/theme/theme.h"

namespace {
constexpr int kDropdownRadius = 8;
constexpr int kPopupMargin = 6;
constexpr int kMinPopupWidth = 220;

bool isPlainEnter(const QKeyEvent* event) {
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
}
}  // namespace

// The popup: a search box over the filtered list, as one top-level popup window under the field.
class DropdownPopup : public QFrame {
public:
    explicit DropdownPopup(SearchableDropdown* owner)
        : QFrame(owner, Qt::Popup), _owner(owner), _proxy(new DropdownFilterProxy(owner->model(), this)) {
        setObjectName(QStringLiteral("dropdownPopup"));
        setAttribute(Qt::WA_WindowPropagation);
        setFrameShape(QFrame::NoFrame);
        setStyleSheet(QStringLiteral("#dropdownPopup { background: white; border: 1px solid %1; border-radius: 8px; }")
                          .arg(AppColors::border.name()));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(kPopupMargin, kPopupMargin, kPopupMargin, kPopupMargin);
        layout->setSpacing(kPopupMargin);
        _search = new QLineEdit(this);
        _search->setObjectName(QStringLiteral("dropdownSearch"));
        _search->setClearButtonEnabled(true);
        _search->installEventFilter(this);
        layout->addWidget(_search);
        _list = new QListView(this);
        _list->setObjectName(QStringLiteral("dropdownList"));
        _list->setModel(_proxy);
        _list->setItemDelegate(new text_direction::ItemDelegate(_list));  // a row in its own direction, unless the picker draws its own
        _list->setUniformItemSizes(true);
        _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        _list->setSelectionMode(QAbstractItemView::SingleSelection);
        _list->setFocusPolicy(Qt::NoFocus);  // the search box keeps the keyboard; arrows are passed on
        _list->setFrameShape(QFrame::NoFrame);
        _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        layout->addWidget(_list);
        _debounce = new QTimer(this);
        _debounce->setSingleShot(true);
        connect(_debounce, &QTimer::timeout, this, [this] { applyFilter(); });
        connect(_search, &QLineEdit::textChanged, this, [this] {
            if (_owner->filterDebounce() > 0) {
                _debounce->start(_owner->filterDebounce());
            } else {
                applyFilter();
            }
        });
        connect(_list, &QListView::clicked, this, [this](const QModelIndex& index) { _owner->_pickRow(index.row()); });
        // A picker's own delegate's measure is taken again once the items change (the default
        // rows' measure is kept, and dropped, with the items themselves).
        DropdownModel* model = owner->model();
        const auto remeasure = [this] { _ownWidestRow = -1; };
        connect(model, &QAbstractItemModel::modelReset, this, remeasure);
        connect(model, &QAbstractItemModel::rowsInserted, this, remeasure);
        connect(model, &QAbstractItemModel::rowsRemoved, this, remeasure);
        connect(model, &QAbstractItemModel::dataChanged, this, remeasure);
        connect(model, &QAbstractItemModel::layoutChanged, this, remeasure);
    }

    // The rows are drawn by the picker's own delegate: their widths are measured again.
    void setDelegate(QAbstractItemDelegate* delegate) {
        _list->setItemDelegate(delegate);
        _ownDelegate = true;
        _ownWidestRow = -1;
    }

    QLineEdit* search() const { return _search; }
    QListView* list() const { return _list; }
    DropdownFilterProxy* proxy() const { return _proxy; }

    void open(const QString& initialSearch) {
        setLayoutDirection(_owner->layoutDirection());
        _search->setPlaceholderText(tx(QStringLiteral("field.search_hint")));
        _search->blockSignals(true);
        _search->setText(initialSearch);
        _search->blockSignals(false);
        _debounce->stop();
        applyFilter();
        show();
        raise();
        activateWindow();
        _search->setFocus(Qt::PopupFocusReason);
    }

    // Filters now (a pending debounce included), keeps a current row, and fits the popup to it.
    void applyFilter() {
        _debounce->stop();
        _proxy->setNeedle(_search->text());
        QModelIndex current;
        const int keyRow = _owner->model()->rowOfKey(_owner->currentKey());
        if (keyRow >= 0) current = _proxy->mapFromSource(_owner->model()->index(keyRow));
        if (!current.isValid() && _proxy->rowCount() > 0) current = _proxy->index(0, 0);
        _list->setCurrentIndex(current);
        if (current.isValid()) _list->scrollTo(current, QAbstractItemView::PositionAtCenter);
        place();
    }

    // Picks the current row; false when the list shows none (the popup stays open).
    bool pickCurrent() {
        if (_debounce->isActive()) applyFilter();
        const QModelIndex current = _list->currentIndex();
        if (!current.isValid()) return false;
        QPointer<SearchableDropdown> owner(_owner);
        _owner->_pickRow(current.row());
        return owner;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != _search || event->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                if (_debounce->isActive()) applyFilter();
                QApplication::sendEvent(_list, event);
                return true;
            case Qt::Key_Escape:
                hide();
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                hide();
                _owner->_goOn(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
                return true;
            default:
                break;
        }
        if (isPlainEnter(key)) {
            // A picker that keeps the focus has it back once the popup hides (_popupClosed).
            if (pickCurrent() && !_owner->keepsFocusOnPick()) _owner->_goOn(true);
            return true;
        }
        return QFrame::eventFilter(watched, event);
    }

    void hideEvent(QHideEvent* event) override {
        QFrame::hideEvent(event);
        _debounce->stop();
        _owner->_popupClosed();
    }

private:
    // The width of the widest of all the items' rows (not only those the search leaves, so that the
    // popup keeps its width while typing), as the list's delegate lays a row out. A shaped text costs
    // some microseconds a row: the default rows are measured once for all the pickers over the items
    // (kept with them, in the list's font), a picker's own delegate once for its popup; again after
    // the items, the delegate or the font change.
    int widestRow() {
        const QFont font = _list->font();
        if (!_ownDelegate) return _owner->model()->widestRow(font, [this] { return measureRows(); });
        if (_ownWidestRow < 0 || _ownWidestFont != font.key()) {
            _ownWidestRow = measureRows();
            _ownWidestFont = font.key();
        }
        return _ownWidestRow;
    }

    int measureRows() const {
        QStyleOptionViewItem option;
        option.initFrom(_list);
        option.widget = _list;
        option.font = _list->font();
        option.fontMetrics = _list->fontMetrics();
        option.features = QStyleOptionViewItem::HasDisplay;
        QAbstractItemDelegate* delegate = _list->itemDelegate();
        const DropdownModel* model = _owner->model();
        int widest = 0;
        for (int row = 0, rows = model->rowCount(); row < rows; ++row)
            widest = std::max(widest, delegate->sizeHint(option, model->index(row)).width());
        return widest;
    }

    // Under the field, as wide as its widest row (never narrower than the field nor kMinPopupWidth,
    // never wider than the window), at most kMaxPopupHeight high; above the field when the window has
    // no room below and more above; within the window where it fits there (shorter, scrolling, rather
    // than past the window's edge), else on the side of the screen with more room, its list shortened
    // to stay on the screen. Its start edge on the field's, moved back inside the window where it
    // would pass the window's edge. Never over the field.
    void place() {
        const int rowHeight = std::max(_list->sizeHintForRow(0), fontMetrics().height() + 8);
        const int rows = std::max(1, _proxy->rowCount());
        const int chrome = 2 * kPopupMargin + kPopupMargin + _search->sizeHint().height() + 2 * _list->frameWidth();
        const int wanted = std::min(SearchableDropdown::kMaxPopupHeight, chrome + rows * rowHeight);
        const QRect field(_owner->mapToGlobal(QPoint(0, 0)), _owner->size());
        const QScreen* screen = _owner->screen();
        const QRect screenArea = screen ? screen->availableGeometry() : _owner->window()->geometry();
        QRect area = _owner->window()->geometry().intersected(screenArea);
        if (!area.contains(field)) area = area.united(field);
        const QRect window = area;
        // The popup's edges around the list (margins and border) and the list's scroll bar.
        const int sides = 2 * kPopupMargin + 2 + 2 * _list->frameWidth() + _list->verticalScrollBar()->sizeHint().width();
        const int width = std::max({_owner->width(), kMinPopupWidth, std::min(widestRow() + sides, window.width())});
        const auto room = [&field](const QRect& in, bool up) {
            return up ? field.top() - in.top() : in.bottom() + 1 - (field.bottom() + 1);
        };
        const int least = std::min(wanted, chrome + 3 * rowHeight);
        bool up = room(area, false) < wanted && room(area, true) > room(area, false);
        int height = std::min(wanted, room(area, up));
        if (height < least) {
            // The window has too little room on both sides: the screen's room decides.
            area = screenArea;
            up = room(area, false) < wanted && room(area, true) > room(area, false);
            height = std::max(std::min(wanted, room(area, up)), std::min(wanted, chrome + rowHeight));
        }
        int x = _owner->isRightToLeft() ? field.right() + 1 - width : field.left();
        x = std::clamp(x, window.left(), std::max(window.left(), window.right() + 1 - width));
        const int y = up ? field.top() - height : field.bottom() + 1;
        const QPoint topLeft(std::clamp(x, screenArea.left(), std::max(screenArea.left(), screenArea.right() + 1 - width)),
                             std::clamp(y, screenArea.top(), std::max(screenArea.top(), screenArea.bottom() + 1 - height)));
        setGeometry(QRect(topLeft, QSize(width, height)));
    }

    SearchableDropdown* _owner;
    DropdownFilterProxy* _proxy;
    QLineEdit* _search = nullptr;
    QListView* _list = nullptr;
    QTimer* _debounce = nullptr;
    bool _ownDelegate = false;  // the picker draws its rows with a delegate of its own
    int _ownWidestRow = -1;     // -1: to be measured
    QString _ownWidestFont;     // the QFont::key() it was measured in
};

SearchableDropdown::SearchableDropdown(DropdownModel* model, QWidget* parent) : QFrame(parent), _model(model) {
    setObjectName(QStringLiteral("searchableDropdown"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 8, 6);
    layout->setSpacing(4);
    _text = new QLabel(this);
    _text->setObjectName(QStringLiteral("dropdownText"));
    _text->setFont(Theme::font());
    _text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    followLayoutDirection(_text);  // the choice at the page's start side, in its own direction
    layout->addWidget(_text, 1);
    _clear = new QToolButton(this);
    _clear->setObjectName(QStringLiteral("dropdownClear"));
    _clear->setIcon(MaterialIcons::icon(QStringLiteral("close"), AppColors::textMuted));
    _clear->setIconSize(QSize(16, 16));
    _clear->setAutoRaise(true);
    _clear->setFocusPolicy(Qt::NoFocus);
    _clear->setCursor(Qt::ArrowCursor);
    connect(_clear, &QToolButton::clicked, this, &SearchableDropdown::_clearByUser);
    layout->addWidget(_clear);
    _arrow = MaterialIcons::label(QStringLiteral("expand_more"), 20, AppColors::textMuted, this);  // the chevron of every drop-down field
    layout->addWidget(_arrow);
    connect(_model, &QAbstractItemModel::modelReset, this, &SearchableDropdown::_refresh);
    connect(_model, &QAbstractItemModel::dataChanged, this, &SearchableDropdown::_refresh);
    connect(_model, &QObject::destroyed, this, [this] { _model = nullptr; });
    _refresh();
}

SearchableDropdown::~SearchableDropdown() = default;

void SearchableDropdown::setHint(const QString& hint) {
    _hint = hint;
    _refresh();
}

void SearchableDropdown::setClearable(bool clearable) {
    _clearable = clearable;
    _refresh();
}

void SearchableDropdown::setItemDelegate(QAbstractItemDelegate* delegate) {
    if (delegate) delegate->setParent(this);
    _delegate = delegate;
    if (_popup && delegate) _popup->setDelegate(delegate);
}

void SearchableDropdown::setReadOnly(bool readOnly) {
    _readOnly = readOnly;
    if (readOnly) closePopup();
    // Tab passes over a choice that cannot be changed; a click still focuses it.
    setFocusPolicy(readOnly || !_tabStop ? Qt::ClickFocus : Qt::StrongFocus);
    setCursor(readOnly ? Qt::ArrowCursor : Qt::PointingHandCursor);
    _refresh();
}

void SearchableDropdown::setTabStop(bool tabStop) {
    _tabStop = tabStop;
    setFocusPolicy(_readOnly || !_tabStop ? Qt::ClickFocus : Qt::StrongFocus);
}

const DropdownItem* SearchableDropdown::currentItem() const {
    return _model && !_key.isEmpty() ? _model->itemOfKey(_key) : nullptr;
}

QString SearchableDropdown::displayText() const {
    const DropdownItem* item = currentItem();
    if (!item) return _hint;
    if (_fieldText) return _fieldText(*item);
    return item->fieldText.isEmpty() ? item->text : item->fieldText;
}

void SearchableDropdown::setFieldText(std::function<QString(const DropdownItem&)> fieldText) {
    _fieldText = std::move(fieldText);
    _refresh();
}

void SearchableDropdown::setCurrentKey(const QString& key) {
    if (key == _key) return;
    _key = key;
    _refresh();
}

void SearchableDropdown::openPopup(const QString& initialSearch) {
    if (_readOnly || !_model || !isEnabled()) return;
    if (!_popup) {
        _popup = new DropdownPopup(this);
        if (_delegate) _popup->setDelegate(_delegate);
    }
    _popup->open(initialSearch);
}

void SearchableDropdown::closePopup() {
    if (_popup && _popup->isVisible()) _popup->hide();
}

bool SearchableDropdown::isPopupOpen() const { return _popup && _popup->isVisible(); }
QWidget* SearchableDropdown::popup() const { return _popup; }
QLineEdit* SearchableDropdown::searchBox() const { return _popup ? _popup->search() : nullptr; }
QListView* SearchableDropdown::listView() const { return _popup ? _popup->list() : nullptr; }

QSize SearchableDropdown::sizeHint() const {
    return {200, std::max(44, fontMetrics().height() + 24)};
}

void SearchableDropdown::_refresh() {
    const DropdownItem* item = currentItem();
    _text->setText(displayText());
    QPalette p = _text->palette();
    p.setColor(QPalette::WindowText, item ? AppColors::text : AppColors::textMuted);
    _text->setPalette(p);
    _clear->setVisible(_clearable && !_readOnly && !_key.isEmpty());
    _arrow->setVisible(!_readOnly);
    update();
}

void SearchableDropdown::_pickRow(int proxyRow) {
    if (!_popup) return;
    const QModelIndex source = _popup->proxy()->mapToSource(_popup->proxy()->index(proxyRow, 0));
    if (!source.isValid()) return;
    const QString key = _model->items()[source.row()].key;
    _key = key;
    _refresh();
    closePopup();
    emit picked(key);
}

void SearchableDropdown::_goOn(bool forward) {
    if (!isVisible()) return;
    setFocus(Qt::PopupFocusReason);
    // Sent as the key itself, so that a form that walks its own fields (an item row) moves as on Tab.
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
    QApplication::sendEvent(this, &tab);
}

void SearchableDropdown::_clearByUser() {
    if (_readOnly || _key.isEmpty()) return;
    _key.clear();
    _refresh();
    setFocus(Qt::OtherFocusReason);
    emit cleared();
}

void SearchableDropdown::_popupClosed() {
    if (isVisible()) setFocus(Qt::PopupFocusReason);
}

void SearchableDropdown::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = hasFocus() || isPopupOpen();
    const qreal pen = focused ? 2.0 : 1.0;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2), kDropdownRadius, kDropdownRadius);
    painter.fillPath(path, _readOnly || !isEnabled() ? AppColors::surfaceMuted : AppColors::surface);
    painter.setPen(QPen(focused ? AppColors::primary : AppColors::border, pen));
    painter.drawPath(path);
}

void SearchableDropdown::keyPressEvent(QKeyEvent* event) {
    if (_readOnly) {
        QFrame::keyPressEvent(event);
        return;
    }
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (isPlainEnter(event) || altDown || event->key() == Qt::Key_F4) {
        openPopup();
        return;
    }
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (printable) {
        // Keys that reach the field while its popup opens go on into the search.
        if (isPopupOpen()) {
            searchBox()->insert(text);
        } else {
            openPopup(text);
        }
        return;
    }
    QFrame::keyPressEvent(event);
}

void SearchableDropdown::mousePressEvent(QMouseEvent* event) {
    QFrame::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    if (isPopupOpen()) {
        closePopup();
    } else {
        openPopup();
    }
}

// The wheel belongs to the page: it scrolls whatever holds the field and never changes the choice.
void SearchableDropdown::wheelEvent(QWheelEvent* event) { event->ignore(); }

void SearchableDropdown::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    update();
}

void SearchableDropdown::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    update();
}

void SearchableDropdown::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) closePopup();
        update();
    }
}
