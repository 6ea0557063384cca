/*
 * Shows the product rows of an invoice as a table or as cards over one shared model, with a single
 * cell editor that moves from cell to cell. Keys, clicks and focus changes arrive through the
 * event filter and end in _openEditor, _moveFrom or _closeEditor. Edited values sit in the form's
 * controllers, and the calculation cubit works out the rest when a field loses the focus. Adding
 * and deleting go to the product cubit, whose states lead back to _rebuildRows, as a saved column
 * choice does.
 */
#include "widgets/sale/products_invoice_builder.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "business_logic/cubit/sale/sale_calculation_cubit.h"
#include "business_logic/cubit/sale/sale_product_cubit.h"
#include "business_logic/cubit/sale/sale_products_visibility_cubit.h"
#include "core/number_format.h"
#include "data/models/sale_invoice_data.h"
#include "platform/localization.h"
#include "widgets/card/section_card.h"
#include "widgets/dialog/custom_confirmation_dialog.h"
#include "widgets/dialog/overlay_layers.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/feedback/toast.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/form/focus_node.h"
#include "widgets/sale/products_invoice_views.h"
#include "widgets/sale/products_visibility.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/theme.h"

namespace {
constexpr int kProductFocusDelayMs = 150;
constexpr int kToastMs = 3500;

// Goes by the column's operation and not by its key, so the code and the name picker both match.
// An index without a product column gives false.
bool isPicker(int column) {
    const ProductColumn* c = SaleItemsModel::productColumn(column);
    return c && c->onFocusLost == ProductColumnOperation::ItemChoice;
}
int codeColumn() { return SaleItemsModel::columnOf(QStringLiteral("product_code")); }
int countColumn() { return SaleItemsModel::columnOf(QStringLiteral("quantity_num")); }

// Qt reports the main key as Key_Return and the one on the number pad as Key_Enter.
bool isEnterKey(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }
// Shift is left out of the mask: Ctrl+Shift+Insert still passes, while Ctrl+Alt+Insert does not.
bool ctrlAlone(const QKeyEvent* key) {
    return (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == Qt::ControlModifier;
}
}  // namespace

// A missing init object is replaced by an empty one, so _init can be used without a test; the form
// may be null or disposed and is tested before each use. The source is set only after the whole
// widget tree stands, because _bindTotal, _retranslate and _rebuildRows touch the labels, the card
// and both views.
ProductsInvoiceBuilder::ProductsInvoiceBuilder(std::shared_ptr<InitSaleInvoiceData> initSaleInvoiceData,
                                               std::shared_ptr<SaleInvoiceData> saleInvoiceData,
                                               ProductsInvoiceCubits cubits, ProductsInvoiceOptions options,
                                               QWidget* parent)
    : QWidget(parent),
      _init(initSaleInvoiceData ? std::move(initSaleInvoiceData) : std::make_shared<InitSaleInvoiceData>()),
      _form(std::move(saleInvoiceData)),
      _visibilityCubit(cubits.visibility),
      _productCubit(cubits.products),
      _calculationCubit(cubits.calculation),
      _options(std::move(options)) {
    setObjectName(QStringLiteral("productsInvoiceBuilder"));
    // Start: the columns from the init data, one focus node per row.
    _visibilityCubit.initializeVisibility(_init->salesMobileClosedColumns);
    _focusManager.updateFocusNodes(_form && !_form->isDisposed() ? int(_form->sales.size()) : 0);

    _model = new SaleItemsModel(this);
    _model->setPurchase(_options.isPurchase);
    _codeItems = new DropdownModel(this);
    _nameItems = new DropdownModel(this);
    _buildItemModels();

    // Both delegates create their editors through this one function, so a field behaves alike in a
    // table cell and on a card, and _editor is recorded in one place.
    const ProductEditorFactory factory = [this](int row, int column, QWidget* parent) {
        return _createEditor(row, column, parent);
    };
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    _table = new ProductsTableView(body);
    _cellDelegate = new ProductCellDelegate(factory, _table);
    _table->setItemDelegate(_cellDelegate);
    _table->setModel(_model);
    column->addWidget(_table);

    _footer = new QWidget(body);
    _footer->setObjectName(QStringLiteral("productsFooter"));
    auto* footer = new QHBoxLayout(_footer);
    footer->setContentsMargins(8, 2, 8, 2);
    _countLabel = new QLabel(_footer);
    _countLabel->setObjectName(QStringLiteral("rowsCountLabel"));
    _totalLabel = new QLabel(_footer);
    _totalLabel->setObjectName(QStringLiteral("rowsTotalLabel"));
    for (QLabel* label : {_countLabel, _totalLabel}) label->setFont(Theme::font(Theme::kBaseFontPointSize, true));
    footer->addWidget(_countLabel);
    footer->addStretch(1);
    footer->addWidget(_totalLabel);
    column->addWidget(_footer);

    _cards = new ProductsCardView(body);
    _cardDelegate = new ProductCardDelegate(factory, _cards);
    _cards->setItemDelegate(_cardDelegate);
    _cards->setModel(_model);
    column->addWidget(_cards);

    _addButton = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), AppColors::primary), QString(), body);
    _addButton->setObjectName(QStringLiteral("addItemButton"));
    Theme::setRole(_addButton, "outlined");
    _addButton->setMinimumHeight(40);
    // Not a stop of the rows' keyboard walk (Ctrl+Insert adds from the keyboard).
    _addButton->setFocusPolicy(Qt::ClickFocus);
    // Adds a row without opening a cell in it, unlike Ctrl+Insert. The views follow through the
    // SaleProductAdded state.
    connect(_addButton, &QPushButton::clicked, this, [this] {
        if (_form && !_form->isDisposed() && !_options.readOnly) _productCubit.addNewProduct(*_form);
    });
    column->addWidget(_addButton);

    for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{_table, _cards}) {
        // The rows stand in the window's focus chain where their first field does.
        view->setProperty(FocusTraversalGroup::kOrderProperty, focusOrder(0, 0));
        // Keys and focus events reach the view itself, but mouse presses reach its viewport, so
        // the filter is needed on both.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        // A scroll area reports this position in viewport coordinates: indexAt takes it as it is,
        // and the viewport maps it to the screen.
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& pos) {
            const QModelIndex index = view->indexAt(pos);
            if (index.isValid()) _showRowMenu(view->viewport()->mapToGlobal(pos), index.row());
        });
    }

    _chip = new QToolButton;
    _chip->setObjectName(QStringLiteral("columnsChip"));
    _chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    _chip->setIcon(MaterialIcons::icon(QStringLiteral("edit"), AppColors::primary));
    _chip->setIconSize(QSize(16, 16));
    _chip->setAutoRaise(true);
    _chip->setFocusPolicy(Qt::ClickFocus);
    _chip->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: 1px solid %1; border-radius: 12px; padding: 2px 8px; }")
                             .arg(AppColors::primary.name()));
    // The chooser opens in every mode, read-only included.
    connect(_chip, &QToolButton::clicked, this, &ProductsInvoiceBuilder::_showColumnEditModal);

    _card = new SectionCard(tx(QStringLiteral("sale.invoice_items")), QStringLiteral("receipt"), AppColors::primary,
                            _options.expanded, [this] {
                                if (_options.onToggle) _options.onToggle();
                            },
                            {body}, _chip, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_card);

    // The outcome of a column save: its message as a toast; the rows follow a saved choice.
    _visibilityCubit.listen(this, [this](const SaleProductsVisibilityCubit::StatePtr& state) {
        if (const auto* success = stateAs<SaleProductsVisibilityUpdateSuccess>(state)) {
            Toast::show(this, success->msg, ToastKind::Success, ToastPosition::Top, kToastMs);
            _rebuildRows();
        } else if (const auto* error = stateAs<SaleProductsVisibilityUpdateError>(state)) {
            Toast::show(this, error->msg, ToastKind::Error, ToastPosition::Top, kToastMs);
        }
    });
    // Adding and deleting change the form through the cubit. The model, the focus nodes and the
    // view heights catch up with the new number of rows here, whichever key, button or menu asked
    // for it.
    _productCubit.listen(this, [this](const SaleProductCubit::StatePtr& state) {
        if (stateIs<SaleProductAdded>(state) || stateIs<SaleProductDeleted>(state)) _rebuildRows();
    });
    connect(qApp, &QApplication::focusChanged, this, &ProductsInvoiceBuilder::_onFocusChanged);
    connect(&Localization::instance(), &Localization::localeChanged, this, &ProductsInvoiceBuilder::_retranslate);

    // The model gets the address of the list inside _init, which stays valid while _init holds its
    // object.
    _model->setSource(_form, &_init->itemCards);
    _bindTotal();
    _retranslate();
    _rebuildRows();
}

ProductsInvoiceBuilder::~ProductsInvoiceBuilder() {
    // Deleting a focused editor changes the application's focus, and _onFocusChanged would
    // otherwise run in the middle of the teardown.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The editor goes while the section is whole: its focus-loss work must not reach a half-destroyed one.
    if (_editor) {
        QWidget* editor = _editor;
        // The editor is deleted at once and not with deleteLater: a deferred one would be left to
        // the base class destructor, which runs after this class's members are gone.
        _editor = nullptr;
        editor->removeEventFilter(this);
        delete editor;
    }
    // The nodes go after the editor that may be attached to them.
    _focusManager.dispose();
}

// Gives each row a band of ten numbers starting at 1000: row 3 with offset 2 gives 3 * 10 + 1000 +
// 2 = 1032. Offsets must stay below 10, or a field would reach into the band of the next row and
// the walk would mix the two.
double ProductsInvoiceBuilder::focusOrder(int row, int offset) { return row * 10.0 + 1000.0 + offset; }

// ---- inputs --------------------------------------------------------------------------------------

void ProductsInvoiceBuilder::setSaleInvoiceData(std::shared_ptr<SaleInvoiceData> saleInvoiceData) {
    // The editor closes before the form is swapped, because its focus-loss work looks up its
    // controller in _form and must still find the old one there.
    _closeEditor();
    _form = std::move(saleInvoiceData);
    _model->setSource(_form, &_init->itemCards);
    _bindTotal();
    _rebuildRows();
}

// An editor takes over the flag only when it is created, so an open one is closed and the next is
// built with the new value.
void ProductsInvoiceBuilder::setReadOnly(bool readOnly) {
    if (_options.readOnly == readOnly) return;
    _options.readOnly = readOnly;
    _closeEditor();
    _rebuildRows();
}

void ProductsInvoiceBuilder::setExpanded(bool expanded) {
    _options.expanded = expanded;
    _card->setExpanded(expanded);
}

// Both layouts share the model, so only the visible view changes. The open editor has to go
// because it was built for one layout: bare in a table cell, with label and border on a card.
void ProductsInvoiceBuilder::setWide(bool isWide) {
    if (_options.isWide == isWide) return;
    _options.isWide = isWide;
    _closeEditor();
    _rebuildRows();
}

QAbstractItemView* ProductsInvoiceBuilder::rowsView() const {
    return _options.isWide ? static_cast<QAbstractItemView*>(_table) : static_cast<QAbstractItemView*>(_cards);
}

// Empty when no cell is being edited.
QString ProductsInvoiceBuilder::editingKey() const {
    const ProductColumn* c = _editor ? SaleItemsModel::productColumn(_editColumn) : nullptr;
    return c ? c->key : QString();
}

// ---- building ------------------------------------------------------------------------------------

void ProductsInvoiceBuilder::_buildItemModels() {
    // The entries are keyed by the item's id, the value that _onProductSelected writes into the
    // row's code controller. A picker opened later finds its entry by that key, so the two pickers
    // of a row show the same item.
    const QList<ItemCard>& items = _init->itemCards;
    // Both pickers search the code and the name; each shows its own field first.
    _codeItems->setItems(DropdownModel::itemsOf<ItemCard>(
        items, &ItemCard::id, [](const ItemCard& i) { return i.totalCode + QStringLiteral(" - ") + i.nameAOriginal; },
        {&ItemCard::totalCode, &ItemCard::nameAOriginal}));
    _nameItems->setItems(DropdownModel::itemsOf<ItemCard>(
        items, &ItemCard::id, [](const ItemCard& i) { return i.nameAOriginal + QStringLiteral(" - ") + i.totalCode; },
        {&ItemCard::nameAOriginal, &ItemCard::totalCode}));
}

// Holds for all rows alike: with two rows either may go, with one row the delete column disappears
// so that the invoice keeps a row.
bool ProductsInvoiceBuilder::_deletable() const {
    return !_options.readOnly && _form && !_form->isDisposed() && _form->sales.size() >= 2;
}

// An index without a product column counts as hidden, which also makes _openEditor refuse it.
bool ProductsInvoiceBuilder::_isColumnShown(int column) const {
    const ProductColumn* c = SaleItemsModel::productColumn(column);
    return c && _visibilityCubit.isFieldVisible(c->key);
}

QList<ProductColumn> ProductsInvoiceBuilder::_tableColumns() const {
    QList<ProductColumn> columns;
    for (const ProductColumn& c : SaleItemsModel::productColumns())
        if (_visibilityCubit.isFieldVisible(c.key)) columns << c;
    return columns;
}

// The steps build on each other. The editor closes first, while its row still stands in the model;
// the nodes are counted out before an editor can ask for one by row; the model reloads before the
// columns are fitted to it; the heights come last, since they depend on the rows and on the fields
// shown. A null or disposed form gives no rows.
void ProductsInvoiceBuilder::_rebuildRows() {
    _closeEditor();
    const int rows = _form && !_form->isDisposed() ? int(_form->sales.size()) : 0;
    // One node per row in each list before the rows are built.
    _focusManager.updateFocusNodes(rows);
    _model->reload();
    _applyColumns();
    _table->setVisible(_options.isWide);
    _footer->setVisible(_options.isWide);
    _cards->setVisible(!_options.isWide);
    _addButton->setVisible(!_options.readOnly);
    // A read-only form, or one without a stop, is passed over by Tab.
    const Qt::FocusPolicy policy = focusStops().isEmpty() ? Qt::ClickFocus : Qt::StrongFocus;
    _table->setFocusPolicy(policy);
    _cards->setFocusPolicy(policy);
    _countLabel->setText(tx(QStringLiteral("field.count")) + QStringLiteral(": ") + QString::number(rows));
    _updateViewHeights();
}

// The number column always stays, the delete column follows _deletable and the others follow the
// saved choice. The table can hide columns by itself, but a card is one index for a whole row, so
// its delegate is told which fields to draw.
void ProductsInvoiceBuilder::_applyColumns() {
    QSet<int> shown;
    for (int c = 0; c < _model->columnCount(); ++c) {
        const bool visible = c == SaleItemsModel::kNumberColumn ? true
                             : c == SaleItemsModel::kDeleteColumn ? _deletable()
                                                                  : _isColumnShown(c);
        _table->setColumnHidden(c, !visible);
        if (SaleItemsModel::productColumn(c) && visible) shown.insert(c);
    }
    _table->fitColumns();
    _cardDelegate->setShownColumns(shown);
    _cardDelegate->setDeletable(_deletable());
    // The delegate's settings change without a signal from the model, so the card view has to be
    // told to lay out and paint again.
    _cards->doItemsLayout();
    _cards->viewport()->update();
}

// Each view is made as tall as its contents, which leaves the scrolling to the page around it. It
// has to run after whatever changes the rows or the fields shown.
void ProductsInvoiceBuilder::_updateViewHeights() {
    _table->setFixedHeight(_table->contentHeight());
    _cards->setFixedHeight(_cards->contentHeight());
}

// Runs for a new form and again for a new language. The old connection is dropped first: otherwise
// an earlier form would go on writing into the label, and each change of language would add one
// more handler. The call of show at the end fills the label at once, without waiting for the total
// to change.
void ProductsInvoiceBuilder::_bindTotal() {
    disconnect(_totalConnection);
    const auto show = [this] {
        const QString total = _form && !_form->isDisposed() ? _form->invoiceTotalController->text() : QString();
        // The invoice total before VAT, named so: the Total column above holds the rows with VAT.
        _totalLabel->setText(tx(QStringLiteral("field.total_before_vat")) + QStringLiteral(": ") + total);
    };
    if (_form && !_form->isDisposed())
        _totalConnection = connect(_form->invoiceTotalController.get(), &TextController::textChanged, this, show);
    show();
}

void ProductsInvoiceBuilder::_retranslate() {
    _card->setTitle(tx(QStringLiteral("sale.invoice_items")));
    _chip->setText(tx(QStringLiteral("sale.columns")));
    _addButton->setText(tx(QStringLiteral("sale.add_item")));
    _model->retranslate();
    _table->fitColumns();  // headings of another language need other widths
    _countLabel->setText(tx(QStringLiteral("field.count")) + QStringLiteral(": ") + QString::number(_model->rowCount()));
    // Called for the caption, which show translates anew each time.
    _bindTotal();
}

// ---- focus order ---------------------------------------------------------------------------------

QList<ProductsInvoiceBuilder::FocusStop> ProductsInvoiceBuilder::focusStops() const {
    // Lists the stops of the keyboard walk, row by row and by column index within a row. A
    // negative offset or a hidden column leaves a field out, and a read-only form has no stops.
    // _moveFrom takes the first match in this list, so the offsets must rise with the column
    // index.
    QList<FocusStop> stops;
    if (_options.readOnly) return stops;
    const int rows = _model->rowCount();
    for (int row = 0; row < rows; ++row) {
        for (int column = SaleItemsModel::kFirstProductColumn; column < SaleItemsModel::kDeleteColumn; ++column) {
            const ProductColumn* c = SaleItemsModel::productColumn(column);
            if (c->focusOffset < 0 || !_isColumnShown(column)) continue;
            stops << FocusStop{row, column, focusOrder(row, c->focusOffset)};
        }
    }
    return stops;
}

// Gives false and leaves the focus alone when there is no stop to enter.
bool ProductsInvoiceBuilder::focusFirstCell() {
    const QList<FocusStop> stops = focusStops();
    return !stops.isEmpty() && _openEditor(stops.first().row, stops.first().column, OpenReason::Tab);
}

bool ProductsInvoiceBuilder::focusLastCell() {
    const QList<FocusStop> stops = focusStops();
    return !stops.isEmpty() && _openEditor(stops.last().row, stops.last().column, OpenReason::Tab);
}

bool ProductsInvoiceBuilder::focusCell(int row, const QString& key) {
    return _openEditor(row, SaleItemsModel::columnOf(key), OpenReason::Program);
}

void ProductsInvoiceBuilder::_move(bool forward) {
    if (!_editor) return;
    // For the name picker of row 2 the walk starts at 1020.5: backwards it finds the stop at 1020,
    // forwards the next one above it.
    const int offset = SaleItemsModel::productColumn(_editColumn)->focusOffset;
    // The name picker is not a stop: the walk goes on from between its row's code and count.
    _moveFrom(offset < 0 ? focusOrder(_editRow, 0) + 0.5 : focusOrder(_editRow, offset), forward);
}

// Compares order values and not positions in the list, so the starting point need not be a stop
// itself, as with the half steps that _move and _handleKey pass in. When no stop lies in the
// wanted direction, the focus leaves the rows.
void ProductsInvoiceBuilder::_moveFrom(double from, bool forward) {
    const QList<FocusStop> stops = focusStops();
    const FocusStop* target = nullptr;
    if (forward) {
        for (const FocusStop& stop : stops) {
            if (stop.order > from) {
                target = &stop;
                break;
            }
        }
    } else {
        for (auto it = stops.crbegin(); it != stops.crend(); ++it) {
            if (it->order < from) {
                target = &*it;
                break;
            }
        }
    }
    // target points into the local list of stops, so it is used up before the method returns.
    if (target) {
        _openEditor(target->row, target->column, OpenReason::Tab);
    } else {
        _leave(forward);
    }
}

// The view takes the focus before the editor closes, so the field's focus-loss work is done by the
// time the view passes the focus on.
void ProductsInvoiceBuilder::_leave(bool forward) {
    auto* view = rowsView();
    view->setFocus(Qt::OtherFocusReason);
    _closeEditor();
    if (_options.isWide) _table->moveFocusOut(forward);
    else _cards->moveFocusOut(forward);
}

// ---- editors -------------------------------------------------------------------------------------

QModelIndex ProductsInvoiceBuilder::_indexFor(int row, int column) const {
    // A card is a single index per row, so in the card layout column 0 stands for every field;
    // which field is meant travels through setPendingColumn.
    return _model->index(row, _options.isWide ? column : 0);
}

// Runs from a delegate while openPersistentEditor is at work. That call returns nothing, so the
// new widget is left in _editor for _openEditor to find. A null result means that the row, the
// column or its controller does not exist, and _editor is then left unset.
QWidget* ProductsInvoiceBuilder::_createEditor(int row, int column, QWidget* parent) {
    const ProductColumn* c = SaleItemsModel::productColumn(column);
    if (!c || !_form || _form->isDisposed() || row < 0 || row >= _form->sales.size()) return nullptr;
    const bool bare = _options.isWide;
    QWidget* editor = nullptr;
    QWidget* focusTaker = nullptr;
    if (c->onFocusLost == ProductColumnOperation::ItemChoice) {
        const bool code = c->key == QLatin1String("product_code");
        auto* picker = new SearchableDropdown(code ? _codeItems : _nameItems, parent);
        picker->setHint(bare ? QString() : tx(c->labelKey));
        picker->setCurrentKey(_form->productCodeControllers[row]->text());
        picker->setReadOnly(_options.readOnly);
        // value() gives null for a row beyond the list, where the index operator would assert; the
        // picker then simply has no node.
        FocusNode* node = code ? _focusManager.productCodeFocusNodes.value(row) : _focusManager.productNameFocusNodes.value(row);
        if (node) node->attach(picker);
        if (code) picker->setProperty(FocusTraversalGroup::kOrderProperty, focusOrder(row, 0));
        connect(picker, &SearchableDropdown::picked, this, [this, row, picker](const QString&) {
            // The item is read back from the picker, and no current item counts as a cleared
            // choice.
            const DropdownItem* item = picker->currentItem();
            _onProductSelected(row, item ? std::optional<ItemCard>(item->value.value<ItemCard>()) : std::nullopt);
        });
        connect(picker, &SearchableDropdown::cleared, this, [this, row] { _onProductSelected(row, std::nullopt); });
        editor = focusTaker = picker;
    } else {
        TextController* controller = _model->controller(row, column);
        if (!controller) return nullptr;
        CustomFormInputOptions options;
        options.controller = controller;
        if (!bare) options.label = _model->label(column);
        options.readOnly = _options.readOnly;
        options.showBorder = !bare;
        options.keyboardType = TextInputType::number(false, true);
        // Of the number fields only the count has a focus node: it is the target of the jump made
        // after a product is chosen.
        options.focusNode = column == countColumn() ? _focusManager.quantityNumFocusNodes.value(row) : nullptr;
        options.focusOrder = focusOrder(row, c->focusOffset);
        options.textInputAction = TextInputAction::Next;
        options.textAlign = bare ? Qt::AlignTrailing : Qt::AlignLeading;
        options.dense = bare;
        // The callbacks can run while the editor is waiting for its deferred deletion and the form
        // has already dropped its controllers. The guarded pointer turns null then, and they do
        // nothing.
        QPointer<TextController> guarded(controller);
        options.onTap = [this, guarded] {
            if (guarded) _setEmptyTextIfZero(guarded);
        };
        auto* input = new CustomFormInput(options, parent);
        // A cell walked through keeps its text: the column's work (a total or the fees worked back
        // into the price, the row's figures from a price) is for a text typed while it had the focus.
        const ProductColumnOperation operation = c->onFocusLost;
        input->setOnFocusLost([this, row, operation, guarded, input](const std::optional<QString>&) {
            if (!guarded) return;
            if (!input->editedWhileFocused()) {
                // _setEmptyTextIfZero may have emptied a zero when the cell was entered, so an
                // untouched field has to get its text back.
                input->restoreEnteredText();
                return;
            }
            _runColumnOperation(row, operation, guarded);
        });
        editor = input;
        focusTaker = input->lineEdit();
    }
    editor->setObjectName(QStringLiteral("cellEditor_") + c->key);
    // In a number field the keys arrive at the line edit inside and not at the input around it, so
    // the filter goes on the widget that takes the focus.
    focusTaker->installEventFilter(this);
    _editor = editor;
    return editor;
}

// Moves the single editor to the given cell, or only focuses it again when that cell is already
// open. A read-only form, a hidden column or a row out of range gives false before anything is
// touched. If the new editor cannot be created the result is also false, but the previous cell is
// closed by then.
bool ProductsInvoiceBuilder::_openEditor(int row, int column, OpenReason reason) {
    if (_options.readOnly || !_isColumnShown(column) || row < 0 || row >= _model->rowCount()) return false;
    QAbstractItemView* view = rowsView();
    if (!(_editor && _editRow == row && _editColumn == column)) {
        // The field being left loses its focus first (its arithmetic runs), then its editor goes.
        if (_editor) view->setFocus(Qt::OtherFocusReason);
        _closeEditor();
        const QModelIndex index = _indexFor(row, column);
        // The index of a card does not say which field to edit, so the column is handed to the
        // delegate beside it, only for the length of this call.
        _cardDelegate->setPendingColumn(column);
        view->openPersistentEditor(index);
        _cardDelegate->setPendingColumn(-1);
        if (!_editor) return false;
        _editIndex = index;
        _editRow = row;
        _editColumn = column;
        view->setCurrentIndex(_model->index(row, _options.isWide ? column : 0));
        view->scrollTo(index);
        _editor->show();
    }
    QWidget* target = _editor;
    if (auto* input = qobject_cast<CustomFormInput*>(_editor.data())) target = input->lineEdit();
    target->setFocus(reason == OpenReason::Tab ? Qt::TabFocusReason
                     : reason == OpenReason::Click ? Qt::MouseFocusReason
                                                   : Qt::OtherFocusReason);
    // Bring the cell into the page's view.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        // The search starts at the parent, so the section's own views, which are scroll areas too,
        // are not met. It ends at the nearest scroll area, whether or not that one can bring the
        // cell into view.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            if (auto* scroll = qobject_cast<QScrollArea*>(area)) scroll->ensureWidgetVisible(_editor, 16, 60);
            break;
        }
    }
    // A zero gives way when the user enters by key or click, so that typing need not delete it
    // first. A cell opened by the program keeps its text. Pickers hold no number and are left out.
    if (!isPicker(column) && reason != OpenReason::Program) _setEmptyTextIfZero(_model->controller(row, column));
    if (auto* input = qobject_cast<CustomFormInput*>(_editor.data())) input->lineEdit()->selectAll();
    return true;
}

// With a cell open, the focus moves to the view while the editor still exists. The field's
// focus-loss work therefore runs, and what was typed is applied and not dropped. With no cell open
// only the stored position is reset.
void ProductsInvoiceBuilder::_closeEditor() {
    if (!_editor) {
        _editIndex = QPersistentModelIndex();
        _editRow = _editColumn = -1;
        return;
    }
    // _editor is cleared before the focus moves, because that move calls _onFocusChanged, which
    // then finds no open cell and does not close a second time. The local pointer notices if the
    // editor is destroyed on the way.
    QPointer<QWidget> editor = _editor;
    _editor = nullptr;
    if (editor->isAncestorOf(QApplication::focusWidget()) || editor->hasFocus()) {
        // Hiding a focused editor would send the focus somewhere else in the window.
        (_options.isWide ? static_cast<QWidget*>(_table) : static_cast<QWidget*>(_cards))->setFocus(Qt::OtherFocusReason);
    }
    if (auto* picker = qobject_cast<SearchableDropdown*>(editor.data())) picker->closePopup();
    // The index turns invalid when the model drops its row; the editor is then removed by the
    // lines further down alone. Both views are told to close because setWide switches the layout
    // before it comes here, and the view without the editor ignores the call.
    if (_editIndex.isValid()) {
        _table->closePersistentEditor(_editIndex);
        _cards->closePersistentEditor(_editIndex);
    }
    // Deletion is deferred because the call may come from one of the editor's own events, such as
    // Tab or Escape, which still has to return through it.
    if (editor) {
        editor->hide();
        editor->deleteLater();
    }
    _editIndex = QPersistentModelIndex();
    _editRow = _editColumn = -1;
}

// Closes the cell when the keyboard goes to a widget that has nothing to do with it. No new focus
// widget, as when the window loses activation, keeps it open. The views keep it open too, since
// _openEditor and _leave park the focus there for a moment. isAncestorOf looks only within one
// window, hence the extra walk up the parents for the popup.
void ProductsInvoiceBuilder::_onFocusChanged(QWidget*, QWidget* now) {
    if (!_editor || !now) return;
    if (now == _editor || _editor->isAncestorOf(now)) return;
    // The picker's popup is a window of its own that belongs to the editor.
    for (QWidget* w = now; w; w = w->parentWidget())
        if (w == _editor) return;
    if (now == _table || now == _cards) return;
    // A layer opened over the cell (the drawer, a question, a preview) gives the focus back to it
    // when it closes: the cell stays open meanwhile, with what was typed and its work still to do.
    if (overlay_layers::covers(_editor)) return;
    _closeEditor();
}

// ---- input ---------------------------------------------------------------------------------------

bool ProductsInvoiceBuilder::eventFilter(QObject* watched, QEvent* event) {
    // The filter sits on the two views, their viewports and the widget that takes the focus in the
    // editor, so whatever is none of the first four is the editor. Returning true ends the event
    // here.
    const bool onView = watched == _table || watched == _cards;
    const bool onViewport = watched == _table->viewport() || watched == _cards->viewport();
    const bool onEditor = !onView && !onViewport;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Ctrl+Insert and Ctrl+Delete belong to the rows, also inside a number field.
        auto* key = static_cast<QKeyEvent*>(event);
        if (ctrlAlone(key) && (key->key() == Qt::Key_Insert || key->key() == Qt::Key_Delete)) {
            // Accepting the override makes Qt deliver the combination as an ordinary key press
            // instead of firing a shortcut. The press then comes through the KeyPress case into
            // _handleKey.
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress:
        if (onView || onEditor) {
            if (_handleKey(static_cast<QKeyEvent*>(event), onEditor)) return true;
        }
        break;
    case QEvent::FocusIn:
        if (onView) {
            // Tab (Shift+Tab) onto the rows enters their first (last) cell at once: a key that
            // follows before the events run then walks on from that cell.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Only the two Tab reasons enter a cell. _leave and _closeEditor focus the view with
            // OtherFocusReason, which must not open a cell again.
            if (reason == Qt::TabFocusReason) focusFirstCell();
            else if (reason == Qt::BacktabFocusReason) focusLastCell();
        }
        break;
    case QEvent::MouseButtonPress:
        if (onViewport) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The left press is swallowed, so the view's own selection and editing do not act on
            // it as well. Other buttons pass through to the view.
            if (mouse->button() == Qt::LeftButton) {
                auto* view = watched == _table->viewport() ? static_cast<QAbstractItemView*>(_table)
                                                           : static_cast<QAbstractItemView*>(_cards);
                _handleViewPress(view, mouse->position().toPoint());
                return true;
            }
        }
        break;
    case QEvent::MouseButtonDblClick:
        // The first press of the pair has already been handled, so the view does not get the
        // second one.
        if (onViewport) return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// True means that the key is used up. The row keys come first and work with or without an open
// cell, then Tab, then what is left for the editor or for the bare view. Other combinations with
// Ctrl, Alt or Meta go on to the widget.
bool ProductsInvoiceBuilder::_handleKey(QKeyEvent* key, bool fromEditor) {
    if (ctrlAlone(key) && key->key() == Qt::Key_Insert) {
        _addRowAndFocus();
        return true;
    }
    if (ctrlAlone(key) && key->key() == Qt::Key_Delete) {
        // Without an open cell the view's current row counts. An invalid index has row -1, so
        // nothing is deleted, but the key is used up all the same.
        const int row = _editor ? _editRow : rowsView()->currentIndex().row();
        if (row >= 0) _deleteRow(row);
        return true;
    }
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!plain) return false;
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        // Shift+Tab usually arrives as Key_Backtab, but Key_Tab with Shift held is taken as
        // backwards too.
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        if (fromEditor) {
            _move(forward);
            return true;
        }
        // On the view itself: on from the current cell.
        const QModelIndex current = rowsView()->currentIndex();
        if (!current.isValid()) {
            forward ? focusFirstCell() : focusLastCell();
            return true;
        }
        // A card's index does not name a field, and some table columns are no stops. Both start
        // half a step behind the row's first number: in row 1 that is 1010.5, so forwards passes
        // over the stop at 1010 and backwards lands on it.
        const ProductColumn* c = _options.isWide ? SaleItemsModel::productColumn(current.column()) : nullptr;
        _moveFrom(c && c->focusOffset >= 0 ? focusOrder(current.row(), c->focusOffset) : focusOrder(current.row(), 0) + 0.5,
                  forward);
        return true;
    }
    if (fromEditor) {
        // Enter in a number field walks on like Tab; a picker opens its list on Enter.
        if (isEnterKey(key) && !isPicker(_editColumn) && !(key->modifiers() & Qt::ShiftModifier)) {
            _move(true);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // Leaves the cell; what was typed stays.
            _closeEditor();
            return true;
        }
        // Everything else, such as digits and arrows, belongs to the field.
        return false;
    }
    // The view without an editor: Enter or F2 edits the current cell.
    if (isEnterKey(key) || key->key() == Qt::Key_F2) {
        const QModelIndex current = rowsView()->currentIndex();
        // On a card the code picker stands for the whole row. In the table a column that cannot be
        // edited is refused by _openEditor.
        const int column = _options.isWide ? current.column() : codeColumn();
        if (current.isValid()) _openEditor(current.row(), column, OpenReason::Tab);
        return true;
    }
    return false;
}

// Sorts a left press by what lies under it: empty space only takes the focus, the delete mark asks
// for deletion, a field opens its editor. In a read-only form a press on a field just makes the
// row current.
void ProductsInvoiceBuilder::_handleViewPress(QAbstractItemView* view, const QPoint& pos) {
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid()) {
        view->setFocus(Qt::MouseFocusReason);
        return;
    }
    int column = index.column();
    // The index of a card gives only the row, so the delegate finds the field from the position,
    // with the layout direction because the card is mirrored in right-to-left languages.
    if (view == _cards) column = _cardDelegate->hit(view->visualRect(index), view->layoutDirection(), pos);
    // A -2 from the card delegate is treated like the delete column. When the rows are not
    // deletable the press has no effect.
    if (column == SaleItemsModel::kDeleteColumn || column == -2) {
        if (_deletable()) _deleteRow(index.row());
        return;
    }
    if (!SaleItemsModel::productColumn(column) || _options.readOnly) {
        view->setFocus(Qt::MouseFocusReason);
        view->setCurrentIndex(index);
        return;
    }
    if (!_openEditor(index.row(), column, OpenReason::Click)) return;
    // A click on a picker opens its list, as a tap does.
    if (auto* picker = qobject_cast<SearchableDropdown*>(_editor.data())) picker->openPopup();
}

void ProductsInvoiceBuilder::_showRowMenu(const QPoint& globalPos, int row) {
    if (_options.readOnly) return;
    QMenu menu(this);
    QAction* add = menu.addAction(MaterialIcons::icon(QStringLiteral("add"), AppColors::primary),
                                  tx(QStringLiteral("sale.add_item")));
    // The shortcuts are set here to show the keys beside the entries; outside the menu _handleKey
    // acts on them.
    add->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    QAction* remove = menu.addAction(MaterialIcons::icon(QStringLiteral("delete_outline"), AppColors::danger),
                                     tx(QStringLiteral("button.delete")));
    remove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    remove->setEnabled(_deletable());
    // exec blocks until the menu closes and gives null when it is dismissed, which matches neither
    // entry.
    QAction* chosen = menu.exec(globalPos);
    if (chosen == add) _addRowAndFocus();
    else if (chosen == remove) _deleteRow(row);
}

void ProductsInvoiceBuilder::_addRowAndFocus() {
    if (_options.readOnly || !_form || _form->isDisposed()) return;
    // The next lines need the new row at the end of the form, and the rebuild set off by the
    // cubit's state finished, when this call returns: _openEditor checks the row against the
    // model's count. With three rows before, the new one is row 3.
    _productCubit.addNewProduct(*_form);
    const int row = int(_form->sales.size()) - 1;
    // The code column may be hidden by the user's choice; the first visible stop of the new row is
    // opened instead.
    if (!focusCell(row, QStringLiteral("product_code"))) {
        for (const FocusStop& stop : focusStops()) {
            if (stop.row == row) {
                _openEditor(stop.row, stop.column, OpenReason::Program);
                break;
            }
        }
    }
}

// The question may be answered long after this method has returned, and the section may be gone by
// then. In that case confirm answers no by itself and showMessage stays silent. Nothing is redrawn
// here; the SaleProductDeleted state does that.
void ProductsInvoiceBuilder::_deleteRow(int row) {
    if (_options.readOnly || !_form || _form->isDisposed()) return;
    QPointer<ProductsInvoiceBuilder> self(this);
    ProductDeletePrompt prompt;
    prompt.confirm = [self](const QString& title, const QString& message, const QString& confirm, const QString& cancel) {
        if (!self) return QtFuture::makeReadyFuture(false);
        return CustomConfirmationDialog::show(self, title, message, confirm, cancel);
    };
    prompt.showMessage = [self](const QString& message) {
        if (self) SnackBar::show(self, message, ToastKind::Warning);
    };
    _productCubit.deleteProduct(prompt, row, _form);
}

// ---- the form ------------------------------------------------------------------------------------

void ProductsInvoiceBuilder::_runColumnOperation(int row, ProductColumnOperation operation,
                                                 const TextController* controller) {
    if (!_form || _form->isDisposed() || row < 0 || row >= _form->sales.size()) return;
    // Rows may have moved since the field was opened: only the field's own row is recomputed.
    const int column = [&] {
        // The controller is compared by address within the remembered row. If a field was opened
        // in row 2 of four and row 0 has since gone, the field now belongs to row 1; row 2 holds
        // other controllers, the search gives -1 and nothing is recomputed.
        for (int c = SaleItemsModel::kFirstProductColumn; c < SaleItemsModel::kDeleteColumn; ++c)
            if (_model->controller(row, c) == controller) return c;
        return -1;
    }();
    if (column < 0) return;
    switch (operation) {
    case ProductColumnOperation::UpdatePieces:
        // This is the one operation that is not given a row: the count concerns the whole form.
        _calculationCubit.updatePieceCount(*_form);
        break;
    case ProductColumnOperation::UpdateQuantity:
        _calculationCubit.updateQuantity(row, *_form);
        break;
    case ProductColumnOperation::UpdateGenerals:
        _calculationCubit.updateGenerals(row, *_form);
        break;
    case ProductColumnOperation::UpdateTotalSalaries:
        _calculationCubit.updateTotalSalaries(row, *_form);
        break;
    case ProductColumnOperation::UpdateTotals:
        _calculationCubit.updateTotals(row, *_form);
        break;
    // The pickers do their work through the picked and cleared signals, so losing the focus asks
    // nothing more of them.
    case ProductColumnOperation::None:
    case ProductColumnOperation::ItemChoice:
        break;
    }
}

// Without an item the choice was cleared: the row loses its product, but its currency and VAT stay
// as they were. The figures are worked out again in both cases, first those of the row and then
// the statistics of the form.
void ProductsInvoiceBuilder::_onProductSelected(int row, const std::optional<ItemCard>& item) {
    if (!_form || _form->isDisposed() || row < 0 || row >= _form->sales.size()) return;
    _form->productCodeControllers[row]->setText(item ? item->id : QString());
    if (item) {
        _form->sales[row].relatedCurrency = item->karat;
        _form->vatControllers[row]->setText(item->applyVat ? QStringLiteral("15") : QStringLiteral("0"));
    }
    _calculationCubit.updateGenerals(row, *_form);
    _calculationCubit.calculateTotalsStatistics(false, *_form);
    // Typing goes on in the row's count field, unless the keyboard has left the picker that chose
    // (Enter's pick walks on to the count at once, and the trader may be further already).
    QTimer::singleShot(kProductFocusDelayMs, this, [this, row, picker = QPointer<QWidget>(_editor)] {
        // picker is the editor that was open when the choice was made, and it turns null once that
        // cell is deleted. The jump is dropped then, or when the focus sits outside it; no focus
        // at all does not stop it. With this as the timer's context, nothing runs after the
        // section is destroyed.
        const QWidget* focus = QApplication::focusWidget();
        if (!picker || (focus && focus != picker && !picker->isAncestorOf(focus))) return;
        FocusNode* node = _focusManager.quantityNumFocusNodes.value(row);
        if (!node) return;
        // A node without a widget means that the count cell is not open, since its editor exists
        // only while the cell is edited. Opening it binds the new field to this same node.
        if (!node->widget()) _openEditor(row, countColumn(), OpenReason::Program);
        node->requestFocus();
    });
}

// Works on the controller and not on the editor, so an open field and the model share the emptied
// text. If nothing is typed, the focus-loss handler puts the old text back.
void ProductsInvoiceBuilder::_setEmptyTextIfZero(TextController* controller) {
    if (!controller) return;
    if (!numfmt::isNonZeroNumber(controller->text())) controller->setText(QString());
}

// The chooser's callbacks can run after the section or the init data has gone, so both are held
// without keeping them alive and are tested on use. The rows are not rebuilt here: a saved choice
// comes back as the cubit's success state, which the listener in the constructor answers.
void ProductsInvoiceBuilder::_showColumnEditModal() {
    const std::weak_ptr<InitSaleInvoiceData> init = _init;
    QPointer<ProductsInvoiceBuilder> self(this);
    ProductsVisibility::showColumnEditModal(
        this, _options.isPurchase,
        [self, init](const ColumnVisibility& visibility) {
            if (!self) return;
            self->_visibilityCubit.saveVisibilitySettings(visibility, [init](const QStringList& closed) {
                // The init data shows the saved list from now on.
                if (const auto data = init.lock()) data->salesMobileClosedColumns = closed;
            });
        },
        _visibilityCubit);
}
