#pragma once
// The rows of the calibration form as one model and one view of painted cards: no widget per row.
// A card shows the row number, the delete button (editable, two rows or more), both karats, the
// weight, the new weight, the fees, the VAT %, the total before VAT, the VAT amount and the total
// with VAT. An editor exists only in the field being edited: a number field for the weight, fees
// and VAT %, a searchable dropdown for a karat; the computed fields are only painted.
//
// The cards follow the form's controllers: a keystroke in a weight, fees or VAT field recomputes
// that row and the totals, and only the fields that changed are repainted; nothing is rebuilt.
// The model is reset only when rows are added, removed or replaced.
//
// Keyboard: the weight, fees and VAT % of each row are the stops, in the form's numeric focus
// order (row x 10 + 1000 + 1, 2, 3); Tab and Enter walk them and go on to the next widget of the
// window after the last one (Shift+Tab before the first one). The karat pickers are not stops: a
// click opens the picker's list, which then works from the keyboard. Ctrl+Insert adds a row and
// focuses its weight; Ctrl+Delete removes the row being edited (two rows or more). Escape leaves
// the field and keeps what was typed. The mouse wheel scrolls the page and never changes a field.
//
// Object names for tests: calibrationRows (the view), addRowButton; editors weightField, feesField,
// vatField, originalKaratPicker, newKaratPicker.
#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QRegion>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <optional>

#include "widgets/responsive/card_list_view.h"

class CalibrationForm;
class DropdownModel;
class QPushButton;
class TextController;

// The fields of a row card.
enum class CalibrationField { OriginalKarat, Weight, NewKarat, NewWeight, Fees, Vat, TotalBeforeVat, VatValue, TotalWithVat };

namespace calibration_fields {
inline constexpr int kCount = 9;
QString labelKey(CalibrationField field);
QString objectName(CalibrationField field);
bool isKarat(CalibrationField field);
// The weight, fees and VAT %: typed by the user.
bool isTyped(CalibrationField field);
// The field's place in the row's focus order: 1, 2, 3 for the stops; karats sit between them.
double focusOffset(CalibrationField field);
}  // namespace calibration_fields

class CalibrationRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The text of a field: the role FieldRole + the field's number.
    static constexpr int FieldRole = Qt::UserRole + 1;
    static int roleOf(CalibrationField field) { return FieldRole + int(field); }

    explicit CalibrationRowsModel(CalibrationForm& form, QObject* parent = nullptr);

    // Reads the rows again (a reset): after rows were added, removed or replaced.
    void reload();
    // The controller of a number field of a row; nullptr for a karat or outside the rows.
    TextController* controller(int row, CalibrationField field) const;
    // What the card shows in a field: the karat's name, or the field's text.
    QString text(int row, CalibrationField field) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void _connectControllers();
    void _disconnectControllers();
    void _fieldChanged(int row, CalibrationField field);

    CalibrationForm& _form;
    QHash<qint64, QString> _karatNames;
    QList<QMetaObject::Connection> _connections;
};

// One card per row.
class CalibrationRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kPadding = 10;
    static constexpr int kSpacing = 8;
    static constexpr int kHeadingHeight = 26;
    static constexpr int kFieldHeight = 48;
    static constexpr int kCaptionHeight = 16;  // above a karat picker
    static constexpr int kDeleteSize = 28;
    // The field an editor belongs to (a property on the editor).
    static constexpr const char* kFieldProperty = "calibrationField";

    struct Layout {
        QRect badge;
        QRect deleteButton;  // empty when removing is not offered
        QList<QPair<CalibrationField, QRect>> fields;
    };
    using EditorFactory = std::function<QWidget*(int row, CalibrationField field, QWidget* parent)>;

    CalibrationRowDelegate(EditorFactory factory, QObject* parent);
    void setWide(bool wide) { _wide = wide; }
    void setDeletable(bool deletable) { _deletable = deletable; }
    // Whether the trader may type into the row (false: every field is drawn read-only; computed
    // fields always are).
    void setEditable(bool editable) { _editable = editable; }
    bool isWide() const { return _wide; }
    int cardHeight() const;
    Layout layoutFor(const QRect& rect, Qt::LayoutDirection direction) const;
    // The field under pos in a card drawn in rect: its number, -2 for the delete button, -1 for none.
    int hit(const QRect& rect, Qt::LayoutDirection direction, const QPoint& pos) const;
    // The editor the next createEditor makes is for this field.
    void setPendingField(std::optional<CalibrationField> field) { _pending = field; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The editors write their controllers themselves, and the rows section handles their keys.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

protected:
    bool eventFilter(QObject*, QEvent*) override { return false; }

private:
    EditorFactory _factory;
    bool _wide = false;
    bool _deletable = false;
    bool _editable = true;
    std::optional<CalibrationField> _pending;
};

// The cards of the rows (they take their full height and leave the wheel to the page).
class CalibrationRowsView : public CardListView {
    Q_OBJECT
public:
    explicit CalibrationRowsView(QWidget* parent = nullptr);
    // Where a field of a row is drawn, in the viewport's coordinates.
    QRect fieldRect(int row, CalibrationField field) const;
    // What the paint under way repaints (the delegate leaves out the fields outside it).
    const QRegion& paintRegion() const { return _paintRegion; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // A field that changed repaints alone; the field under the open editor is not repainted.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles = {}) override;

private:
    QRegion _paintRegion;
};

class CalibrationRowsSection : public QWidget {
    Q_OBJECT
public:
    CalibrationRowsSection(CalibrationForm& form, DropdownModel* karats, bool readOnly, bool wide,
                           QWidget* parent = nullptr);
    ~CalibrationRowsSection() override;

    CalibrationRowsView* view() const { return _view; }
    CalibrationRowsModel* model() const { return _model; }
    QPushButton* addButton() const { return _addButton; }
    // Opens the editor of a field and focuses it, as a click does (a karat's list is not opened);
    // nullptr when the field cannot be edited.
    QWidget* openEditor(int row, CalibrationField field);
    QWidget* currentEditor() const { return _editor; }
    int editingRow() const { return _editor ? _editRow : -1; }
    // Enters the rows at their first (last) stop, as Tab (Shift+Tab) arriving from a neighbour does.
    bool focusFirstCell();
    bool focusLastCell();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Reason { Click, Tab, Program };
    struct Stop {
        int row;
        CalibrationField field;
        double order;
    };
    QList<Stop> _stops() const;
    double _orderOf(int row, CalibrationField field) const;
    QWidget* _createEditor(int row, CalibrationField field, QWidget* parent);
    bool _open(int row, CalibrationField field, Reason reason);
    void _closeEditor();
    void _moveFrom(double order, bool forward);
    void _leave(bool forward);
    bool _handleKey(QKeyEvent* key, bool fromEditor);
    void _handlePress(const QPoint& pos);
    void _onFocusChanged(QWidget* old, QWidget* now);
    void _rowsChanged();
    void _addRowAndFocus();
    void _removeRow(int row);
    void _fitHeight();

    CalibrationForm& _form;
    DropdownModel* _karats;
    bool _readOnly;
    CalibrationRowsModel* _model;
    CalibrationRowsView* _view;
    CalibrationRowDelegate* _delegate;
    QPushButton* _addButton = nullptr;

    QPointer<QWidget> _editor;
    int _editRow = -1;
    CalibrationField _editField = CalibrationField::Weight;
};
