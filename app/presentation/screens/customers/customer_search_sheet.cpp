/*
 * Lays a search panel over its host and reports one account or none. Typed text goes to
 * AccountSearch; its results fill the model, and its searching flag drives _refresh, which shows
 * the list or a message. Clicks, activation and Enter lead to pick, Escape and presses above the
 * panel to dismiss, and both end in _finish, which emits once and deletes the sheet. _place
 * computes the panel's geometry from the sheet's height and _extent, so it must run after either
 * changes.
 */
#include "presentation/screens/customers/customer_search_sheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "platform/localization.h"
#include "platform/retranslator.h"
#include "widgets/dialog/overlay_layers.h"
#include "widgets/form/line_edit_direction.h"
#include "widgets/loading/progress_spinner.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/text_direction.h"
#include "widgets/theme/theme.h"

namespace {
// One result: the Arabic name over the account code, a chevron at the end, a divider under it.
class ResultDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The fixed height fits the uniform item sizes set on the list; paint splits the 58 pixels
    // into 46 of text between margins of 6.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), 58};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        const QRect r = option.rect;
        if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver))
            painter->fillRect(r, AppColors::surfaceMuted);
        const bool rtl = option.direction == Qt::RightToLeft;
        // The extra 28 pixels keep the text off the chevron. In a left-to-right row 320 wide
        // starting at 0, the text spans 16 to 275 and the chevron 287 to 306; right to left, the
        // text starts at 44 and the chevron ends at 31.
        const QRect text = r.adjusted(16, 6, -16, -6).adjusted(rtl ? 28 : 0, 0, rtl ? 0 : -28, 0);
        // Both lines at the start side of the page, each in its own direction.
        const Qt::Alignment align = Qt::AlignLeading | Qt::AlignVCenter;
        painter->setPen(AppColors::text);
        // The font must be set before the name is drawn, since the elision is measured with the
        // painter's current metrics.
        painter->setFont(Theme::font(Theme::kBaseFontPointSize, true));
        const QRect top(text.left(), text.top(), text.width(), text.height() / 2);
        const QString name = index.data().toString();
        painter->drawText(top, text_direction::drawFlags(name, align, option.direction),
                          painter->fontMetrics().elidedText(name, Qt::ElideRight, top.width()));
        painter->setPen(AppColors::textMuted);
        painter->setFont(Theme::font(Theme::kBaseFontPointSize - 1));
        const QRect bottom(text.left(), text.center().y(), text.width(), text.height() / 2);
        const QString subtitle = index.data(CustomerResultsModel::SubtitleRole).toString();
        painter->drawText(bottom, text_direction::drawFlags(subtitle, align, option.direction), subtitle);
        const QPixmap chevron = MaterialIcons::pixmap(rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"),
                                                      20, AppColors::textMuted);
        painter->drawPixmap(rtl ? r.left() + 12 : r.right() - 32, r.center().y() - 10, chevron);
        painter->setPen(AppColors::divider);
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }
};
}  // namespace

void CustomerResultsModel::setResults(AccountGuideList results) {
    beginResetModel();
    _results = std::move(results);
    endResetModel();
}

QVariant CustomerResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _results.size()) return {};
    const AccountGuide& account = _results.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return account.nameA;
    if (role == SubtitleRole) return account.totalCode;
    return {};
}

SearchSheet::SearchSheet(QuickAddCustomerService* service, bool isSupplier, QWidget* host) : QWidget(host) {
    setObjectName(QStringLiteral("searchSheet"));
    setFocusPolicy(Qt::StrongFocus);
    // Outside a layout a child is not resized with its parent, so the sheet watches the host's
    // resize events to keep covering it.
    host->installEventFilter(this);

    _panel = new QWidget(this);
    _panel->setObjectName(QStringLiteral("searchPanel"));
    _panel->setAttribute(Qt::WA_StyledBackground);
    _panel->setStyleSheet(QStringLiteral("#searchPanel { background: white; border-top-left-radius: 16px;"
                                         " border-top-right-radius: 16px; }"));
    auto* column = new QVBoxLayout(_panel);
    column->setContentsMargins(16, 6, 16, 8);
    column->setSpacing(8);

    // The drag handle: a small grey bar in a strip the mouse drags.
    _handle = new QWidget(_panel);
    _handle->setObjectName(QStringLiteral("searchHandle"));
    _handle->setFixedHeight(18);
    _handle->setCursor(Qt::SizeVerCursor);
    _handle->installEventFilter(this);
    auto* handleLayout = new QVBoxLayout(_handle);
    handleLayout->setContentsMargins(0, 7, 0, 7);
    auto* bar = new QWidget(_handle);
    bar->setFixedSize(40, 4);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(AppColors::border.name()));
    // Presses on the bar have to reach the handle under it, whose events the filter turns into a
    // drag.
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    handleLayout->addWidget(bar, 0, Qt::AlignCenter);
    column->addWidget(_handle);

    auto* queryBox = new QWidget(_panel);
    queryBox->setObjectName(QStringLiteral("searchQueryBox"));
    queryBox->setAttribute(Qt::WA_StyledBackground);
    queryBox->setStyleSheet(QStringLiteral("#searchQueryBox { border: 1px solid %1; border-radius: 8px; }")
                                .arg(AppColors::border.name()));
    auto* queryLayout = new QHBoxLayout(queryBox);
    queryLayout->setContentsMargins(10, 2, 10, 2);
    queryLayout->addWidget(MaterialIcons::label(QStringLiteral("search"), 20, AppColors::textMuted, queryBox));
    _query = new QLineEdit(queryBox);
    _query->setObjectName(QStringLiteral("searchQuery"));
    _query->setFrame(false);
    auto* texts = new Retranslator(this);
    texts->text(_query, QStringLiteral("customer_mgmt.search_hint"), "placeholderText");
    _query->setMinimumHeight(38);
    _query->installEventFilter(this);
    followLayoutDirection(_query);
    queryLayout->addWidget(_query, 1);
    _spinner = new ProgressSpinner(18, queryBox);
    _spinner->setObjectName(QStringLiteral("searchSpinner"));
    _spinner->hide();
    queryLayout->addWidget(_spinner);
    column->addWidget(queryBox);
    _search = new AccountSearch(service, isSupplier, this);
    // The slots read _model and _list when they run; both are created further down, so no search
    // may start before then. A model reset leaves no current row, so the first result is made
    // current again. Switching the visible page is left to _refresh.
    connect(_search, &AccountSearch::resultsChanged, this, [this](const AccountGuideList& results) {
        _model->setResults(results);
        if (_model->rowCount() > 0) _list->setCurrentIndex(_model->index(0));
    });
    connect(_search, &AccountSearch::searchingChanged, this, [this](bool searching) {
        _searching = searching;
        _refresh();
    });
    connect(_query, &QLineEdit::textChanged, this, &SearchSheet::_doSearch);

    _area = new QStackedWidget(_panel);
    _empty = plainLabel(QString(), _area);
    _empty->setObjectName(QStringLiteral("searchEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    _area->addWidget(_empty);
    _model = new CustomerResultsModel(this);
    _list = new QListView(_area);
    _list->setObjectName(QStringLiteral("searchResults"));
    _list->setModel(_model);
    _list->setItemDelegate(new ResultDelegate(_list));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setMouseTracking(true);
    _list->setUniformItemSizes(true);
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _list->installEventFilter(this);
    // One click can raise both signals on platforms that activate on a single click; _finish lets
    // the first through and ignores the second.
    connect(_list, &QListView::clicked, this, [this](const QModelIndex& index) { pick(index.row()); });
    connect(_list, &QListView::activated, this, [this](const QModelIndex& index) { pick(index.row()); });
    _area->addWidget(_list);
    column->addWidget(_area, 1);

    setGeometry(host->rect());
    _place();
    // The message depends on state, so a callback is registered instead of a fixed key. _refresh
    // touches the spinner, the model and both pages, which must exist by now.
    texts->add([this] { _refresh(); });
    QWidget::show();
    raise();
    overlay_layers::push(this);
    _query->setFocus(Qt::OtherFocusReason);
}

// Values out of range are clamped, so a drag past the limits holds the panel at 0.4 or 0.9.
void SearchSheet::setExtent(double extent) {
    _extent = std::clamp(extent, kMinExtent, kMaxExtent);
    _place();
}

// Keeps the panel against the bottom edge: with a height of 800 and an extent of 0.6, h is 480 and
// the panel starts at y = 320.
void SearchSheet::_place() {
    const int h = int(height() * _extent);
    _panel->setGeometry(0, height() - h, width(), h);
}

QString SearchSheet::emptyText() const { return _area->currentWidget() == _empty ? _empty->text() : QString(); }

// The rows decide the page, not _searching: while the model holds results the list stays up, even
// with the spinner visible. The text is looked up on each call, so a language switch takes effect.
void SearchSheet::_refresh() {
    _spinner->setVisible(_searching);
    if (_model->rowCount() > 0) {
        _area->setCurrentWidget(_list);
        return;
    }
    _empty->setText(tx(_query->text().isEmpty() ? QStringLiteral("customer_mgmt.search_prompt")
                                                : QStringLiteral("customer_mgmt.no_results")));
    _area->setCurrentWidget(_empty);
}

void SearchSheet::_doSearch(const QString& text) { _search->search(text); }

// Rows outside the model are ignored, including the -1 of an invalid index.
void SearchSheet::pick(int row) {
    if (row < 0 || row >= _model->rowCount()) return;
    _finish(_model->results().at(row));
}

void SearchSheet::dismiss() { _finish(std::nullopt); }

// Hiding comes first, so receivers run with the panel already out of view. Deletion is deferred
// because this runs inside event handlers and signals of the sheet and its children, which still
// have to return.
void SearchSheet::_finish(const std::optional<AccountGuide>& account) {
    if (_finished) return;
    _finished = true;
    hide();
    emit finished(account);
    deleteLater();
}

bool SearchSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        _place();
    } else if (watched == _handle) {
        // Other event types arrive here too, so mouse is read only after the type test in each
        // condition.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            _dragStartY = int(mouse->globalPosition().y());
            _dragStartExtent = _extent;
            return true;
        }
        if (event->type() == QEvent::MouseMove && _dragStartY >= 0 && height() > 0) {
            // Global coordinates are used because the handle moves with the panel, which would
            // shift local ones. From an extent of 0.6, dragging 80 pixels up in a sheet 800 high
            // gives 0.6 + 80 / 800 = 0.7.
            setExtent(_dragStartExtent + double(_dragStartY - int(mouse->globalPosition().y())) / height());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            _dragStartY = -1;
            return true;
        }
    } else if ((watched == _query || watched == _list) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int count = _model->rowCount();
        // No current row counts as -1, so Down then goes to row 0, and so does Up. At either end
        // the row stays put instead of wrapping around.
        const int current = _list->currentIndex().isValid() ? _list->currentIndex().row() : -1;
        switch (key->key()) {
        case Qt::Key_Down:
            if (count > 0) _list->setCurrentIndex(_model->index(std::min(current + 1, count - 1)));
            return true;
        case Qt::Key_Up:
            if (count > 0) _list->setCurrentIndex(_model->index(std::max(current - 1, 0)));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (_area->currentWidget() == _list) pick(current < 0 ? 0 : current);
            return true;
        case Qt::Key_Escape:
            dismiss();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Presses that the panel's children leave unhandled also travel up to the sheet, hence the test
// against the panel's area.
void SearchSheet::mousePressEvent(QMouseEvent* event) {
    // A click on the dimmed part above the panel closes the sheet.
    if (!_panel->geometry().contains(event->position().toPoint())) dismiss();
}

// Serves the case where the sheet itself has the focus; keys in the query or the list go through
// eventFilter.
void SearchSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SearchSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Black at alpha 90 of 255, about 35 %, covers the whole sheet; the panel is a child and
    // paints over its own part afterwards.
    painter.fillRect(rect(), QColor(0, 0, 0, 90));
}
