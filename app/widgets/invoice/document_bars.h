#pragma once
// The bars of a document screen: the bottom bar (in view mode the paging row over the document
// actions, in the other modes cancel and confirm), and the mode banner under the app bar. The bar
// is built once; the host tells it the mode, whether a document is shown and its number, and the
// bar enables its buttons and keyboard shortcuts to match:
//   Ctrl+N new, Ctrl+F search, Ctrl+P print, Page Up previous, Page Down next (view mode),
//   Ctrl+S confirm (add and edit mode), each enabled exactly when its button is and only while no
//   overlay layer covers the screen (widgets/dialog/overlay_layers.h). A host may disable the whole
//   bar (a write or a link under way): the keys follow it each time it is disabled or enabled again.
#include <QAbstractButton>
#include <QColor>
#include <QMap>
#include <QWidget>
#include <functional>

#include "enum/invoice.h"

class InvoicePaginationMixin;
class QLabel;
class QPushButton;
class PageShortcut;
class QStackedWidget;
class QToolButton;

// An action of a bottom bar (documents, reports, statement): the icon above the label, both in one
// colour; without a handler it is disabled and drawn at 35 % opacity; while busy a turning arc
// stands in place of the icon.
class BottomAction : public QAbstractButton {
    Q_OBJECT
public:
    BottomAction(QString icon, QString labelKey, QColor color, std::function<void()> onTap = {},
                 QWidget* parent = nullptr);
    QString label() const;
    QColor color() const { return _color; }
    // Sets or removes (none) the handler, which enables or disables the action.
    void setOnTap(std::function<void()> onTap);
    void setBusy(bool busy);
    bool isBusy() const { return _busy; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _icon;
    QString _labelKey;
    QColor _color;
    std::function<void()> _onTap;
    bool _busy = false;
    int _angle = 0;
    class QTimer* _spin = nullptr;
};

// The document number: a badge with rounded ends that takes the free width, "#" and the number or
// "—" when there is none, on one line, its font shrunk until it fits. A page that is not one
// numbered document (a day of gold locks) shows a label as it is instead.
class NumberBadge : public QWidget {
    Q_OBJECT
public:
    explicit NumberBadge(QWidget* parent = nullptr);
    void setNumber(const QString& number);
    void setLabel(const QString& label);
    QString text() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _number;
    bool _isLabel = false;
};

// The paging row of every document bar: first page, previous, the extras put before the badge
// (search), the badge taking the free width, the extras put after it (the number series), next,
// last page. The buttons step the host's pages; their arrows follow the reading direction.
class PagingRow : public QWidget {
    Q_OBJECT
public:
    explicit PagingRow(InvoicePaginationMixin& host, QWidget* parent = nullptr);
    void addBeforeBadge(QWidget* widget);
    void addAfterBadge(QWidget* widget);
    // Enables (or fades) the four paging buttons.
    void setPagingEnabled(bool enabled);
    NumberBadge* badge() const { return _badge; }
    QToolButton* first() const { return _first; }
    QToolButton* previous() const { return _previous; }
    QToolButton* next() const { return _next; }
    QToolButton* last() const { return _last; }

private:
    void _mirror();
    class QHBoxLayout* _row = nullptr;
    NumberBadge* _badge = nullptr;
    QToolButton* _first = nullptr;
    QToolButton* _previous = nullptr;
    QToolButton* _next = nullptr;
    QToolButton* _last = nullptr;
};

// The view bar of a document page, in the one order of every document screen: the paging row on
// top, a rule, then the actions spread evenly.
QWidget* pagedActionBar(QWidget* paging, const QList<QWidget*>& actions, QWidget* parent = nullptr);

// Gives a widget the look of a page's bottom bar (the page's bottom edge, the surface colour, a rule
// on top) and returns the column under the rule.
class QVBoxLayout* bottomBarFrame(QWidget* bar);

// The two buttons of a bar in edit, delete and add mode: cancel outlined in the neutral colour, the
// confirm button filled in its mode's colour.
void styleCancelButton(QPushButton* button);
void styleConfirmButton(QPushButton* button, const QColor& color);

// A key of the page, active while the page is the one shown (a page under another is hidden).
PageShortcut* pageShortcut(QWidget* owner, const QKeySequence& keys, std::function<void()> fn);

struct DocumentBarHandlers {
    std::function<void()> onEdit;
    std::function<void()> onDelete;
    std::function<void()> onNew;
    std::function<void()> onPrint;
    std::function<void()> onShare;  // none: the bar has no share action (calibration)
    std::function<void()> onSearch;
    std::function<void()> onCancel;
    std::function<void()> onConfirmDelete;
    std::function<void()> onSaveEdit;
    std::function<void()> onSaveNew;
};

struct DocumentBarOptions {
    // The badge shows the number even while no document is shown (the calibration screen).
    bool numberWithoutDocument = false;
    // The confirm text in delete mode ("button.delete" in the calibration screen).
    QString deleteConfirmKey = QStringLiteral("dialog.confirm_delete");
};

class DocumentBottomBar : public QWidget {
    Q_OBJECT
public:
    // The paging buttons step the host's pages; the series button shows only when the user may switch.
    DocumentBottomBar(InvoicePaginationMixin& host, DocumentBarHandlers handlers, DocumentBarOptions options = {},
                      QWidget* parent = nullptr);

    InvoiceMode mode() const { return _mode; }
    void setMode(InvoiceMode mode);
    bool isLoaded() const { return _loaded; }
    // A document is shown: enables paging and the document actions.
    void setLoaded(bool loaded);
    // The shown document's number (the text of its number field).
    void setNumber(const QString& number);
    // Redraws the series button after the series changed.
    void refreshSeries();
    // New and search (and their keys) work only while the host can start a document (on by default).
    void setCanStart(bool canStart);
    bool canStart() const { return _canStart; }

    // Paging-bar pieces, each made once by the bar.
    static QToolButton* _paginationBtn(const QString& icon, std::function<void()> onPressed, QWidget* parent);
    static QToolButton* _searchBondBtn(std::function<void()> onPressed, QWidget* parent);
    static NumberBadge* _bondNumberBadge(const QString& number, QWidget* parent);

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* _buildViewModeBottom();
    QWidget* _buildActionModeBottom();
    void _update();
    void _updateKeys();
    void _retranslate();
    void _confirm();
    PageShortcut* _shortcut(const QKeySequence& keys, std::function<void()> fn);

    InvoicePaginationMixin& _host;
    DocumentBarHandlers _handlers;
    DocumentBarOptions _options;
    InvoiceMode _mode = InvoiceMode::View;
    bool _loaded = false;
    bool _canStart = true;
    QString _number;

    QStackedWidget* _stack = nullptr;
    PagingRow* _paging = nullptr;
    QToolButton* _first = nullptr;
    QToolButton* _previous = nullptr;
    QToolButton* _search = nullptr;
    NumberBadge* _badge = nullptr;
    QToolButton* _series = nullptr;
    QToolButton* _next = nullptr;
    QToolButton* _last = nullptr;
    BottomAction* _edit = nullptr;
    BottomAction* _delete = nullptr;
    BottomAction* _new = nullptr;
    BottomAction* _print = nullptr;
    BottomAction* _share = nullptr;
    QPushButton* _cancel = nullptr;
    QPushButton* _confirmButton = nullptr;
    PageShortcut* _newKey = nullptr;
    PageShortcut* _saveKey = nullptr;
    PageShortcut* _searchKey = nullptr;
    PageShortcut* _printKey = nullptr;
    PageShortcut* _previousKey = nullptr;
    PageShortcut* _nextKey = nullptr;
};

// The strip under the app bar in edit, delete and add mode: the mode's icon and text centred in the
// mode colour on a light tint of it; nothing in view mode.
class ModeBanner : public QWidget {
    Q_OBJECT
public:
    explicit ModeBanner(QWidget* parent = nullptr);
    // addTextKey: the screen's own text for a new document ("sale.new_invoice"), with its arguments.
    void setMode(InvoiceMode mode, const QString& addTextKey = {}, const QMap<QString, QString>& addTextArgs = {});
    InvoiceMode mode() const { return _mode; }
    QString text() const;
    QColor color() const { return _color; }

private:
    void _update();
    InvoiceMode _mode = InvoiceMode::View;
    QString _addTextKey;
    QMap<QString, QString> _addTextArgs;
    QColor _color;
    QLabel* _icon = nullptr;
    QLabel* _text = nullptr;
};

// The colour of a mode: edit orange, delete red, add green (view: the text colour).
QColor modeColor(InvoiceMode mode);

// The exits of a document form's Tab order: the action-mode bar's confirm button, then cancel.
QList<QWidget*> documentExits(const DocumentBottomBar* bar);
