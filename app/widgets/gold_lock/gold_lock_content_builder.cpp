/*
 * Shows gold locks as cards that open into a form and close into a row of chips. The builder's
 * refresh matches model rows to cards by key and passes each row's index, mode and handlers to
 * configure, which builds, adapts or drops the form. Typed values live in the model's text
 * controllers and picked ids in the selection cubit, so a card can be thrown away and made again
 * without losing them. Cubit listeners carry changes back to the pickers, chips and cards, which
 * share one context owned by the builder.
 */
#include "widgets/gold_lock/gold_lock_content_builder.h"

#include <QEvent>
#include <QGridLayout>
#include <QSet>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "business_logic/cubit/gold_lock/gold_lock_row_cubit.h"
#include "business_logic/cubit/gold_lock/goldlock_calculation_cubit.h"
#include "business_logic/cubit/section_flag/section_flag_cubit.h"
#include "platform/localization.h"
#include "platform/retranslator.h"
#include "widgets/card/section_card.h"
#include "widgets/dropdown/two_text_delegate.h"
#include "widgets/form/field_rows.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/form/focus_node.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/theme.h"

namespace {

const QColor kCardOrange(0xFF, 0x95, 0x00);
const QColor kCardBlue(0x00, 0x7A, 0xFF);
const QColor kRed(0xFF, 0x3B, 0x30);
const QColor kCardGreen(0x34, 0xC7, 0x59);
const QColor kGrey(0x8E, 0x8E, 0x93);
const QColor kCardIndigo(0x3F, 0x51, 0xB5);

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(alpha);
    return color;
}

// How a row's button looks: a light tint for the view actions, filled for the one that confirms
// (as the documents' confirm button), outlined grey for cancel.
enum class ActionLook { Tinted, Filled, Outlined };

QPushButton* rowAction(const QString& name, const QString& labelKey, const QString& icon, const QColor& color,
                       std::function<void()> onTap, QWidget* parent, ActionLook look = ActionLook::Tinted) {
    const QColor ink = look == ActionLook::Filled ? QColor(Qt::white) : color;
    auto* button = new QPushButton(MaterialIcons::icon(icon, ink), tx(labelKey), parent);
    button->setObjectName(name);
    button->setIconSize(QSize(16, 16));
    button->setFont(Theme::font(11, true));
    button->setCursor(Qt::PointingHandCursor);
    // A stop of the card's Tab order: Enter or Space presses it.
    button->setFocusPolicy(Qt::StrongFocus);
    // A QPushButton answers Enter when it is auto-default or default; without this line only Space
    // would press it outside a dialog.
    button->setAutoDefault(true);
    // HexArgb keeps the alpha in the colour's name; plain name() would drop it and paint the tint
    // as the full colour.
    QString background = withAlpha(color, 0.10).name(QColor::HexArgb);
    QString hover = withAlpha(color, 0.18).name(QColor::HexArgb);
    // The border is 2px wide in each look and transparent where it is not wanted, so gaining the
    // focus colours it without changing the button's size.
    QString border = QStringLiteral("transparent");
    if (look == ActionLook::Filled) {
        background = color.name();
        hover = color.darker(115).name();
    } else if (look == ActionLook::Outlined) {
        background = QStringLiteral("white");
        hover = AppColors::surfaceMuted.name();
        border = color.name();
    }
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 2px solid %5; "
                                         "border-radius: 10px; padding: 6px 16px; } QPushButton:hover { background: %3; }"
                                         "QPushButton:focus { border-color: %4; }")
                              .arg(ink.name(), background, hover, AppColors::primary.name(), border));
    QObject::connect(button, &QPushButton::clicked, button, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
    return button;
}

QToolButton* quickActionIcon(const QString& name, const QString& icon, const QColor& color, const QString& tooltip,
                             std::function<void()> onTap, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(MaterialIcons::icon(icon, color));
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(32, 32);
    button->setToolTip(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 8px; }"
                                         "QToolButton:focus { border: 2px solid %2; }")
                              .arg(withAlpha(color, 0.10).name(QColor::HexArgb), AppColors::primary.name()));
    QObject::connect(button, &QToolButton::clicked, button, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
    return button;
}

QWidget* metaBadge(const QString& label, const QString& value, QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("metaBadge"));
    box->setStyleSheet(QStringLiteral("#metaBadge { background: %1; border-radius: 8px; }").arg(AppColors::surfaceMuted.name()));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(4);
    QLabel* name = plainLabel(label + QStringLiteral(": "), box);
    name->setObjectName(QStringLiteral("metaBadgeName"));
    name->setFont(Theme::font(9));
    name->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    QLabel* text = plainLabel(value, box);
    text->setObjectName(QStringLiteral("metaBadgeValue"));
    text->setFont(Theme::font(10, true));
    layout->addWidget(name);
    layout->addWidget(text, 1);
    return box;
}

QWidget* summaryChip(const QString& icon, const QString& text, QWidget* parent) {
    auto* chip = new QFrame(parent);
    chip->setObjectName(QStringLiteral("summaryChip"));
    chip->setMaximumWidth(220);
    chip->setStyleSheet(QStringLiteral("#summaryChip { background: %1; border-radius: 12px; }").arg(AppColors::surfaceMuted.name()));
    auto* layout = new QHBoxLayout(chip);
    layout->setContentsMargins(8, 3, 10, 3);
    layout->setSpacing(4);
    layout->addWidget(MaterialIcons::label(icon, 14, AppColors::textMuted, chip));
    QLabel* label = plainLabel({}, chip);
    label->setObjectName(QStringLiteral("summaryChipText"));
    // The label shows the text cut to 190 px, so the whole text is kept as a property, from which
    // summaryChips reports it uncut.
    label->setProperty("fullText", text);
    label->setText(QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, 190));
    layout->addWidget(label);
    return chip;
}

// Lays widgets out in a wrapping row, 8 apart.
class FlowRow : public QWidget {
public:
    explicit FlowRow(QWidget* parent) : QWidget(parent) {}
    void add(QWidget* child) {
        child->setParent(this);
        _children << child;
        relayout();
    }
    bool isEmpty() const { return _children.isEmpty(); }
    // Before the first layout the width may be 0, where each chip would get a line of its own; 400
    // gives a more useful height until then.
    QSize sizeHint() const override { return QSize(width(), heightFor(width() > 0 ? width() : 400)); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return heightFor(w); }

protected:
    void resizeEvent(QResizeEvent*) override { relayout(); }

private:
    // One walk both measures and, with place set, positions the chips, so the reported height
    // agrees with the layout. Three chips 150 wide and 24 high in a width of 400: the first two
    // start at 0 and 158, the third would end at 316 + 150 = 466, so it wraps to y = 24 + 8 = 32
    // and the height is 56.
    int heightFor(int w, bool place = false) const {
        int x = 0, y = 0, line = 0;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (QWidget* child : _children) {
            const QSize size = child->sizeHint().boundedTo(QSize(220, 100));
            // Without the x > 0 test, a first chip wider than the row would wrap too and leave a
            // gap above itself.
            if (x > 0 && x + size.width() > w) {
                x = 0;
                y += line + 8;
                line = 0;
            }
            // From right to left x counts from the right edge: in a width of 400, a chip 150 wide
            // at x = 0 stands at 250.
            if (place) child->setGeometry(rtl ? w - x - size.width() : x, y, size.width(), size.height());
            x += size.width() + 8;
            line = std::max(line, size.height());
        }
        return y + line;
    }
    // updateGeometry makes the parent layout ask for the height again, which changes when an added
    // chip or a new width wraps the row.
    void relayout() {
        heightFor(width(), true);
        updateGeometry();
    }
    QList<QWidget*> _children;
};

}  // namespace

// ---- Row buttons ----

GoldLockRowOptions::GoldLockRowOptions(InvoiceMode mode, std::function<void()> edit, std::function<void()> remove,
                                       std::function<void()> confirmRemove, std::function<void()> saveEdit,
                                       std::function<void()> saveNew, std::function<void()> cancel, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("goldLockRowOptions"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addStretch(1);
    // The order of the buttons matters: runFirst presses the first, and the card's delete shortcut
    // presses the second in View mode. A button put ahead of them would take over those keys.
    switch (mode) {
    case InvoiceMode::View:
        _buttons << rowAction("rowEdit", "button.edit", "edit", kCardOrange, edit, this)
                 << rowAction("rowDelete", "button.delete", "delete_outline", kRed, remove, this);
        break;
    case InvoiceMode::Edit:
        _buttons << rowAction("rowSaveEdit", "button.save", "check", kCardGreen, saveEdit, this, ActionLook::Filled)
                 << rowAction("rowCancel", "button.cancel", "undo", kGrey, cancel, this, ActionLook::Outlined);
        break;
    case InvoiceMode::Delete:
        _buttons << rowAction("rowConfirmDelete", "button.confirm", "delete", kRed, confirmRemove, this, ActionLook::Filled)
                 << rowAction("rowCancel", "button.cancel", "undo", kGrey, cancel, this, ActionLook::Outlined);
        break;
    case InvoiceMode::Add:
        _buttons << rowAction("rowCreate", "button.create", "check", kCardGreen, saveNew, this, ActionLook::Filled)
                 << rowAction("rowCancel", "button.cancel", "undo", kGrey, cancel, this, ActionLook::Outlined);
        break;
    }
    for (QPushButton* button : _buttons) layout->addWidget(button);
    layout->addStretch(1);
}

// Goes through the button instead of the handler, so a disabled button ignores the key as it does
// a click.
void GoldLockRowOptions::runFirst() {
    if (!_buttons.isEmpty()) _buttons.first()->click();
}

// ---- Entry card ----

GoldLockEntryCard::GoldLockEntryCard(const GoldLockCardContext* context, QWidget* parent)
    : QFrame(parent), _context(context) {
    setObjectName(QStringLiteral("goldLockEntryCard"));
    // The focus nodes belong to the card, not to the details, so they stay while the fields bound
    // to them are dropped and built again.
    _statementFocusNode = new FocusNode(this);
    _quantityFocusNode = new FocusNode(this);
    _stockPriceFocusNode = new FocusNode(this);
    _premiumFocusNode = new FocusNode(this);

    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(14, 12, 14, 12);
    _layout->setSpacing(10);

    // Header: title and kind pill, print and share (stored locks in view mode), the chevron.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("cardHeader"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(8);
    auto* titles = new QWidget(header);
    auto* titlesLayout = new QVBoxLayout(titles);
    titlesLayout->setContentsMargins(0, 0, 0, 0);
    titlesLayout->setSpacing(4);
    _title = plainLabel({}, titles);
    _title->setObjectName(QStringLiteral("cardTitle"));
    _title->setFont(Theme::font(12, true));
    _title->setCursor(Qt::PointingHandCursor);
    _kindPill = plainLabel({}, titles);
    _kindPill->setObjectName(QStringLiteral("kindPill"));
    _kindPill->setCursor(Qt::PointingHandCursor);
    _kindPill->setFont(Theme::font(9, true));
    titlesLayout->addWidget(_title);
    titlesLayout->addWidget(_kindPill, 0, Qt::AlignLeading);
    headerLayout->addWidget(titles, 1);
    // The lambdas read _handlers and _index at the click, so these icons, made once, follow the
    // latest configure.
    _printIcon = quickActionIcon("cardPrint", "print", kCardIndigo, tx("goldlock.print_document"), [this] {
        if (_handlers.print) _handlers.print(_index);
    }, header);
    _shareIcon = quickActionIcon("cardShare", "share", kCardBlue, tx("goldlock.share_document"), [this] {
        if (_handlers.share) _handlers.share(_index);
    }, header);
    _chevron = quickActionIcon("cardChevron", "expand_more", kGrey, {}, [this] { toggle(); }, header);
    // Unlike print and share, the chevron takes the focus, so the keyboard can open a closed card.
    _chevron->setFocusPolicy(Qt::StrongFocus);
    headerLayout->addWidget(_printIcon);
    headerLayout->addWidget(_shareIcon);
    headerLayout->addWidget(_chevron);
    _layout->addWidget(header);

    // A click on the title or the pill toggles too.
    struct Clicks : QObject {
        explicit Clicks(GoldLockEntryCard* card) : QObject(card), card(card) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonRelease) card->setExpanded(!card->isExpanded());
            return false;
        }
        GoldLockEntryCard* card;
    };
    auto* clicks = new Clicks(this);
    _title->installEventFilter(clicks);
    _kindPill->installEventFilter(clicks);

    _summary = new FlowRow(this);
    _summary->setObjectName(QStringLiteral("cardSummary"));
    _layout->addWidget(_summary);

    for (const auto& [keys, which] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_S), QStringLiteral("save")},
                                      std::pair{QKeySequence(Qt::CTRL | Qt::Key_E), QStringLiteral("edit")},
                                      std::pair{QKeySequence(Qt::CTRL | Qt::Key_Delete), QStringLiteral("delete")}}) {
        auto* shortcut = new QShortcut(keys, this);
        // Several cards register the same keys. This context limits a shortcut to the card that
        // holds the focus; with window scope the keys would be ambiguous between cards and
        // activated would not fire.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, which = which] { runShortcut(which); });
    }

    if (_context->selection) {
        _context->selection->listen(this, [this](const auto&) {
            if (!_configured) return;
            // The selection holds the ids of all rows, so a card also hears of other rows'
            // changes; false leaves a picker's key alone unless its own id changed.
            refreshPickers(false);
            refreshSummary();
            refreshHeader();
        });
    }
}

GoldLockEntryCard::~GoldLockEntryCard() {
    // Cut first, so that no text change reaches refreshSummary while the card is being taken
    // apart.
    for (const auto& c : _modelConnections) disconnect(c);
    // The fields are bound to the card's focus nodes, which were made first and so would die first:
    // the widgets (details waiting for deletion included) go before them.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

QString GoldLockEntryCard::bondNum() const {
    if (!_model || _index < 0 || _index >= _model->bondNumControllers.size()) return {};
    return _model->bondNumControllers[_index]->text().trimmed();
}

// The selection keeps lists indexed by row. A row past the end of the list counts as having
// nothing picked, so a card can be drawn before the list has grown to the model's length.
std::optional<qint64> GoldLockEntryCard::selectedAccount() const {
    const auto& ids = _context->selection->state()->accountGuideIds;
    return _index >= 0 && _index < ids.size() ? ids[_index] : std::nullopt;
}

std::optional<qint64> GoldLockEntryCard::selectedItem() const {
    const auto& ids = _context->selection->state()->itemCardIds;
    return _index >= 0 && _index < ids.size() ? ids[_index] : std::nullopt;
}

TaskeerType GoldLockEntryCard::kind() const {
    const auto& kinds = _context->selection->state()->taskeerTypes;
    return _index >= 0 && _index < kinds.size() && kinds[_index] ? *kinds[_index] : TaskeerType::sell;
}

// The selection carries numeric ids and the reference data textual ones, so 42 is looked up as
// "42". An unknown id, or missing reference data, gives no name, and the summary then leaves the
// chip out.
std::optional<QString> GoldLockEntryCard::findAccountName(std::optional<qint64> id) const {
    if (!id || !_context->init) return std::nullopt;
    const QString key = QString::number(*id);
    for (const AccountGuide& account : _context->init->accountGuides)
        if (account.id == key) return account.nameAOriginal;
    return std::nullopt;
}

std::optional<QString> GoldLockEntryCard::findItemName(std::optional<qint64> id) const {
    if (!id || !_context->init) return std::nullopt;
    const QString key = QString::number(*id);
    for (const ItemCard& item : _context->init->itemCards)
        if (item.id == key) return item.nameAOriginal;
    return std::nullopt;
}

// A card starts closed when its lock is in View mode, read-only and numbered, all three together.
// A row without a number therefore opens, and so does a numbered lock in Edit mode.
bool GoldLockEntryCard::shouldStartExpanded() const {
    return !(_mode == InvoiceMode::View && _readOnly && !bondNum().isEmpty());
}

// Points the card at a row. It is called again for kept cards, so it handles a first call, a
// change of mode and a move to another row. The details are thrown away when the model or index
// differs; otherwise the fields are kept and refreshMode adapts them.
void GoldLockEntryCard::configure(int index, const GoldLockInvoiceDataPtr& model, bool readOnly, InvoiceMode mode,
                                  const GoldLockRowHandlers& handlers) {
    // Compared before the members are overwritten; afterwards old and new would be equal and the
    // card would keep the previous row's fields.
    const bool rebind = !_configured || model != _model || index != _index;
    const bool first = !_configured;
    _index = index;
    _model = model;
    _readOnly = readOnly;
    _mode = mode;
    _handlers = handlers;
    _configured = true;
    if (rebind) {
        for (const auto& c : _modelConnections) disconnect(c);
        _modelConnections.clear();
        if (_model && _index < _model->rowCount()) {
            // These two controllers feed chips; the account and item chips follow the selection
            // listener. The connections are kept so that the next rebind can cut them, or the card
            // would go on reacting to its old row.
            for (const TextControllerPtr& c : {_model->quantityControllers[_index], _model->totalPriceControllers[_index]})
                _modelConnections << connect(c.get(), &TextController::textChanged, this, [this] { refreshSummary(); });
        }
        // The fields are tied to the old row's controllers and cannot be reused.
        dropDetails();
    }
    // Later calls open a card whose row needs the form, as when View turns into Edit, but do not
    // close one, so a stored lock the user opened stays open through refreshes.
    if (first) {
        _expanded = shouldStartExpanded();
    } else if (shouldStartExpanded() && !_expanded) {
        _expanded = true;
    }
    // Fields are made at the first opening, so the closed cards of a long list do without them.
    if (_expanded && !_details) buildDetails();
    if (_details) {
        _details->setVisible(_expanded);
        refreshMode();
    }
    refreshHeader();
    refreshSummary();
    const QColor border = mode == InvoiceMode::Delete ? withAlpha(kRed, 0.32)
                          : mode == InvoiceMode::View ? AppColors::divider
                                                      : withAlpha(kCardBlue, 0.22);
    setStyleSheet(QStringLiteral("#goldLockEntryCard { background: white; border: 1px solid %1; border-radius: 14px; }")
                      .arg(border.name(QColor::HexArgb)));
}

// Closing hides the details and keeps them for the next opening. Header and summary are refreshed
// both ways, since the chevron flips and the chips belong to the closed card.
void GoldLockEntryCard::setExpanded(bool expanded) {
    if (expanded == _expanded) return;
    _expanded = expanded;
    if (_expanded && !_details) buildDetails();
    if (_details) _details->setVisible(_expanded);
    refreshHeader();
    refreshSummary();
}

QString GoldLockEntryCard::title() const { return _title->text(); }

// isVisible is also false while the window itself is not shown, so the flag is asked too: a closed
// card in a hidden window still reports its chips.
QStringList GoldLockEntryCard::summaryChips() const {
    QStringList out;
    if (!_summary->isVisible() && _expanded) return out;
    for (QLabel* label : _summary->findChildren<QLabel*>(QStringLiteral("summaryChipText")))
        out << label->property("fullText").toString();
    return out;
}

QStringList GoldLockEntryCard::badges() const {
    QStringList out;
    if (!_badges) return out;
    for (QLabel* label : _badges->findChildren<QLabel*>(QStringLiteral("metaBadgeValue"))) out << label->text();
    return out;
}

void GoldLockEntryCard::refreshHeader() {
    const QString number = bondNum();
    _title->setText(number.isEmpty() ? tx("goldlock.new_taskeer") : tx("goldlock.taskeer_with_number", {{"number", number}}));
    const TaskeerType k = kind();
    const QColor color = k == TaskeerType::sell ? kCardOrange : kCardBlue;
    _kindPill->setText(taskeer::label(k));
    _kindPill->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 2px 10px;")
                                 .arg(color.name(), withAlpha(color, 0.12).name(QColor::HexArgb)));
    const bool quick = !number.isEmpty() && _mode == InvoiceMode::View;
    _printIcon->setVisible(quick);
    _shareIcon->setVisible(quick);
    _chevron->setIcon(MaterialIcons::icon(_expanded ? "expand_less" : "expand_more", kGrey));
    _chevron->setToolTip(tx(_expanded ? "goldlock.hide_details" : "goldlock.show_details"));
}

void GoldLockEntryCard::refreshSummary() {
    // Rebuilt from scratch: at most four chips.
    auto* fresh = new FlowRow(this);
    fresh->setObjectName(QStringLiteral("cardSummary"));
    _layout->replaceWidget(_summary, fresh);
    delete _summary;
    _summary = fresh;
    // An open card shows these values in its fields, so its chip row stays empty and hidden. The
    // row test covers a model that has become shorter since configure.
    if (_expanded || !_model || _index >= _model->rowCount()) {
        _summary->hide();
        return;
    }
    if (auto name = findAccountName(selectedAccount())) fresh->add(summaryChip("person", *name, fresh));
    if (auto name = findItemName(selectedItem())) fresh->add(summaryChip("inventory_2", *name, fresh));
    const QString quantity = _model->quantityControllers[_index]->text().trimmed();
    if (!quantity.isEmpty()) fresh->add(summaryChip("scale", quantity, fresh));
    const QString total = _model->totalPriceControllers[_index]->text().trimmed();
    if (!total.isEmpty()) fresh->add(summaryChip("payments", total, fresh));
    // Hidden when empty, or the card's layout would keep spacing around a blank strip.
    _summary->setVisible(!fresh->isEmpty());
}

// Fills the grid afresh, two badges to a row: entry i goes to row i / 2 and column i % 2, so the
// fourth (i = 3) lands in row 1, column 1. Needs a valid model and index, which buildDetails
// checks before it makes _badges.
void GoldLockEntryCard::refreshBadges() {
    if (!_badges) return;
    auto* grid = static_cast<QGridLayout*>(_badges->layout());
    // takeAt hands over the layout item but does not delete its widget; a badge left behind would
    // stay visible under the new ones.
    while (QLayoutItem* item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QList<QPair<QString, QString>> entries;
    const QString number = bondNum();
    entries << qMakePair(tx("goldlock.taskeer_number"), number.isEmpty() ? tx("goldlock.new_label") : number);
    // A new lock says which day it goes into (the day the list showed when it was begun), as the
    // list writes the day.
    if (number.isEmpty()) entries << qMakePair(tx("goldlock.taskeer_date"), _model->dateController->text());
    const QString kayed = _model->kayedNumControllers[_index]->text().trimmed();
    if (!kayed.isEmpty()) entries << qMakePair(tx("field.entry_number"), kayed);
    const GoldLock& lock = _model->goldlocks[_index];
    // The item's gold currency: its purity factor (0.75) and its karat (18), each under its own name.
    if (!lock.percentage.isEmpty()) entries << qMakePair(tx("goldlock.purity"), lock.percentage);
    if (!lock.relatedCurrency.isEmpty()) entries << qMakePair(tx("field.caliber"), lock.relatedCurrency);
    for (int i = 0; i < entries.size(); ++i) grid->addWidget(metaBadge(entries[i].first, entries[i].second, _badges), i / 2, i % 2);
}

// Makes the form for the card's row. Without a valid row it returns with _details still null,
// which configure and setExpanded test for before using it.
void GoldLockEntryCard::buildDetails() {
    if (!_model || _index < 0 || _index >= _model->rowCount()) return;
    _details = new QWidget(this);
    _details->setObjectName(QStringLiteral("cardDetails"));
    auto* layout = new QVBoxLayout(_details);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(14);

    _badges = new QWidget(_details);
    _badges->setObjectName(QStringLiteral("cardBadges"));
    auto* grid = new QGridLayout(_badges);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(_badges);
    refreshBadges();

    auto* pickers = new QWidget(_details);
    _pickersLayout = new QBoxLayout(QBoxLayout::LeftToRight, pickers);
    _pickersLayout->setContentsMargins(0, 0, 0, 0);
    auto makePicker = [&](DropdownModel* model, const QString& name, const QString& labelKey) {
        auto* box = new QWidget(pickers);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(4);
        QLabel* label = field_rows::caption(tx(labelKey), box, -1);
        label->setObjectName(QStringLiteral("pickerLabel"));
        auto* picker = new SearchableDropdown(model, box);
        picker->setObjectName(name);
        picker->setHint(tx(labelKey));
        // Popup rows: the name in bold at the start, the code in grey at the end.
        picker->setItemDelegate(new TwoTextDelegate([](const QModelIndex& i) { return i.data().toString(); },
                                                    [](const QModelIndex& i) { return i.data(DropdownModel::ValueRole).toString(); },
                                                    picker));
        boxLayout->addWidget(label);
        boxLayout->addWidget(picker);
        _pickersLayout->addWidget(box, 1);
        return picker;
    };
    _accountPicker = makePicker(_context->accounts, QStringLiteral("accountPicker"), QStringLiteral("field.account_name"));
    _itemPicker = makePicker(_context->items, QStringLiteral("itemPicker"), QStringLiteral("field.item_name"));
    // Orders 0.2 and 0.4 put the pickers ahead of the statement, whose order is 1.
    _accountPicker->setProperty(FocusTraversalGroup::kOrderProperty, focusOrder(0.2));
    _itemPicker->setProperty(FocusTraversalGroup::kOrderProperty, focusOrder(0.4));
    // A pick goes to the selection cubit alone; the listener set up in the constructor then brings
    // pickers, chips and header up to date. _index is read at the moment of the pick, so it names
    // the card's present row.
    connect(_accountPicker, &SearchableDropdown::picked, this, [this](const QString& key) {
        _context->selection->updateAccountGuideIds(_index, key.toLongLong());
        // After the popup has given the focus back to this picker.
        QTimer::singleShot(0, this, [this] {
            // A rebind may drop the details before this turn comes; dropDetails then leaves the
            // pointer null.
            if (_itemPicker) _itemPicker->setFocus(Qt::OtherFocusReason);
        });
    });
    connect(_accountPicker, &SearchableDropdown::cleared, this,
            [this] { _context->selection->updateAccountGuideIds(_index, std::nullopt); });
    connect(_itemPicker, &SearchableDropdown::picked, this, [this](const QString& key) {
        _context->selection->updateItemCardIds(_index, key.toLongLong());
        QTimer::singleShot(0, this, [this] {
            if (_statement) _statement->lineEdit()->setFocus(Qt::OtherFocusReason);
        });
    });
    connect(_itemPicker, &SearchableDropdown::cleared, this,
            [this] { _context->selection->updateItemCardIds(_index, std::nullopt); });
    layout->addWidget(pickers);
    placePickers();

    // Builds a field bound to one of the row's controllers. n is its place in the Tab order; the
    // field without n, the total, is read-only in every mode, carries the calculator icon and gets
    // no order.
    auto field = [&](const QString& name, const QString& labelKey, TextControllerPtr controller, FocusNode* node,
                     std::optional<int> n, bool numeric, bool recalculates) {
        CustomFormInputOptions options;
        options.controller = controller.get();
        options.label = tx(labelKey);
        options.readOnly = !n || _readOnly;
        options.focusNode = node;
        if (n) options.focusOrder = focusOrder(*n);
        if (numeric) options.keyboardType = TextInputType::number(false, true);
        if (recalculates) {
            // Quantity, price and premium hand their row to the calculation on a change. The
            // disposed test keeps a late signal away from a model that has been closed.
            options.onChanged = [this](const QString&) {
                if (_context->calculation && _model && !_model->isDisposed()) _context->calculation->updateTotalPrice(*_model, _index);
            };
        }
        if (!n) options.prefixIcon = MaterialIcons::label(QStringLiteral("calculate"), 18, AppColors::textMuted);
        auto* input = new CustomFormInput(options, _details);
        input->setObjectName(name);
        return input;
    };
    _statement = field("statementField", "field.statement_optional", _model->statementControllers[_index],
                       _statementFocusNode, 1, false, false);
    layout->addWidget(_statement);
    auto pair = [&](QWidget* a, QWidget* b) {
        auto* row = new QWidget(_details);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(10);
        rowLayout->addWidget(a, 1);
        rowLayout->addWidget(b, 1);
        layout->addWidget(row);
    };
    _quantity = field("quantityField", "field.quantity_weight", _model->quantityControllers[_index], _quantityFocusNode, 2,
                      true, true);
    _price = field("priceField", "field.price", _model->stockPriceControllers[_index], _stockPriceFocusNode, 3, true, true);
    pair(_quantity, _price);
    _premium = field("premiumField", "field.premium", _model->premiumControllers[_index], _premiumFocusNode, 4, true, true);
    _total = field("totalField", "field.total", _model->totalPriceControllers[_index], nullptr, std::nullopt, true, false);
    // A tinted box: the field paints its box in its Base colour; the editor inside lets it show.
    QPalette tinted = _total->palette();
    tinted.setColor(QPalette::Base, AppColors::surfaceMuted);
    _total->setPalette(tinted);
    _total->lineEdit()->setStyleSheet(QStringLiteral("background: transparent;"));
    pair(_premium, _total);

    _layout->addWidget(_details);
    // The pickers are new. Clearing the remembered ids and forcing the refresh hands them the
    // row's selection even when it equals what the dropped pickers showed.
    _shownAccount.reset();
    _shownItem.reset();
    refreshPickers(true);
    refreshMode();
}

// Lets the form go while the card stays. The pointers are cleared at once although the widgets die
// later, because the refresh methods read null as having no details. deleteLater keeps the form
// alive if the call began with a click on one of its buttons.
void GoldLockEntryCard::dropDetails() {
    if (!_details) return;
    _details->hide();
    _details->deleteLater();
    _details = nullptr;
    _badges = nullptr;
    _pickersLayout = nullptr;
    _accountPicker = _itemPicker = nullptr;
    _statement = _quantity = _price = _premium = _total = nullptr;
    _options = nullptr;
}

// Brings the pickers in line with the selection. The remembered ids spare a picker a repeated
// setCurrentKey: when the item changes from 7 to 9, the item picker gets "9" and the account
// picker's key is left alone. Nothing picked is passed as an empty key.
void GoldLockEntryCard::refreshPickers(bool force) {
    if (!_accountPicker) return;
    const auto account = selectedAccount();
    const auto item = selectedItem();
    // Each picker follows only its own row's id.
    if (force || account != _shownAccount) {
        _accountPicker->setCurrentKey(account ? QString::number(*account) : QString());
        _shownAccount = account;
    }
    if (force || item != _shownItem) {
        _itemPicker->setCurrentKey(item ? QString::number(*item) : QString());
        _shownItem = item;
    }
    _accountPicker->setClearable(!_readOnly && account.has_value());
    _itemPicker->setClearable(!_readOnly && item.has_value());
}

// Adapts the existing form to a new mode or read-only flag without building the fields again. The
// total is not in the list below, since it was made read-only and stays so.
void GoldLockEntryCard::refreshMode() {
    if (!_details) return;
    for (CustomFormInput* input : {_statement, _quantity, _price, _premium}) input->setReadOnly(_readOnly);
    // Editable pickers are stops of the Tab order before the statement; read-only ones are passed over.
    for (SearchableDropdown* picker : {_accountPicker, _itemPicker}) {
        picker->setReadOnly(_readOnly);
        picker->setFocusPolicy(_readOnly ? Qt::NoFocus : Qt::StrongFocus);
    }
    refreshPickers(false);
    refreshBadges();
    rebuildOptions();
}

// GoldLockRowOptions chooses its buttons in its constructor, so a new mode needs a new widget. The
// old one is deleted later, since one of its buttons may have sent the click that led here.
void GoldLockEntryCard::rebuildOptions() {
    auto* layout = static_cast<QVBoxLayout*>(_details->layout());
    if (_options) {
        layout->removeWidget(_options);
        _options->deleteLater();
    }
    // Ties a handler to this card: the handler is copied for this set of buttons, while _index is
    // read at the click. An empty handler leaves the button without effect.
    auto bind = [this](const std::function<void(int)>& handler) {
        return [this, handler] {
            if (handler) handler(_index);
        };
    };
    _options = new GoldLockRowOptions(_mode, bind(_handlers.edit), bind(_handlers.remove), bind(_handlers.confirmRemove),
                                      bind(_handlers.saveEdit), bind(_handlers.saveNew), bind(_handlers.cancel), _details);
    // The row's buttons follow its premium in the Tab order.
    const QList<QPushButton*> buttons = _options->buttons();
    // The premium has order 4, so the buttons take 5 and 6.
    for (int i = 0; i < buttons.size(); ++i) buttons[i]->setProperty(FocusTraversalGroup::kOrderProperty, focusOrder(5 + i));
    layout->addWidget(_options);
}

// The keys press the form's buttons, so a closed card ignores them. Outside View the first button
// is save, create or the delete confirmation, and the save key presses whichever is there; in View
// the first is edit and the second delete.
void GoldLockEntryCard::runShortcut(const QString& which) {
    if (!_expanded || !_options) return;
    const bool view = _mode == InvoiceMode::View;
    if (which == QLatin1String("save") && !view) _options->runFirst();
    else if (which == QLatin1String("edit") && view) _options->runFirst();
    else if (which == QLatin1String("delete") && view && _options->buttons().size() > 1) _options->buttons()[1]->click();
}

bool GoldLockEntryCard::pickersSideBySide() const {
    return _pickersLayout && _pickersLayout->direction() != QBoxLayout::TopToBottom;
}

// Puts the pickers side by side or one above the other by the room inside the card: a contents
// width of 500 less the two margins of 14 leaves 472 to compare with kSideBySideWidth. Called when
// the pickers are built and after each resize.
void GoldLockEntryCard::placePickers() {
    if (!_pickersLayout) return;
    const int available = contentsRect().width() - _layout->contentsMargins().left() - _layout->contentsMargins().right();
    const bool side = available >= kSideBySideWidth;
    _pickersLayout->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    _pickersLayout->setSpacing(side ? 10 : 14);
}

void GoldLockEntryCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placePickers();
}

// ---- Section ----

QString GoldLockContentBuilder::keyOf(const GoldLock& lock, int row) {
    // Names a row so that refresh can find its card. A stored lock keeps its card wherever it
    // moves, as id 15 gives goldlock-15 at any position; a draft has only its position, so row 0
    // gives goldlock-draft-0. When a draft gets an id its key changes and a new card is made.
    return lock.id.isEmpty() ? QStringLiteral("goldlock-draft-%1").arg(row) : QStringLiteral("goldlock-") + lock.id;
}

GoldLockContentBuilder::GoldLockContentBuilder(GoldLockSettingCubit* settings, GoldLockSelectionCubit* selection,
                                               GoldLockRowCubit* rows, GoldlockCalculationCubit* calculation,
                                               GoldLockRowHandlers handlers, QWidget* parent)
    : QWidget(parent), _rows(rows), _handlers(std::move(handlers)) {
    setObjectName(QStringLiteral("goldLockContent"));
    _accounts = new DropdownModel(this);
    _items = new DropdownModel(this);
    // Cards hold a pointer to _context, so what is set in it later, such as the reference data,
    // reaches cards already made.
    _context.selection = selection;
    _context.calculation = calculation;
    _context.settings = settings;
    _context.accounts = _accounts;
    _context.items = _items;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _count = plainLabel(QStringLiteral("0"), this);
    _count->setObjectName(QStringLiteral("locksCount"));
    _count->setAlignment(Qt::AlignCenter);
    _count->setMinimumWidth(28);
    _count->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 10px; padding: 2px 8px;")
                              .arg(kCardBlue.name()));
    _list = new QWidget(this);
    _list->setObjectName(QStringLiteral("locksList"));
    _listLayout = new QVBoxLayout(_list);
    _listLayout->setContentsMargins(0, 0, 0, 0);
    _listLayout->setSpacing(12);
    // The callback does not open the section itself: it writes the flag to the settings cubit,
    // whose listener below calls setExpanded, so the section follows the stored flag. Without a
    // settings cubit the section stays open.
    _section = new SectionCard(tx(QStringLiteral("goldlock.content_title")), QStringLiteral("list"), kCardBlue, expandedFlag(),
                               [this] {
                                   if (_context.settings)
                                       _context.settings->setExpanded(GoldLockSettingCubit::keyInvoiceContent, !expandedFlag());
                               },
                               {_list}, _count, this);
    _section->setObjectName(QStringLiteral("locksSection"));
    layout->addWidget(_section);
    if (settings) settings->listen(this, [this](const auto&) { _section->setExpanded(expandedFlag()); });
    // refresh asks _modeOf again for each row, so a change in the row cubit reaches the cards this
    // way.
    if (_rows) _rows->listen(this, [this](const auto&) { refresh(); });
    auto* texts = new Retranslator(this);
    texts->add([this] { _section->setTitle(tx(QStringLiteral("goldlock.content_title"))); });
    connect(&Localization::instance(), &Localization::localeChanged, this, &GoldLockContentBuilder::rebuildCards);
}

void GoldLockContentBuilder::rebuildCards() {
    // The cards are made again in the new language; the values live in the model, and the cards
    // that were open open again.
    QSet<QString> open;
    for (GoldLockEntryCard* card : std::as_const(_order)) {
        if (card->isExpanded()) open.insert(card->property("lockKey").toString());
        card->hide();
        card->deleteLater();
    }
    // Emptied before refresh, which would otherwise take the old cards from _cards although they
    // are already due for deletion.
    _cards.clear();
    _order.clear();
    refresh();
    for (GoldLockEntryCard* card : std::as_const(_order))
        if (open.contains(card->property("lockKey").toString())) card->setExpanded(true);
}

bool GoldLockContentBuilder::expandedFlag() const {
    return _context.settings ? _context.settings->isExpanded(GoldLockSettingCubit::keyInvoiceContent) : true;
}

void GoldLockContentBuilder::setReferenceData(const InitGoldLockInvoiceData* init) {
    // Kept as a pointer, so the data must outlive its use by the cards. Null empties both pickers
    // and leaves the name lookups without a result. The cards are not refreshed here, so call this
    // before setData if closed cards are to show names.
    _context.init = init;
    QList<DropdownItem> accounts, items;
    if (init) {
        for (const AccountGuide& a : init->accountGuides)
            accounts << DropdownItem{a.id, a.nameAOriginal, {a.nameAOriginal, a.totalCode}, a.totalCode, {}};
        for (const ItemCard& i : init->itemCards)
            items << DropdownItem{i.id, i.nameAOriginal, {i.nameAOriginal, i.totalCode}, i.totalCode, {}};
    }
    _accounts->setItems(accounts);
    _items->setItems(items);
}

// modeOf is kept and asked again at each later refresh, so whatever it captures must stay valid
// that long.
void GoldLockContentBuilder::setData(const GoldLockInvoiceDataPtr& model, const QList<bool>& readOnlyRows,
                                     const std::function<InvoiceMode(int)>& modeOf) {
    _model = model;
    _readOnlyRows = readOnlyRows;
    _modeOf = modeOf;
    refresh();
}

// Matches cards to rows: a row takes its card out of _cards by key or gets a new one, so what is
// left there belongs to rows that went. If locks 15 and 16 become 16 and a draft, card 16 moves to
// index 0, goldlock-draft-1 is made and card 15 goes. A missing or disposed model counts as no
// rows and removes the cards.
void GoldLockContentBuilder::refresh() {
    const int rows = _model && !_model->isDisposed() ? _model->rowCount() : 0;
    _count->setText(QString::number(rows));
    QHash<QString, GoldLockEntryCard*> kept;
    QList<GoldLockEntryCard*> order;
    for (int i = 0; i < rows; ++i) {
        const QString key = keyOf(_model->goldlocks[i], i);
        GoldLockEntryCard* card = _cards.take(key);
        if (!card) {
            card = new GoldLockEntryCard(&_context, _list);
            card->setProperty("lockKey", key);
        }
        // A row beyond the end of the list counts as read-only.
        const bool readOnly = i < _readOnlyRows.size() ? _readOnlyRows[i] : true;
        card->configure(i, _model, readOnly, _modeOf ? _modeOf(i) : InvoiceMode::View, _handlers);
        kept.insert(key, card);
        order << card;
    }
    for (GoldLockEntryCard* gone : std::as_const(_cards)) {
        // Hidden now so the gap closes; the deletion waits for the event loop, since a button on
        // the card may have started this refresh.
        gone->hide();
        gone->deleteLater();
    }
    _cards = kept;
    // Reorder only when the order changed.
    if (order != _order) {
        // Taking the cards out before adding them again gives the layout the new order. The
        // comparison also notices added and removed cards. show() is needed for new ones, since a
        // child made after its parent was shown starts hidden.
        for (GoldLockEntryCard* card : order) _listLayout->removeWidget(card);
        for (GoldLockEntryCard* card : order) {
            _listLayout->addWidget(card);
            card->show();
        }
    }
    _order = order;
}
