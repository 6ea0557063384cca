#pragma once
// What the sales-family invoice screen does, without its widgets: the screen's mode, whether an
// invoice is shown, the lock of the form, what the body shows, the reaction to every state of
// SaleCubit and the handlers of the bars. The screen (SalesScreen) draws what this class holds and
// forwards the user's presses to it; tests drive it with a view of their own.
//
// Rules kept here beyond the plain reactions:
//  - One write at a time: from a confirm (store, update, delete) until its answer, and while a
//    print or share link is asked for, `busy()` is true and every handler but cancel does nothing.
//  - A failed page, show or delete shows again the invoice shown before (it stays current in
//    SaleCubit); a failed init shows its message with a retry.
//  - An empty page other than page 1 keeps the invoice on screen and the page it came from ("no
//    more records"); after a delete it loads the page before. Only an empty page 1 shows the empty
//    card.
//  - A change of branch while a form is open for typing (add, edit) or while a write is under way
//    waits until the form is saved or cancelled; the form is saved to its own branch.
//  - Update, delete, print and share send nothing while the invoice number is empty.
//  - Store and update send nothing while the date is empty or not a date (the view shows why).
//  - The invoice shown after a store or update must carry the discount amount that was sent;
//    otherwise a message says the service did not keep the discount.
//  - The frame's guard (DocumentGuard) follows every request: while an init, page, show or new form
//    is arriving nothing acts on the invoice, and such an answer asked in another mode is dropped.
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "business_logic/cubit/sale/sale_state.h"
#include "core/decimal.h"
#include "enum/invoice.h"
#include "widgets/invoice/invoice_pagination_mixin.h"

class InitSaleSelectionCubit;
class SaleCubit;
class SaleSettingCubit;

// What the controller asks of its screen.
class SalesScreenView {
public:
    virtual ~SalesScreenView() = default;
    // Mode, lock, body, form or busy flags changed: draw them.
    virtual void render() = 0;
    // A snack bar with this text (already translated, or the server's message as it came).
    virtual void showMessage(const QString& text) = 0;
    virtual void openPrint(const QString& url, const QString& viewUrl) = 0;
    virtual void share(const QString& url, const QString& failureMessage) = 0;
    // The source-invoice lookup field is emptied after a lookup that filled the form.
    virtual void clearSourceLookup() = 0;
    // Before a store or update: whether the form's date is a date (then written in its field's
    // form, and the field being typed in is left, so that its work is done before the form is read);
    // otherwise the date field shows why and the write is refused.
    virtual bool readyToWrite() { return true; }
};

struct SalesScreenFlags {
    bool isPurchase = false;
    bool isSalesBack = false;
    bool isPurchasesBack = false;
    bool isReturn() const { return isSalesBack || isPurchasesBack; }
    // The e-invoicing badge is for sales and sales returns only.
    bool showsZatca() const { return !isPurchase && !isPurchasesBack; }
};

class SalesScreenController : public QObject, public InvoicePaginationMixin {
    Q_OBJECT
public:
    // What the body shows.
    enum class Body {
        Placeholder,     // loading: three placeholder boxes
        Form,            // the invoice form
        Empty,           // the empty card with "sale.no_invoices"
        NoInvoices,      // the empty card with "sale.no_invoices_for_branch"
        InitFailed,      // the init's message and a retry
    };

    // defBranch: the current branch, -1 for none. The controller listens to sale while it lives.
    SalesScreenController(SaleCubit& sale, InitSaleSelectionCubit& selection, SaleSettingCubit& settings,
                          SalesScreenView& view, SalesScreenFlags flags, qint64 defBranch, QObject* parent = nullptr);

    // Start-up: the section flags, then the init data; the first page follows the init data.
    void start();

    // The state listener: one reaction per state (the screen's listener calls it).
    void onState(const std::shared_ptr<const SaleState>& state);

    // Handlers of the bars, the empty card and the lookup card.
    void onAddPressed();
    void onEditPressed();
    void onDeletePressed();
    void onConfirmDeletePressed();
    void onSaveNewPressed();
    void onSaveEditPressed();
    void onCancelPressed();
    void onPrintPressed();
    void onSharePressed();
    // The number the search dialog gave (trimmed, ASCII digits).
    void onSearchNumber(const QString& number);
    // The lookup card's button or Enter in its field.
    void onFetchSourceSalesPressed(const QString& typed);
    void onRetryInit();
    // The current branch changed (-1: none).
    void onBranchChanged(qint64 branchId);

    qint64 defBranch() const override { return _defBranch; }
    InvoiceMode mode() const { return _mode; }
    bool loaded() const { return _loaded; }
    bool readOnly() const { return _readOnly; }
    // A write (or a print or share link) is under way: the actions are disabled.
    bool busy() const { return _busy; }
    bool lookupBusy() const { return _lookupBusy; }
    Body body() const { return _body; }
    const QString& bodyMessage() const { return _bodyMessage; }
    const SalesScreenFlags& flags() const { return _flags; }
    // The init data, none until it arrived.
    const std::shared_ptr<InitSaleInvoiceData>& initData() const { return _init; }
    // The form shown (owned by SaleCubit), none until one arrived.
    const SaleInvoiceDataPtr& form() const { return _form; }
    // The number of the invoice shown ("" for a new one).
    QString invoiceNumber() const;
    // The source invoice the return being typed was loaded from ("" when none was).
    QString loadedSource() const;
    // New and search need the init data, no write under way and no document arriving.
    bool canStart() const { return _init && !_busy && !guard().busy(); }
    // A branch that becomes current once the open form is saved or cancelled.
    std::optional<qint64> pendingBranch() const { return _pendingBranch; }
    // The seller of a new invoice: the signed-in user when listed among the staff (or when the
    // staff list is empty), else the first staff entry.
    static std::optional<qint64> sellerFor(const QString& userId, const QList<User>& staff);

protected:
    void fetchMoreData(qint64 branch, const QString& ordering, int page) override;
    void sliderModeChanged() override;

private:
    // Whether the form is dated for a store or update (the view shows a refused date).
    bool dated();
    void setBody(Body body, const QString& message = {});
    // Back to what the body showed before a load started.
    void restoreBody();
    void showForm(const SaleInvoiceDataPtr& form);
    void selectFromRow0();
    void applyPendingBranch();
    bool canAct() const { return !_busy && !guard().busy() && _loaded && _form && _init; }
    std::optional<qint64> selectedPaymentType() const;
    // The form's discount amount, to the thousandth shown (empty and unreadable: 0).
    static Decimal discountOf(const SaleInvoiceData& form);

    SaleCubit& _sale;
    InitSaleSelectionCubit& _selection;
    SaleSettingCubit& _settings;
    SalesScreenView& _view;
    SalesScreenFlags _flags;
    qint64 _defBranch;

    InvoiceMode _mode = InvoiceMode::View;
    bool _loaded = false;
    bool _readOnly = true;
    bool _busy = false;
    bool _lookupBusy = false;
    Body _body = Body::Placeholder;
    QString _bodyMessage;
    Body _settledBody = Body::NoInvoices;  // what the body showed before the last load began
    QString _settledMessage;
    std::shared_ptr<InitSaleInvoiceData> _init;
    SaleInvoiceDataPtr _form;
    std::optional<qint64> _pendingBranch;
    bool _reloadAfterDelete = false;  // the page being loaded follows a delete
    bool _showAfterSave = false;      // the show being loaded follows a store
    Decimal _discountSent;                     // the discount amount of the last store or update
    std::optional<Decimal> _discountToCheck;   // the show being loaded follows a write that sent it
};
