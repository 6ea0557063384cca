#pragma once
// The one screen of a voucher kind: browse one voucher per page, find one by number, create, edit,
// delete, print and share. The screen decides what the user may do in which mode and turns the
// user's actions into SanadCubit operations and its states into what is shown.
//
// Beyond the plain reactions: a failed request ends its placeholder and the screen shows what it
// showed before; one write at a time (from a confirm until its answer every action and paging
// button is disabled); a branch change while a voucher is being typed reloads only when the mode
// ends; a voucher arriving before the reference data waits under the placeholder while that is
// asked for again; a deleted voucher is never shown again (an empty reload loads the page before).
#include <QPointer>
#include <memory>

#include "data/models/sanad.h"
#include "enum/invoice.h"
#include "enum/sanad.h"
#include "widgets/drawer/scaffold.h"
#include "widgets/invoice/invoice_pagination_mixin.h"

class DocumentBottomBar;
class DropdownModel;
class FocusTraversalGroup;
class ModeBanner;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class Retranslator;
class SanadCubit;
class SanadFieldVisibilityCubit;
class SanadInvoiceBuilder;
class SanadRowCubit;
class SanadSelectionCubit;
class SanadSettingCubit;
class ScrollButtonCubit;
class ScrollController;

namespace sanad {
struct SanadState;
}

struct SanadScreenCubits {
    SanadCubit& sanad;
    SanadFieldVisibilityCubit& visibility;
    SanadSelectionCubit& selection;
    SanadRowCubit& rows;
    SanadSettingCubit& settings;
};

class SanadScreen : public Scaffold, public InvoicePaginationMixin {
    Q_OBJECT
public:
    static constexpr int kWideBreakpoint = 900;

    SanadScreen(SanadType type, SanadScreenCubits cubits, QWidget* parent = nullptr);
    ~SanadScreen() override;

    SanadType type() const { return _type; }
    InvoiceMode mode() const { return _mode; }
    bool readOnly() const { return _readOnly; }
    bool loaded() const { return _loaded; }
    bool isWriting() const { return _writing; }
    qint64 defBranch() const override { return _defBranch; }
    const SanadInvoiceDataPtr& sanadInvoiceData() const { return _sanadInvoiceData; }
    SanadInvoiceBuilder* form() const { return _form; }
    DocumentBottomBar* bottomBar() const { return _bar; }

    // The handlers of the controls.
    void onAddPressed();
    void onEditPressed();
    void onDeletePressed();
    void onCancelPressed();
    void onSaveNewPressed();
    void onSaveEditPressed();
    void onConfirmDeletePressed();
    void onPrintPressed();
    void onSharePressed();
    void onClosePressed();
    void onBranchChanged(qint64 branchId);

protected:
    void fetchMoreData(qint64 branch, const QString& ordering, int page) override;
    void sliderModeChanged() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool _dated();
    enum class Content { Nothing, Loading, Form, Empty };

    void _initSanads();
    void _onState(const std::shared_ptr<const sanad::SanadState>& state);
    void _onSearchBondPressed();
    void _setMode(InvoiceMode mode);
    void _setWriting(bool writing);
    void _showContent(Content content);
    void _settleFocus();
    // A loading placeholder that ends with whatever was shown before it.
    void _showLoading();
    void _restoreContent();
    void _acceptForm(const SanadInvoiceDataPtr& data, bool seedFromModel);
    void _refreshForm();
    QWidget* _buildEmptyCard();
    QWidget* _buildGlassAppBar();
    void _showMessage(const QString& message);
    // The reload a branch change left for the end of the mode; true when it ran.
    bool _runPendingBranchReload();
    SanadInvoiceData* _model() const { return _sanadInvoiceData.get(); }
    QString _shownNumber() const;
    // The first load failed (a message) or the reference data arrived (none): the empty card offers
    // a retry in place of a new voucher, and new and search wait for the reference data.
    void _showInitFailed(const QString& message);

    SanadType _type;
    SanadScreenCubits _cubits;
    qint64 _defBranch = -1;
    bool _readOnly = true;
    InvoiceMode _mode = InvoiceMode::View;
    bool _loaded = false;
    bool _writing = false;
    bool _initRequested = false;
    bool _formWaitsForInit = false;
    bool _showAfterSave = false;  // the show being loaded follows a store
    bool _pendingBranchReload = false;
    bool _reloadAfterDelete = false;
    bool _wide = false;
    std::optional<InitSanadInvoiceData> _initSanadInvoiceData;
    SanadInvoiceDataPtr _sanadInvoiceData;

    std::unique_ptr<ScrollController> _scrollController;
    std::unique_ptr<ScrollButtonCubit> _scrollButtonCubit;
    DropdownModel* _accounts = nullptr;
    DropdownModel* _currencies = nullptr;
    Retranslator* _texts = nullptr;
    QLabel* _title = nullptr;
    ModeBanner* _banner = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _contentHost = nullptr;
    QVBoxLayout* _contentLayout = nullptr;
    QWidget* _shimmer = nullptr;
    QWidget* _emptyCard = nullptr;
    QString _emptyKey;  // the key of the empty card's message; none while it shows a failure's own text
    SanadInvoiceBuilder* _form = nullptr;
    class ScrollToTopButton* _scrollTop = nullptr;
    DocumentBottomBar* _bar = nullptr;
    Content _shown = Content::Nothing;
    Content _settled = Content::Nothing;
    bool _wasEditable = false;  // the form was open for typing when the focus was last settled
    EditBaseline _typed;        // the voucher's store body when it opened for typing
    int _settleTries = 0;
};
