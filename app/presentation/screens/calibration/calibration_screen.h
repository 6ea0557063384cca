#pragma once
// The buying and selling calibration invoice screen: one invoice per page of the current branch,
// found by paging or by its number, created, edited, deleted and printed. The form (karats, rows,
// arithmetic, body) is a CalibrationForm shown by a CalibrationFormView; the route provides the
// SaleCubit (over the kind's service) and the InitSaleSelectionCubit.
//
// One write at a time: from a confirm until its answer every action and paging button (and their
// keys) is disabled. A saved invoice is shown again by its number. While a form is being added or
// edited, page and show answers never replace it, and a branch change waits until the mode ends.
#include <QPointer>
#include <QString>
#include <optional>

#include "business_logic/calibration/calibration_form.h"
#include "business_logic/cubit/sale/sale_cubit.h"
#include "enum/invoice.h"
#include "widgets/drawer/scaffold.h"
#include "widgets/invoice/invoice_pagination_mixin.h"

class CalibrationFormView;
class DocumentBottomBar;
class InitSaleSelectionCubit;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;

class CalibrationScreen : public Scaffold, public InvoicePaginationMixin {
    Q_OBJECT
public:
    // titleKey: the translation key of the title, shown in the language of the moment; isBuying:
    // the buying kind (prints document type 1).
    CalibrationScreen(QString titleKey, bool isBuying, SaleCubit& saleCubit, InitSaleSelectionCubit& selection,
                      ScaffoldKeyPtr pageKey = std::make_shared<ScaffoldKey>(), QWidget* parent = nullptr);
    ~CalibrationScreen() override;

    QString screenTitle() const;
    bool isBuying() const { return _isBuying; }
    InvoiceMode mode() const { return _mode; }
    bool isReadOnly() const { return _readOnly; }
    bool isLoading() const { return _isLoading; }
    bool hasInvoice() const { return _hasInvoice; }
    bool isWriting() const { return _writing; }
    qint64 defBranch() const override { return _defBranch; }
    CalibrationForm& form() { return _form; }
    CalibrationFormView* formView() const { return _formView; }
    DocumentBottomBar* bottomBar() const { return _bar; }

    // The actions of the bars (also used by tests and the gallery).
    void _onAddPressed();
    void _onEditPressed();
    void _onDeletePressed();
    void _onConfirmDeletePressed();
    void _onSavePressed();
    void _onCancelPressed();
    void _onPrintPressed();
    void _onSearchBondPressed();

protected:
    void fetchMoreData(qint64 branch, const QString& ordering, int page) override;
    void sliderModeChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _handleSaleState(const SaleCubit::StatePtr& state);
    void _setMode(InvoiceMode mode);
    void _setLoading(bool loading);
    void _setWriting(bool writing);
    void _showInvoice(const SaleInvoiceDataPtr& data);
    void _showByNumber(const QString& bondNum);
    // After a mode ends: a branch chosen meanwhile takes effect now (true), else nothing (false).
    bool _applyPendingBranch();
    // The number of the invoice shown ("" for none, or while the form has none).
    QString _shownNumber() const;
    void _retryInit();
    void _onBranchChanged(qint64 branch);
    void _redraw();
    void _retranslate();
    QWidget* _buildTopBar();
    QWidget* _buildEmptyState();
    void _snack(const QString& message, bool error);

    QString _titleKey;
    bool _isBuying;
    SaleCubit& _saleCubit;
    InitSaleSelectionCubit& _selection;
    CalibrationForm _form;

    qint64 _defBranch = 0;
    std::optional<qint64> _pendingBranch;
    InvoiceMode _mode = InvoiceMode::View;
    bool _readOnly = true;
    bool _isLoading = true;
    bool _hasInvoice = false;
    bool _writing = false;
    bool _hasInit = false;        // the karats and lists arrived
    QString _initFailure;         // the failed first load's message, shown with a retry
    bool _showAfterSave = false;  // the show being loaded follows a store
    SaleList _loadedRows;         // the invoice as it was loaded, brought back on cancel
    bool _wasTyping = false;  // the form was open for typing at the last redraw
    EditBaseline _typed;      // the form's store body when it opened for typing

    QLabel* _title = nullptr;
    QStackedWidget* _stack = nullptr;
    QWidget* _loading = nullptr;
    QWidget* _empty = nullptr;
    QLabel* _emptyTitle = nullptr;
    QLabel* _emptyText = nullptr;
    QScrollArea* _scroll = nullptr;
    CalibrationFormView* _formView = nullptr;
    DocumentBottomBar* _bar = nullptr;
};
