/*
 * Shows the calibration rows as painted cards and opens a real input widget only for the cell
 * being edited. The model holds no row data of its own: it reads the form's controllers and karat
 * ids and turns their signals into per-field changes, which the view narrows to the rectangle of
 * that field. One layout function serves painting, hit testing and editor placement, so these
 * three agree on where a field is. The section ties them together: it filters keys, clicks and
 * focus, opens and closes the single editor, and reloads the model when the form's rows change. A
 * typed value goes straight into the form's controller, so closing an editor has nothing to save.
 */
#include "widgets/calibration/calibration_rows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

#include "business_logic/calibration/calibration_form.h"
#include "core/number_format.h"
#include "platform/localization.h"
#include "widgets/calibration/dashed_add_button.h"
#include "widgets/dialog/overlay_layers.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/form/focus_node.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/text_direction.h"
#include "widgets/theme/theme.h"

// Kept in step with CalibrationFormView::rowOrder: row x 10 + 1000 + the field's offset.
namespace {
// Row 2 with offset 3 gives 2 x 10 + 1000 + 3 = 1023, and row 3 starts at 1030. Offsets must stay
// below 10, or the fields of neighbouring rows would mix in the focus sequence.
double rowOrder(int row, double offset) { return row * 10 + 1000 + offset; }

// Key_Return is the main key and Key_Enter the one on the number pad; both count.
bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }
bool hasCtrlOnly(const QKeyEvent* key) {
    // Shift and the keypad flag are not in the mask, so they do not matter here, while Alt or Meta
    // together with Ctrl makes the test fail.
    return (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == Qt::ControlModifier;
}
QString karatKeyOf(const std::optional<qint64>& id) { return id ? QString::number(*id) : QString(); }
}  // namespace

// ---- fields --------------------------------------------------------------------------------------

namespace calibration_fields {

// Painted captions and open editors both take their text from here, so a field keeps its label
// when its editor appears over it.
QString labelKey(CalibrationField field) {
    switch (field) {
    case CalibrationField::OriginalKarat: return QStringLiteral("calibration.original_carat");
    case CalibrationField::Weight: return QStringLiteral("calibration.weight");
    case CalibrationField::NewKarat: return QStringLiteral("calibration.new_carat");
    case CalibrationField::NewWeight: return QStringLiteral("calibration.new_weight");
    case CalibrationField::Fees: return QStringLiteral("calibration.fees");
    case CalibrationField::Vat: return QStringLiteral("calibration.vat_pct");
    case CalibrationField::TotalBeforeVat: return QStringLiteral("calibration.total_before_vat");
    case CalibrationField::VatValue: return QStringLiteral("calibration.tax_value");
    case CalibrationField::TotalWithVat: return QStringLiteral("calibration.total_with_vat");
    }
    return {};
}

// These names go on the editors. CalibrationFormView compares them with the names of fields held
// by a layer to find the cell it has to reopen after a rebuild.
QString objectName(CalibrationField field) {
    switch (field) {
    case CalibrationField::OriginalKarat: return QStringLiteral("originalKaratPicker");
    case CalibrationField::Weight: return QStringLiteral("weightField");
    case CalibrationField::NewKarat: return QStringLiteral("newKaratPicker");
    case CalibrationField::NewWeight: return QStringLiteral("newWeightField");
    case CalibrationField::Fees: return QStringLiteral("feesField");
    case CalibrationField::Vat: return QStringLiteral("vatField");
    case CalibrationField::TotalBeforeVat: return QStringLiteral("totalBeforeVatField");
    case CalibrationField::VatValue: return QStringLiteral("vatValueField");
    case CalibrationField::TotalWithVat: return QStringLiteral("totalWithVatField");
    }
    return {};
}

bool isKarat(CalibrationField field) {
    return field == CalibrationField::OriginalKarat || field == CalibrationField::NewKarat;
}

// These three take keyboard input. Together with the two karats they are the fields that can be
// edited; the other four display computed figures and are refused by _open.
bool isTyped(CalibrationField field) {
    return field == CalibrationField::Weight || field == CalibrationField::Fees || field == CalibrationField::Vat;
}

// The halves slot the karats between the typed fields, so a row is walked as original karat 0.5,
// weight 1, new karat 1.5, fees 2, VAT 3. The computed fields share 3.5, which is not used as a
// stop.
double focusOffset(CalibrationField field) {
    switch (field) {
    case CalibrationField::OriginalKarat: return 0.5;
    case CalibrationField::Weight: return 1;
    case CalibrationField::NewKarat: return 1.5;
    case CalibrationField::Fees: return 2;
    case CalibrationField::Vat: return 3;
    default: return 3.5;
    }
}

}  // namespace calibration_fields

using namespace calibration_fields;

// ---- model ---------------------------------------------------------------------------------------

CalibrationRowsModel::CalibrationRowsModel(CalibrationForm& form, QObject* parent)
    : QAbstractListModel(parent), _form(form) {
    // Karats have no text controller whose signal could be followed, so the form's own signal
    // stands in. A row outside the present range is ignored. Both karat roles are reported,
    // because the signal does not say which one changed.
    connect(&_form, &CalibrationForm::karatChanged, this, [this](int row) {
        if (row < 0 || row >= rowCount()) return;
        emit dataChanged(index(row), index(row),
                         {roleOf(CalibrationField::OriginalKarat), roleOf(CalibrationField::NewKarat)});
    });
    reload();
}

void CalibrationRowsModel::reload() {
    // The reset encloses the whole exchange, so attached views drop their indexes and read the
    // rows again when it ends.
    beginResetModel();
    _disconnectControllers();
    _karatNames.clear();
    for (const auto& karat : _form.karatChoices()) _karatNames.insert(karat.id, karat.name);
    _connectControllers();
    endResetModel();
}

void CalibrationRowsModel::_disconnectControllers() {
    // Each connection carries a fixed row number. After a row is removed the later rows move up by
    // one, so old connections would report changes for the wrong card.
    for (const auto& c : _connections) disconnect(c);
    _connections.clear();
}

void CalibrationRowsModel::_connectControllers() {
    // The seven fields that are backed by text controllers; the two karats are covered by
    // karatChanged.
    const CalibrationField fields[] = {CalibrationField::Weight,         CalibrationField::NewWeight,
                                       CalibrationField::Fees,           CalibrationField::Vat,
                                       CalibrationField::TotalBeforeVat, CalibrationField::VatValue,
                                       CalibrationField::TotalWithVat};
    const int rows = rowCount();
    // Three rows need at most 3 x 7 = 21 connections.
    _connections.reserve(rows * int(std::size(fields)));
    for (int row = 0; row < rows; ++row) {
        for (CalibrationField field : fields) {
            // A field without a controller is skipped. Row and field are copied into the handler,
            // so it depends on no loop variable.
            if (TextController* c = controller(row, field))
                _connections << connect(c, &TextController::textChanged, this, [this, row, field] { _fieldChanged(row, field); });
        }
    }
}

// The role names the field that changed, which lets CalibrationRowsView::dataChanged repaint just
// that part of the card.
void CalibrationRowsModel::_fieldChanged(int row, CalibrationField field) {
    // Only the card of the row is repainted.
    emit dataChanged(index(row), index(row), {roleOf(field)});
}

// The pointer is borrowed: the form's lists own the controllers. Null is returned for a karat, for
// a row out of range and for a list that has no entry for the row.
TextController* CalibrationRowsModel::controller(int row, CalibrationField field) const {
    if (row < 0 || row >= rowCount()) return nullptr;
    const CalibrationForm::ControllerList* list = nullptr;
    switch (field) {
    case CalibrationField::Weight: list = &_form.weightControllers; break;
    case CalibrationField::NewWeight: list = &_form.newWeightControllers; break;
    case CalibrationField::Fees: list = &_form.feesControllers; break;
    case CalibrationField::Vat: list = &_form.vatControllers; break;
    case CalibrationField::TotalBeforeVat: list = &_form.totalBeforeVatControllers; break;
    case CalibrationField::VatValue: list = &_form.vatValueControllers; break;
    case CalibrationField::TotalWithVat: list = &_form.totalWithVatControllers; break;
    default: return nullptr;
    }
    // The row was checked against the form's row count, but each list has its own length, so that
    // is tested separately before indexing.
    return row < list->size() ? (*list)[row].get() : nullptr;
}

QString CalibrationRowsModel::text(int row, CalibrationField field) const {
    if (row < 0 || row >= rowCount()) return {};
    if (isKarat(field)) {
        // value(row) yields an empty id when the list is too short. An id without a known name
        // gives an empty text, which the delegate paints as the field's hint.
        const auto& id = (field == CalibrationField::OriginalKarat ? _form.defCurrencyIds : _form.newCurrencyIds).value(row);
        return id ? _karatNames.value(*id) : QString();
    }
    const TextController* c = controller(row, field);
    return c ? c->text() : QString();
}

// The rows form a flat list, so a valid parent has no children.
int CalibrationRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : _form.rowCount(); }

QVariant CalibrationRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // The badge counts from 1, so model row 0 is shown as "1".
    if (role == Qt::DisplayRole) return QString::number(index.row() + 1);
    // Undoes roleOf: FieldRole itself is field 0. Roles outside the range of fields, among them
    // Qt's own, fall through to an empty value.
    const int field = role - FieldRole;
    if (field >= 0 && field < kCount) return text(index.row(), CalibrationField(field));
    return {};
}

// ---- delegate ------------------------------------------------------------------------------------

CalibrationRowDelegate::CalibrationRowDelegate(EditorFactory factory, QObject* parent)
    : QStyledItemDelegate(parent), _factory(std::move(factory)) {}

namespace {
using F = CalibrationField;
QFont labelFont() { return Theme::font(Theme::kBaseFontPointSize * 0.85); }
// A field's box starts half a label below its top: the label sits in a notch of the outline, and a
// karat's box lines up with the number fields beside it.
int boxTop() { return QFontMetrics(labelFont()).height() / 2; }
// The lines of a card: wide, four fields a line; narrow, pairs. The total with VAT goes across.
QList<QList<F>> linesOf(bool wide) {
    // cardHeight and layoutFor both read this table. Moving a karat to another line also means
    // adjusting the caption count in cardHeight.
    if (wide)
        return {{F::OriginalKarat, F::Weight, F::NewKarat, F::NewWeight},
                {F::Fees, F::Vat, F::TotalBeforeVat, F::VatValue},
                {F::TotalWithVat}};
    return {{F::OriginalKarat, F::Weight}, {F::NewKarat, F::NewWeight}, {F::Fees, F::Vat},
            {F::TotalBeforeVat, F::VatValue}, {F::TotalWithVat}};
}
}  // namespace

int CalibrationRowDelegate::cardHeight() const {
    const int lines = int(linesOf(_wide).size());
    // Lines holding a karat picker carry its caption above.
    const int captions = _wide ? 1 : 2;
    // The sum must equal what layoutFor uses. One spacing per line is right although the last line
    // has none below it, because the heading has one below it: with five lines there are five
    // gaps.
    return 2 * kPadding + kHeadingHeight + lines * (kFieldHeight + kSpacing) + captions * kCaptionHeight;
}

CalibrationRowDelegate::Layout CalibrationRowDelegate::layoutFor(const QRect& rect, Qt::LayoutDirection direction) const {
    Layout layout;
    const QRect inner = rect.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    // Positions are worked out from left to right and then mirrored inside the inner area for a
    // right-to-left layout, so the arithmetic below needs no second version.
    const auto place = [&](const QRect& logical) { return QStyle::visualRect(direction, inner, logical); };
    layout.badge = place(QRect(inner.left(), inner.top(), kHeadingHeight, kHeadingHeight));
    if (_deletable)
        layout.deleteButton = place(QRect(inner.right() - kDeleteSize + 1, inner.top() + (kHeadingHeight - kDeleteSize) / 2,
                                          kDeleteSize, kDeleteSize));
    int y = inner.top() + kHeadingHeight + kSpacing;
    for (const QList<F>& line : linesOf(_wide)) {
        bool hasKarat = false;
        for (F f : line) hasKarat = hasKarat || isKarat(f);
        // A caption above a karat pushes the whole line down, so the number field next to it stays
        // level with the picker.
        const int top = y + (hasKarat ? kCaptionHeight : 0);
        const int n = int(line.size());
        const int w = (inner.width() - (n - 1) * kSpacing) / n;
        for (int i = 0; i < n; ++i) {
            // The last field takes what the division leaves over. With an inner width of 303, four
            // fields and a spacing of 10, w is 273 / 4 = 68 and the last field gets 303 - 3 x 78 =
            // 69, so the line ends at the edge.
            const int width = i == n - 1 ? inner.width() - i * (w + kSpacing) : w;
            const QRect logical(inner.left() + i * (w + kSpacing), top, width, kFieldHeight);
            layout.fields << qMakePair(line[i], place(logical));
        }
        y = top + kFieldHeight + kSpacing;
    }
    return layout;
}

int CalibrationRowDelegate::hit(const QRect& rect, Qt::LayoutDirection direction, const QPoint& pos) const {
    const Layout layout = layoutFor(rect, direction);
    // The result is -2 for the delete button, -1 for an empty spot and otherwise the number of the
    // field. Callers therefore have to test for -2 before treating negative values as a miss.
    if (!layout.deleteButton.isEmpty() && layout.deleteButton.contains(pos)) return -2;
    for (const auto& [field, r] : layout.fields) {
        // A karat's caption belongs to its picker.
        const QRect area = isKarat(field) ? r.adjusted(0, -kCaptionHeight, 0, 0) : r;
        if (area.contains(pos)) return int(field);
    }
    return -1;
}

QSize CalibrationRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // The card fills the viewport less a gap on both sides. Without an item view 300 is assumed,
    // and 120 is the lower bound while the viewport is still very narrow.
    const int width = view ? view->viewport()->width() - 2 * CalibrationRowsView::kGap : 300;
    return {std::max(120, width), cardHeight()};
}

void CalibrationRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Pens, brushes, fonts and the layout direction are changed below; the restore at the end
    // keeps them from leaking into the next card.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const Layout layout = layoutFor(option.rect, option.direction);
    const auto* view = qobject_cast<const CalibrationRowsView*>(option.widget);
    const QRegion region = view ? view->paintRegion() : QRegion();
    // An empty region means that the view gave no limits, and then everything is drawn. Otherwise
    // parts outside the region are skipped, so a keystroke does not lay out the text of the entire
    // card.
    const auto painted = [&](const QRect& r) { return region.isEmpty() || region.intersects(r); };
    QPainterPath card;
    // The half pixel puts the centre of the one pixel pen in the middle of a pixel, which keeps
    // the straight edges sharp.
    card.addRoundedRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter->fillPath(card, AppColors::surfaceMuted);
    painter->setPen(QPen(AppColors::divider, 1));
    painter->drawPath(card);
    // The row number in a round badge.
    if (painted(layout.badge)) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(AppColors::warning);
        painter->drawEllipse(QRectF(layout.badge).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->setPen(Qt::white);
        painter->setFont(Theme::font(Theme::kBaseFontPointSize - 1, true));
        painter->drawText(layout.badge, Qt::AlignCenter, index.data().toString());
    }
    if (!layout.deleteButton.isEmpty() && painted(layout.deleteButton)) {
        // Drawn once (kept to the end of the program, as the icon font is).
        static const QPixmap& icon = *new QPixmap(MaterialIcons::pixmap(QStringLiteral("delete"), 20, AppColors::danger));
        // The size is in logical pixels, so the icon keeps its place and size on a high-resolution
        // screen, where the pixmap has more pixels.
        const QSize size = icon.deviceIndependentSize().toSize();
        painter->drawPixmap(QRect(layout.deleteButton.center() - QPoint(size.width() / 2, size.height() / 2), size), icon);
    }

    // The global qualifier is needed because the local variable hides the function of the same
    // name.
    const QFont labelFont = ::labelFont();
    const QFont valueFont = Theme::font();
    const QFontMetrics labelMetrics(labelFont);
    const QFontMetrics valueMetrics(valueFont);
    for (const auto& [field, r] : layout.fields) {
        // A karat is tested together with its caption, the same area that the view marks for
        // update when the karat changes.
        if (!painted(isKarat(field) ? r.adjusted(0, -kCaptionHeight, 0, 0) : r)) continue;
        const QString value = index.data(CalibrationRowsModel::roleOf(field)).toString();
        if (isKarat(field)) {
            // The caption above, then a picker's box with its choice (or hint) and its arrow.
            painter->setFont(labelFont);
            painter->setPen(AppColors::textMuted);
            const QRect caption(r.left(), r.top() - kCaptionHeight, r.width(), kCaptionHeight - 2);
            painter->drawText(caption, int(Qt::AlignVCenter | Qt::AlignLeading),
                              labelMetrics.elidedText(tx(labelKey(field)), Qt::ElideRight, r.width()));
            // The box starts below the field's top by the same amount as a number field's outline,
            // and updateEditorGeometry shifts the picker by it too. Changing it in one place would
            // make the picture jump when the editor opens.
            const QRectF box = QRectF(r).adjusted(0.5, boxTop() + 0.5, -0.5, -0.5);
            painter->setPen(QPen(AppColors::border, 1));
            painter->setBrush(_editable ? AppColors::surface : AppColors::surfaceMuted);
            painter->drawRoundedRect(box, 8, 8);
            const QRect text = box.toRect().adjusted(12, 0, -12, 0);
            // The arrow gets the last 20 pixels of the text area (right - 19 up to right). The
            // choice stops 24 pixels before the end, leaving 4 between the two, and both are
            // mirrored for right-to-left.
            const QRect arrow = QStyle::visualRect(option.direction, text, QRect(text.right() - 19, text.top(), 20, text.height()));
            const QRect shown = QStyle::visualRect(option.direction, text, text.adjusted(0, 0, -24, 0));
            painter->setFont(valueFont);
            painter->setPen(value.isEmpty() ? AppColors::textMuted : AppColors::text);
            // Without a choice the field's label serves as the hint, in the muted colour set
            // above.
            const QString choice = value.isEmpty() ? tx(labelKey(field)) : value;
            painter->drawText(shown, text_direction::drawFlags(choice, Qt::AlignVCenter | Qt::AlignLeading, option.direction),
                              valueMetrics.elidedText(choice, Qt::ElideRight, shown.width()));
            if (_editable) {  // the chevron of every drop-down field; a locked one has none
                painter->setFont(MaterialIcons::font(20));
                painter->setPen(AppColors::textMuted);
                painter->drawText(arrow, Qt::AlignCenter, MaterialIcons::glyph(QStringLiteral("expand_more")));
            }
            continue;
        }
        // A number field: outline, its label in a notch at the start, then the number. A computed
        // figure (and every field of a locked invoice) is filled muted: it cannot be typed into.
        const QRectF box = QRectF(r).adjusted(0.5, labelMetrics.height() / 2.0, -0.5, -0.5);
        // Filled first without a pen and outlined afterwards, because the notch painted later has
        // to cover a piece of the finished outline with the same fill colour.
        painter->setPen(Qt::NoPen);
        const QColor fill = _editable && isTyped(field) ? AppColors::surface : AppColors::surfaceMuted;
        painter->setBrush(fill);
        painter->drawRoundedRect(box, 8, 8);
        painter->setPen(QPen(AppColors::border, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box, 8, 8);
        const QString label = labelMetrics.elidedText(tx(labelKey(field)), Qt::ElideRight, r.width() - 28);
        // The notch starts 8 pixels in and is 8 wider than the label, so the centred text has 4
        // pixels of free space on either side. It takes the label's height, which puts the outline
        // through its middle.
        const QRect notch = QStyle::visualRect(
            option.direction, r, QRect(r.left() + 8, r.top(), labelMetrics.horizontalAdvance(label) + 8, labelMetrics.height()));
        painter->fillRect(notch, fill);
        painter->setFont(labelFont);
        painter->setPen(AppColors::textMuted);
        painter->drawText(notch, Qt::AlignCenter | Qt::TextDontClip, label);
        QRect text = box.toRect().adjusted(12, 2, -12, -2);
        if (field == F::TotalWithVat) {
            const QRect icon = QStyle::visualRect(option.direction, text, QRect(text.left(), text.top(), 20, text.height()));
            static const QPixmap& calculator =
                *new QPixmap(MaterialIcons::pixmap(QStringLiteral("calculate"), 18, AppColors::success));
            painter->drawPixmap(QRect(icon.center() - QPoint(9, 9), QSize(18, 18)), calculator);
            // The icon takes 20 pixels and the figure begins after 26, leaving 6 in between, on
            // whichever side the layout starts.
            text = QStyle::visualRect(option.direction, text, text.adjusted(26, 0, 0, 0));
        }
        // Numbers are laid out left to right in both languages, as the number field shows them.
        painter->setFont(valueFont);
        painter->setPen(AppColors::text);
        // AlignAbsolute keeps the alignment from being mirrored, so the figure stands at the left
        // in both directions. The direction is put back after the text for the fields that follow.
        painter->setLayoutDirection(Qt::LeftToRight);
        painter->drawText(text, int(Qt::AlignVCenter | Qt::AlignAbsolute | Qt::AlignLeft), value);
        painter->setLayoutDirection(option.direction);
    }
    painter->restore();
}

QWidget* CalibrationRowDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    // A model index stands for a whole card, so the view cannot say which field it wants. _open
    // names it in _pending just before asking; without it no editor is made.
    if (!_factory || !_pending) return nullptr;
    QWidget* editor = _factory(index.row(), *_pending, parent);
    // Marks the editor with its field for later: updateEditorGeometry needs it at each new
    // placement, and CalibrationFormView reads it when it has to reopen the cell.
    if (editor) editor->setProperty(kFieldProperty, int(*_pending));
    return editor;
}

void CalibrationRowDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                  const QModelIndex&) const {
    // Read from the editor and not from _pending, which is cleared again once the editor is open,
    // while placement also happens later, for example after a resize.
    const auto field = CalibrationField(editor->property(kFieldProperty).toInt());
    for (const auto& [f, r] : layoutFor(option.rect, option.direction).fields) {
        if (f != field) continue;
        // A picker covers only the painted box, so it moves down by half a label and leaves the
        // painted caption visible. A number input brings its own label and takes the full
        // rectangle.
        editor->setGeometry(isKarat(f) ? r.adjusted(0, boxTop(), 0, 0) : r);
        return;
    }
    editor->setGeometry(QRect());
}

// ---- view ----------------------------------------------------------------------------------------

CalibrationRowsView::CalibrationRowsView(QWidget* parent) : CardListView(parent) {
    setObjectName(QStringLiteral("calibrationRows"));
}

QRect CalibrationRowsView::fieldRect(int row, CalibrationField field) const {
    const auto* delegate = qobject_cast<const CalibrationRowDelegate*>(itemDelegate());
    // Without a model or the row delegate there is no layout to ask, and an empty rectangle is
    // returned. For a karat the rectangle leaves the caption out, so callers add it where they
    // need it.
    if (!model() || !delegate) return {};
    for (const auto& [f, r] : delegate->layoutFor(visualRect(model()->index(row, 0)), layoutDirection()).fields)
        if (f == field) return r;
    return {};
}

void CalibrationRowsView::paintEvent(QPaintEvent* event) {
    // Kept only while the base class paints, for the delegate to query. The exact region is stored
    // because the bounding rectangle of two distant fields would include the fields between them.
    _paintRegion = event->region();
    QListView::paintEvent(event);
    _paintRegion = QRegion();
}

void CalibrationRowsView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                      const QList<int>& roles) {
    QList<CalibrationField> fields;
    // The first role that is not a field ends the loop, leaving fewer fields than roles, and the
    // test below then hands the change to the base class.
    for (int role : roles) {
        const int field = role - CalibrationRowsModel::FieldRole;
        if (field < 0 || field >= calibration_fields::kCount) break;
        fields << CalibrationField(field);
    }
    // The narrow repaint works for one valid row with nothing but field roles. An empty role list
    // means that anything may have changed, so it takes the general path as well.
    if (topLeft != bottomRight || !topLeft.isValid() || roles.isEmpty() || fields.size() != roles.size()) {
        QListView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // A hidden view is painted in full when it is shown, so nothing has to be marked now.
    if (!isVisible()) return;
    // An index has at most one editor. It is asked for here because a field it covers completely
    // would be repainted underneath it for no visible result.
    const QWidget* editor = indexWidget(topLeft);
    for (CalibrationField field : fields) {
        const QRect rect = fieldRect(topLeft.row(), field);
        // The open editor shows its own text.
        if (editor && editor->isVisible() && editor->geometry().contains(rect)) continue;
        viewport()->update(calibration_fields::isKarat(field) ? rect.adjusted(0, -CalibrationRowDelegate::kCaptionHeight, 0, 0)
                                                              : rect);
    }
}

// ---- section -------------------------------------------------------------------------------------

CalibrationRowsSection::CalibrationRowsSection(CalibrationForm& form, DropdownModel* karats, bool readOnly, bool wide,
                                               QWidget* parent)
    : QWidget(parent), _form(form), _karats(karats), _readOnly(readOnly) {
    setObjectName(QStringLiteral("calibrationRowsSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10 - 2 * CalibrationRowsView::kGap);

    _model = new CalibrationRowsModel(_form, this);
    _view = new CalibrationRowsView(this);
    // The delegate calls back into the section to make editors, since the form, the karat model
    // and the key handling are known here. The view is its parent, so it goes when the view goes.
    _delegate = new CalibrationRowDelegate(
        [this](int row, CalibrationField field, QWidget* parent) { return _createEditor(row, field, parent); }, _view);
    _delegate->setWide(wide);
    // At least two rows are needed for the delete buttons, in line with _removeRow, which refuses
    // to take away the last one.
    _delegate->setDeletable(!_readOnly && _form.rowCount() >= 2);
    _delegate->setEditable(!_readOnly);
    _view->setItemDelegate(_delegate);
    _view->setModel(_model);
    // The rows stand in the window's focus chain where their first field does; read-only, not at all.
    _view->setProperty(FocusTraversalGroup::kOrderProperty, rowOrder(0, focusOffset(CalibrationField::OriginalKarat)));
    _view->setFocusPolicy(_readOnly ? Qt::NoFocus : Qt::StrongFocus);
    // Both are filtered because keys and focus arrive at the view, while mouse presses and
    // tooltips arrive at its viewport.
    _view->installEventFilter(this);
    _view->viewport()->installEventFilter(this);
    layout->addWidget(_view);

    if (!_readOnly) {
        _addButton = dashedAddButton(QStringLiteral("calibration.add_row"), QStringLiteral("addRowButton"),
                                     AppColors::warning, this);
        connect(_addButton, &QPushButton::clicked, this, [this] { _form.addRow(); });
        layout->addWidget(_addButton);
    }
    _fitHeight();
    connect(&_form, &CalibrationForm::rowsChanged, this, &CalibrationRowsSection::_rowsChanged);
    // Focus is watched across the whole application, as the editor has to close when the focus
    // moves to any other widget and not just within the rows.
    connect(qApp, &QApplication::focusChanged, this, &CalibrationRowsSection::_onFocusChanged);
}

CalibrationRowsSection::~CalibrationRowsSection() {
    // The focus moves while the children go: no focus change reaches this section from then on.
    // (A replaced section may be deleted after its form is gone: the form is not touched here.)
    disconnect(qApp, nullptr, this, nullptr);
}

// The view is as tall as its cards, so it does not scroll itself; the surrounding page does, and
// _open looks for that scroll area.
void CalibrationRowsSection::_fitHeight() { _view->setFixedHeight(_view->contentHeight()); }

void CalibrationRowsSection::_rowsChanged() {
    // The editor goes before the reload, because the reset invalidates the index it is attached to
    // and its handlers hold a row number that may no longer fit.
    _closeEditor();
    _delegate->setDeletable(!_readOnly && _form.rowCount() >= 2);
    _delegate->setEditable(!_readOnly);
    _model->reload();
    // The height depends on the number of rows, so it is taken after the reload.
    _fitHeight();
}

double CalibrationRowsSection::_orderOf(int row, CalibrationField field) const { return rowOrder(row, focusOffset(field)); }

// The list is sorted by rising order, which _moveFrom relies on. Two rows give 1000.5, 1001,
// 1001.5, 1002, 1003, then 1010.5 and so on. Read-only rows have no stops.
QList<CalibrationRowsSection::Stop> CalibrationRowsSection::_stops() const {
    QList<Stop> stops;
    if (_readOnly) return stops;
    for (int row = 0; row < _model->rowCount(); ++row)
        for (CalibrationField field : {CalibrationField::OriginalKarat, CalibrationField::Weight, CalibrationField::NewKarat,
                                       CalibrationField::Fees, CalibrationField::Vat})
            stops << Stop{row, field, _orderOf(row, field)};
    return stops;
}

QWidget* CalibrationRowsSection::_createEditor(int row, CalibrationField field, QWidget* parent) {
    if (_readOnly || row < 0 || row >= _form.rowCount()) return nullptr;
    QWidget* editor = nullptr;
    // Keys go to the widget that holds the focus, which is the picker itself or the line edit
    // inside the input. The event filter has to sit there and not on the outer widget.
    QWidget* focusTaker = nullptr;
    if (isKarat(field)) {
        const bool original = field == CalibrationField::OriginalKarat;
        auto* picker = new SearchableDropdown(_karats, parent);
        picker->setHint(tx(labelKey(field)));
        picker->setClearable(false);
        picker->setCurrentKey(karatKeyOf((original ? _form.defCurrencyIds : _form.newCurrencyIds).value(row)));
        // The captured row stays right for the editor's lifetime, because _rowsChanged closes the
        // editor whenever rows come, go or are replaced.
        connect(picker, &SearchableDropdown::picked, this, [this, row, original](const QString& key) {
            _form.chooseKarat(row, original ? CalibrationForm::Karat::Original : CalibrationForm::Karat::New,
                              numfmt::wholeNumber(key));
        });
        editor = focusTaker = picker;
    } else if (isTyped(field)) {
        TextController* controller = _model->controller(row, field);
        if (!controller) return nullptr;
        CustomFormInputOptions options;
        // The input shares the controller with the form, so each change is already in the form
        // when recalcRow reads it.
        options.controller = controller;
        options.label = tx(labelKey(field));
        options.keyboardType = TextInputType::number(false, true);
        options.focusOrder = _orderOf(row, field);
        options.dense = true;
        // A keystroke recomputes its row and the totals.
        options.onChanged = [this, row](const QString&) { _form.recalcRow(row); };
        auto* input = new CustomFormInput(options, parent);
        editor = input;
        focusTaker = input->lineEdit();
    } else {
        return nullptr;
    }
    editor->setObjectName(calibration_fields::objectName(field));
    editor->setAutoFillBackground(false);
    focusTaker->installEventFilter(this);
    // Also the sign of success: _open looks at this member after asking the view for an editor,
    // and a null there means that none was made.
    _editor = editor;
    return editor;
}

QWidget* CalibrationRowsSection::openEditor(int row, CalibrationField field) {
    return _open(row, field, Reason::Click) ? _editor.data() : nullptr;
}

bool CalibrationRowsSection::_open(int row, CalibrationField field, Reason reason) {
    // Computed fields are refused along with rows out of range, so callers may pass any field that
    // hit returns.
    if (_readOnly || row < 0 || row >= _model->rowCount() || !(isKarat(field) || isTyped(field))) return false;
    // If this very cell is open its editor is kept and just focused again, so a second click does
    // not throw away the widget being used.
    if (!(_editor && _editRow == row && _editField == field)) {
        _closeEditor();
        const QModelIndex index = _model->index(row);
        // The view calls createEditor during openPersistentEditor, so the field is pending for
        // exactly that call. Clearing it afterwards makes any other request for an editor come
        // back empty.
        _delegate->setPendingField(field);
        _view->openPersistentEditor(index);
        _delegate->setPendingField(std::nullopt);
        if (!_editor) return false;
        _editRow = row;
        _editField = field;
        // Ctrl+Delete falls back to the current row when no editor is open, so the current row
        // follows the last cell that was edited.
        _view->setCurrentIndex(index);
        _editor->show();
    }
    QWidget* target = _editor;
    if (auto* input = qobject_cast<CustomFormInput*>(_editor.data())) target = input->lineEdit();
    // The reason tells the receiving widget how the focus came. Moves by key count as Tab even
    // when Enter caused them.
    target->setFocus(reason == Reason::Tab ? Qt::TabFocusReason
                     : reason == Reason::Click ? Qt::MouseFocusReason
                                               : Qt::OtherFocusReason);
    // Bring the field into the page's view.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            // Only the nearest scroll area is adjusted, with margins of 16 across and 60 down, so
            // that the field does not end up tight against the edge.
            scroll->ensureWidgetVisible(_editor, 16, 60);
            break;
        }
    }
    // The whole number is selected, so typing replaces it and no deleting is needed first.
    if (auto* input = qobject_cast<CustomFormInput*>(_editor.data())) input->lineEdit()->selectAll();
    return true;
}

void CalibrationRowsSection::_closeEditor() {
    // The members are cleared before anything else because moving the focus below calls
    // _onFocusChanged, which must find no editor and so not close it a second time.
    QPointer<QWidget> editor = _editor;
    const int row = _editRow;
    _editor = nullptr;
    _editRow = -1;
    if (!editor) return;
    // Hiding a focused editor would send the focus somewhere else in the window.
    if (editor->isAncestorOf(QApplication::focusWidget()) || editor->hasFocus()) _view->setFocus(Qt::OtherFocusReason);
    if (auto* picker = qobject_cast<SearchableDropdown*>(editor.data())) picker->closePopup();
    // The row may already have been removed from the form when this runs from _rowsChanged. Then
    // there is no index to close by, and the editor is hidden and deleted directly below.
    if (row >= 0 && row < _model->rowCount()) _view->closePersistentEditor(_model->index(row));
    // The QPointer tells whether the editor outlived the call above. Asking for deleteLater again
    // on a widget already scheduled does no harm.
    if (editor) {
        editor->hide();
        editor->deleteLater();
    }
}

// The result is false if there is no stop, which is the case when the rows are read-only or there
// are none.
bool CalibrationRowsSection::focusFirstCell() {
    const QList<Stop> stops = _stops();
    return !stops.isEmpty() && _open(stops.first().row, stops.first().field, Reason::Tab);
}

bool CalibrationRowsSection::focusLastCell() {
    const QList<Stop> stops = _stops();
    return !stops.isEmpty() && _open(stops.last().row, stops.last().field, Reason::Tab);
}

// Takes the nearest stop strictly beyond the given order. From the weight of row 0 (1001) forward
// leads to its new karat at 1001.5 and back to its original karat at 1000.5; from the VAT at 1003
// forward leads to row 1 at 1010.5.
void CalibrationRowsSection::_moveFrom(double order, bool forward) {
    const QList<Stop> stops = _stops();
    const Stop* target = nullptr;
    if (forward) {
        for (const Stop& stop : stops)
            if (stop.order > order) {
                target = &stop;
                break;
            }
    } else {
        for (auto it = stops.crbegin(); it != stops.crend(); ++it)
            if (it->order < order) {
                target = &*it;
                break;
            }
    }
    if (target) _open(target->row, target->field, Reason::Tab);
    else _leave(forward);
}

void CalibrationRowsSection::_leave(bool forward) {
    // The view takes the focus first, so the walk out starts from its place in the window's chain
    // and not from a widget being deleted. OtherFocusReason matters: a Tab reason would make the
    // event filter enter the first cell again.
    _view->setFocus(Qt::OtherFocusReason);
    _closeEditor();
    _view->moveFocusOut(forward);
}

void CalibrationRowsSection::_onFocusChanged(QWidget*, QWidget* now) {
    // A null target means that no widget of the application has the focus, for instance after
    // switching to another program; the editor then stays. Focus on the view itself is a step in
    // closing or leaving.
    if (!_editor || !now || now == _view) return;
    // The picker's list is a window of its own that belongs to the editor.
    for (QWidget* w = now; w; w = w->parentWidget())
        if (w == _editor) return;
    // A layer opened over the field (the drawer, a question, a preview) gives the focus back to it
    // when it closes: the field stays open meanwhile.
    if (overlay_layers::covers(_editor)) return;
    _closeEditor();
}

bool CalibrationRowsSection::eventFilter(QObject* watched, QEvent* event) {
    // Three kinds of object are filtered: the view, its viewport and the focus taker of an editor.
    // What is neither of the first two is treated as the editor.
    const bool onView = watched == _view;
    const bool onViewport = watched == _view->viewport();
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Ctrl+Insert and Ctrl+Delete belong to the rows, also inside a number field.
        auto* key = static_cast<QKeyEvent*>(event);
        if (!onViewport && hasCtrlOnly(key) && (key->key() == Qt::Key_Insert || key->key() == Qt::Key_Delete)) {
            // Accepting the override makes Qt deliver the key as an ordinary press, which
            // _handleKey then receives, where a shortcut elsewhere might have taken it.
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress:
        if (!onViewport && _handleKey(static_cast<QKeyEvent*>(event), !onView)) return true;
        break;
    case QEvent::FocusIn:
        if (onView) {
            // Tab (Shift+Tab) onto the rows enters their first (last) field at once: a key that
            // follows before the events run then walks on from that field.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Only the two Tab reasons enter a cell. Focus given by a click or by the code of this
            // class leaves the view focused without an editor.
            if (reason == Qt::TabFocusReason) focusFirstCell();
            else if (reason == Qt::BacktabFocusReason) focusLastCell();
        }
        break;
    case QEvent::MouseButtonPress:
        if (onViewport && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The left press is handled completely here and swallowed, also when it hits no field,
            // so the list's own selection and editing do not start on it.
            _handlePress(static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        // The second press of a double click arrives as this event. Its first press has already
        // been acted on, and the list's own double-click handling is kept out.
        if (onViewport) return true;
        break;
    case QEvent::ToolTip:
        if (onViewport) {
            // The delete button names what it does.
            auto* help = static_cast<QHelpEvent*>(event);
            const QModelIndex index = _view->indexAt(help->pos());
            if (index.isValid() && _delegate->hit(_view->visualRect(index), _view->layoutDirection(), help->pos()) == -2)
                QToolTip::showText(help->globalPos(), tx(QStringLiteral("calibration.remove_row")), _view->viewport());
            else
                QToolTip::hideText();
            // Handled over the whole viewport: the text appears over a delete button and is hidden
            // elsewhere.
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool CalibrationRowsSection::_handleKey(QKeyEvent* key, bool fromEditor) {
    if (hasCtrlOnly(key) && key->key() == Qt::Key_Insert) {
        _addRowAndFocus();
        return true;
    }
    if (hasCtrlOnly(key) && key->key() == Qt::Key_Delete) {
        // The row being edited comes first, otherwise the current one. Without either the row is
        // -1 and nothing is removed, yet the key still counts as handled.
        const int row = _editor ? _editRow : _view->currentIndex().row();
        if (row >= 0) _removeRow(row);
        return true;
    }
    // Other combinations with Ctrl, Alt or Meta are left to the application. Shift is not in the
    // mask, because Shift+Tab has to reach the next test.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        // Qt usually reports Shift+Tab as Key_Backtab, but Key_Tab with the Shift modifier is
        // understood as backwards too.
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        if (fromEditor && _editor) {
            _moveFrom(_orderOf(_editRow, _editField), forward);
        } else {
            // With the focus on the view and not in a cell there is no starting point, so Tab
            // enters at the first stop and Shift+Tab at the last.
            forward ? focusFirstCell() : focusLastCell();
        }
        return true;
    }
    // Enter and Escape have a meaning only inside an editor; on the view itself they are passed
    // on.
    if (!fromEditor) return false;
    // Enter in a number field walks on like Tab; a picker opens its list on Enter.
    if (isEnter(key) && !isKarat(_editField) && !(key->modifiers() & Qt::ShiftModifier)) {
        _moveFrom(_orderOf(_editRow, _editField), true);
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        // A picker's open list closes first (the picker handles that); else the field is left and
        // what was typed stays.
        if (auto* picker = qobject_cast<SearchableDropdown*>(_editor.data()); picker && picker->isPopupOpen()) return false;
        // The text needs no saving, as it went into the controller while it was typed. Closing
        // moves the focus to the view, so a following Tab starts at the first cell.
        _closeEditor();
        return true;
    }
    return false;
}

void CalibrationRowsSection::_handlePress(const QPoint& pos) {
    const QModelIndex index = _view->indexAt(pos);
    // A press between the cards or below them meets no index. Read-only rows stop here as well, so
    // none of the actions below can run for them.
    if (!index.isValid() || _readOnly) return;
    const int hit = _delegate->hit(_view->visualRect(index), _view->layoutDirection(), pos);
    if (hit == -2) {
        _removeRow(index.row());
        return;
    }
    // After the delete button has been dealt with, the remaining negative value is -1, a spot on
    // the card that belongs to no field.
    if (hit < 0) return;
    const auto field = CalibrationField(hit);
    if (!_open(index.row(), field, Reason::Click)) return;
    // A click on a karat opens its list, as a tap does.
    if (auto* picker = qobject_cast<SearchableDropdown*>(_editor.data())) picker->openPopup();
}

void CalibrationRowsSection::_addRowAndFocus() {
    // The key shortcut reaches this point in read-only mode too, where there is no add button, so
    // the mode is tested here.
    if (_readOnly) return;
    _form.addRow();
    // The new row's first stop: its original karat.
    _open(_form.rowCount() - 1, CalibrationField::OriginalKarat, Reason::Program);
}

void CalibrationRowsSection::_removeRow(int row) {
    // The last remaining row is kept. The test belongs here and not just in the painting, because
    // Ctrl+Delete comes this way without any button being shown.
    if (_readOnly || _form.rowCount() < 2) return;
    // The rows are read again after it (the editor goes with them).
    _form.removeRow(row);
}
