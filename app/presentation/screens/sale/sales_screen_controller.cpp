/*
 * Turns the states of the sale cubit into what the sale screen shows, and presses on its bars into
 * requests to that cubit. start() asks for the init data; its success asks for a page through the
 * pagination mixin, which comes back to fetchMoreData, and the page's success puts a form on
 * screen. Handlers check the mode and the busy flags, change the mode and send a request; the
 * outcome comes back through onState. Both sides share _mode, _busy, _body and _pendingBranch, so
 * a flag has to be set before the request whose answer reads it.
 */
#include "presentation/screens/sale/sales_screen_controller.h"

#include <algorithm>

#include "business_logic/cubit/sale/init_sale_selection_cubit.h"
#include "business_logic/cubit/sale/sale_cubit.h"
#include "business_logic/cubit/sale_setting/sale_setting_cubit.h"
#include "business_logic/cubit/user/user_cubit.h"
#include "core/arabic_to_english_number_formatter.h"
#include "core/date_text.h"
#include "business_logic/helper/di.h"
#include "core/number_format.h"
#include "platform/localization.h"
#include "platform/result_map.h"
#include "widgets/invoice/guarded_states.h"

SalesScreenController::SalesScreenController(SaleCubit& sale, InitSaleSelectionCubit& selection,
                                             SaleSettingCubit& settings, SalesScreenView& view,
                                             SalesScreenFlags flags, qint64 defBranch, QObject* parent)
    : QObject(parent),
      _sale(sale),
      _selection(selection),
      _settings(settings),
      _view(view),
      _flags(flags),
      _defBranch(defBranch) {}

void SalesScreenController::start() {
    _settings.initializeSettings();
    _sale.initSales(_defBranch);
}

QString SalesScreenController::invoiceNumber() const {
    if (!_form || _form->isDisposed()) return {};
    return _form->bondNumController->text().trimmed();
}

// The looked-up source belongs to the cubit's current invoice. Comparing the form pointers keeps
// it from being reported for a form on screen that the cubit has since replaced.
QString SalesScreenController::loadedSource() const {
    if (!_flags.isReturn() || !_form || _form != _sale.currentInvoice()) return {};
    return _sale.lookedUpSource();
}

// Ids are compared as text. With staff 3 and 5, user 7 is not listed and the result is 3; with an
// empty staff list the same user gives 7.
std::optional<qint64> SalesScreenController::sellerFor(const QString& userId, const QList<User>& staff) {
    QString seller = userId;
    const bool listed = std::any_of(staff.begin(), staff.end(), [&](const User& u) { return u.id == userId; });
    if (!listed && !staff.isEmpty()) seller = staff.first().id;
    return numfmt::wholeNumber(seller);
}

// Both the amount sent and the amount shown after the write go through this rounding, so the two
// are compared at the same precision: 5.0004 and 5 both count as 5.000.
Decimal SalesScreenController::discountOf(const SaleInvoiceData& form) {
    return numfmt::parseDouble(form.discountTotalValueController->text()).rounded(3);
}

void SalesScreenController::fetchMoreData(qint64 branch, const QString& ordering, int page) {
    _sale.getSales(branch, ordering, page, _activeSliderMode());
}

void SalesScreenController::sliderModeChanged() { _view.render(); }

// A placeholder is drawn but not remembered, so several loads in a row still leave the last real
// body, with its message, for restoreBody() to bring back. Form, Placeholder, Placeholder, then an
// error ends at Form again.
void SalesScreenController::setBody(Body body, const QString& message) {
    if (body != Body::Placeholder) {
        _settledBody = body;
        _settledMessage = message;
    }
    _body = body;
    _bodyMessage = message;
}

// Picks by what can still be drawn, not just by memory. A loaded form wins; a remembered Form
// whose invoice is no longer loaded, as when the page request after a delete fails, becomes
// NoInvoices; anything else comes back as it was, message included.
void SalesScreenController::restoreBody() {
    if (_loaded && _form && _init) return setBody(Body::Form);
    if (_settledBody == Body::Form) return setBody(Body::NoInvoices);
    setBody(_settledBody, _settledMessage);
}

// Leaves the mode alone, so a looked-up source keeps the screen in add mode. It does not redraw:
// callers render first and fill the selection after that.
void SalesScreenController::showForm(const SaleInvoiceDataPtr& form) {
    _form = form;
    _loaded = true;
    setBody(Body::Form);
}

void SalesScreenController::selectFromRow0() {
    if (!_form || _form->sales.isEmpty()) return;
    const Sale& row = _form->sales.first();
    InitSaleSelectionState values;
    values.definitionPaymentMethods = _form->allDefinitionPaymentMethods();
    values.parentAccountGuideId = numfmt::wholeNumber(row.parentAccountGuideId);
    values.paymentAccountGuides = _form->allPaymentAccountGuides();
    values.paymentCurrencies = _form->allPaymentCurrencies();
    values.paymentMethodSales = numfmt::wholeNumber(row.paymentMethodSales);
    values.paymentType = paymentTypeFromValue(numfmt::wholeNumber(row.paymentType));
    values.staffUserId = numfmt::wholeNumber(row.staffUserId);
    _selection.init(values);
}

void SalesScreenController::applyPendingBranch() {
    if (!_pendingBranch) return;
    // The exchange empties the pending branch before the page is requested, so it is applied once,
    // and the request already goes to the new branch.
    _defBranch = *std::exchange(_pendingBranch, std::nullopt);
    setPageAndOrdering(1, kAsc);
}

std::optional<qint64> SalesScreenController::selectedPaymentType() const {
    const auto type = _selection.state()->paymentType;
    if (!type) return std::nullopt;
    return paymentTypeValue(*type);
}

// The first match wins. Apart from unknown states, which are ignored, a branch that returns has
// redrawn already or handed over to another request; the rest fall through to the render at the
// end.
void SalesScreenController::onState(const std::shared_ptr<const SaleState>& state) {
    const SaleState* s = state.get();
    // Runs before the branches so that the guard has followed the request by the time a handler
    // asks it; false means the answer is not for the present mode.
    if (!followState(guard(), *s, _mode)) {
        // Asked for in another mode: the form on screen, and what was typed into it, stay.
        restoreBody();
        _view.render();
        return;
    }
    if (dynamic_cast<const InitSaleLoading*>(s) || dynamic_cast<const SaleLoading*>(s) ||
        dynamic_cast<const ShowSaleLoading*>(s) || dynamic_cast<const CreateNewSaleLoading*>(s)) {
        setBody(Body::Placeholder);
    } else if (dynamic_cast<const StoreSaleLoading*>(s) || dynamic_cast<const UpdateSaleLoading*>(s) ||
               dynamic_cast<const DeleteSaleLoading*>(s)) {
        // Store and update set this themselves before sending; for a delete this is where it is
        // set.
        _busy = true;
        setBody(Body::Placeholder);
    } else if (dynamic_cast<const PrintSaleLoading*>(s) || dynamic_cast<const ShareSaleLoading*>(s)) {
        _busy = true;
    } else if (dynamic_cast<const FetchSourceSalesLoading*>(s)) {
        // Among the handlers this flag stops just the lookup itself; it does not count as busy().
        _lookupBusy = true;
    } else if (const auto* init = dynamic_cast<const InitSaleSuccess*>(s)) {
        _init = std::make_shared<InitSaleInvoiceData>(init->initSaleInvoiceData);
        setPageAndOrdering();
        return;  // the page request redraws
    } else if (const auto* error = dynamic_cast<const InitSaleError*>(s)) {
        setBody(Body::InitFailed, error->msg);  // the card says it once, beside its retry
    } else if (const auto* pageShown = dynamic_cast<const SaleSuccess*>(s)) {
        _reloadAfterDelete = false;
        _discountToCheck.reset();  // the show after a write was overtaken
        showForm(pageShown->saleInvoiceData);
        documentShown();
        _view.render();
        selectFromRow0();
        return;
    } else if (const auto* show = dynamic_cast<const ShowSaleSuccess*>(s)) {
        _showAfterSave = false;
        // Taken out and cleared in one step: the check applies to this show alone, and an invoice
        // opened by search later is not compared. With 10 sent and 0 in the form that came back,
        // the message appears.
        const std::optional<Decimal> sent = std::exchange(_discountToCheck, std::nullopt);
        showForm(show->saleInvoiceData);
        _view.render();
        selectFromRow0();
        // The trader must never believe a discount was given that the service did not keep.
        if (sent && discountOf(*_form) != *sent) _view.showMessage(tx(QStringLiteral("sale.discount_not_kept")));
        return;
    } else if (dynamic_cast<const SaleEmpty*>(s)) {
        // The flag stays set while stepping back, so another empty page steps back again. Deleting
        // the last invoice on page 4 asks for page 4, finds it empty and asks for page 3.
        if (page() > 1 && _reloadAfterDelete) {
            // The deleted invoice was the last of its ordering: the one before it.
            setPageAndOrdering(page() - 1);
            return;
        }
        _reloadAfterDelete = false;
        if (page() > 1) {
            // Beyond the last invoice: the one on screen stays, and so does the page it came from.
            pageWithoutDocument();
            restoreBody();
            _view.render();
            _view.showMessage(tx(QStringLiteral("message.no_more_records")));
            return;
        }
        // _form itself is kept; _loaded being false is what takes it off the screen and makes
        // canAct() refuse edit, delete, print and share.
        _loaded = false;
        _mode = InvoiceMode::View;
        setBody(Body::Empty);
    } else if (const auto* error = dynamic_cast<const SaleError*>(s)) {
        _reloadAfterDelete = false;
        pageWithoutDocument();
        restoreBody();
        _view.showMessage(error->msg);
    } else if (const auto* error = dynamic_cast<const ShowSaleError*>(s)) {
        _discountToCheck.reset();
        // The two failures differ: after a store the form on screen is the unnumbered one just
        // sent, so it has to be replaced; otherwise the invoice shown before simply comes back.
        if (std::exchange(_showAfterSave, false)) {
            // The stored invoice could not be shown by its number: the newest invoice instead.
            _view.showMessage(error->msg);
            setPageAndOrdering(1, kDesc);
            return;
        }
        restoreBody();
        _view.showMessage(error->msg);
    } else if (const auto* created = dynamic_cast<const CreateNewSaleSuccess*>(s)) {
        _discountToCheck.reset();
        showForm(created->saleInvoiceData);
        _view.render();
        InitSaleSelectionState values;
        values.paymentMethodSales = std::nullopt;
        if (_init && !_init->salesSettings.isEmpty())
            values.paymentMethodSales = numfmt::wholeNumber(_init->salesSettings.first().id);
        values.paymentType = PaymentType::Cash;
        values.staffUserId = _form->sales.isEmpty() ? std::nullopt : numfmt::wholeNumber(_form->sales.first().staffUserId);
        _selection.init(values);
        return;
    } else if (dynamic_cast<const CreateNewSaleError*>(s)) {
        // No blank invoice: the form shown before must not be stored as a new one.
        _mode = InvoiceMode::View;
        _sale.toggleReadOnly(true);
        restoreBody();
        _view.showMessage(failure::kSomethingWentWrong);
    } else if (const auto* stored = dynamic_cast<const StoreSaleSuccess*>(s)) {
        _busy = false;
        _mode = InvoiceMode::View;
        _view.showMessage(tx(QStringLiteral("message.save_success")));
        // A branch chosen during typing comes first: the invoice is already stored in its own
        // branch, and the screen moves on instead of showing it.
        if (_pendingBranch) {
            applyPendingBranch();
        } else if (!stored->bondNum.isEmpty()) {
            // Both fields are set before the request, so that whichever answer comes finds them:
            // success compares the discount, failure falls back to the newest invoice.
            _showAfterSave = true;
            _discountToCheck = _discountSent;
            _sale.showSale(stored->bondNum, _defBranch, _activeSliderMode());
            setPageAndOrdering(1, kDesc, false);  // the new invoice is the newest
        } else {
            setPageAndOrdering(1, kDesc);
        }
        _view.render();
        return;
    } else if (const auto* error = dynamic_cast<const StoreSaleError*>(s)) {
        _busy = false;
        _view.showMessage(error->msg);
        _mode = InvoiceMode::Add;
        _sale.toggleReadOnly(false);
        restoreBody();
    } else if (dynamic_cast<const UpdateSaleSuccess*>(s)) {
        _busy = false;
        _mode = InvoiceMode::View;
        _view.showMessage(tx(QStringLiteral("message.save_success")));
        if (_pendingBranch) {
            applyPendingBranch();
        } else {
            _discountToCheck = _discountSent;
            // _showAfterSave is not set: if this show fails, the form just saved stays, since it
            // already has its number.
            _sale.showSale(invoiceNumber(), _defBranch, _activeSliderMode());
        }
        _view.render();
        return;
    } else if (const auto* error = dynamic_cast<const UpdateSaleError*>(s)) {
        _busy = false;
        _view.showMessage(error->msg);
        _mode = InvoiceMode::Edit;
        _sale.toggleReadOnly(false);
        restoreBody();
    } else if (dynamic_cast<const DeleteSaleSuccess*>(s)) {
        _busy = false;
        _mode = InvoiceMode::View;
        _loaded = false;  // the invoice on screen is gone
        _view.showMessage(tx(QStringLiteral("message.delete_success")));
        if (_pendingBranch) {
            applyPendingBranch();
        } else {
            // Set before the page request: if that page is now empty, the flag sends the screen
            // one page back.
            _reloadAfterDelete = true;
            setPageAndOrdering();
        }
        _view.render();
        return;
    } else if (const auto* error = dynamic_cast<const DeleteSaleError*>(s)) {
        _busy = false;
        // The mode stays Delete, so the user can confirm again or cancel.
        restoreBody();
        _view.showMessage(error->msg);
    } else if (const auto* printed = dynamic_cast<const PrintSaleSuccess*>(s)) {
        _busy = false;
        if (_pendingBranch) applyPendingBranch();
        _view.render();
        _view.openPrint(printed->printUrl, printed->printViewUrl);
        return;
    } else if (const auto* shared = dynamic_cast<const ShareSaleSuccess*>(s)) {
        _busy = false;
        if (_pendingBranch) applyPendingBranch();
        _view.render();
        _view.share(shared->url, tx(QStringLiteral("sale.invoice_link_copied")));
        return;
    } else if (const auto* error = dynamic_cast<const PrintSaleError*>(s)) {
        _busy = false;
        _view.showMessage(error->msg);
        if (_pendingBranch) applyPendingBranch();  // chosen while the link was asked for
    } else if (const auto* error = dynamic_cast<const ShareSaleError*>(s)) {
        _busy = false;
        _view.showMessage(error->msg);
        if (_pendingBranch) applyPendingBranch();  // chosen while the link was asked for
    } else if (const auto* source = dynamic_cast<const FetchSourceSalesSuccess*>(s)) {
        _lookupBusy = false;
        if (source->sales.isEmpty() || !source->saleInvoiceData) {
            _view.render();
            return;
        }
        showForm(source->saleInvoiceData);  // still add mode: saving stores the copy as a new return
        _view.clearSourceLookup();
        _view.render();
        selectFromRow0();
        _view.showMessage(tx(QStringLiteral("sale.source_invoice_loaded")));
        return;
    } else if (const auto* error = dynamic_cast<const FetchSourceSalesError*>(s)) {
        _lookupBusy = false;
        _view.showMessage(error->msg);
    } else if (const auto* lock = dynamic_cast<const ToggleReadOnly*>(s)) {
        _readOnly = lock->readOnly;
        restoreBody();
    } else {
        return;
    }
    _view.render();
}

void SalesScreenController::onAddPressed() {
    if (!canStart() || _mode != InvoiceMode::View) return;
    // The mode goes first, because answers are matched with the mode they were asked in.
    _mode = InvoiceMode::Add;
    _view.render();
    QString userId;
    if (const auto& user = di::sl().get<UserCubit>().loggedInUser()) userId = user->id;
    _sale.createNewSale(_defBranch, sellerFor(userId, _init->staff));
    // If the creation has already failed by now, onState has put the mode back to view; unlocking
    // then would open the earlier invoice for typing.
    if (_mode == InvoiceMode::Add) _sale.toggleReadOnly(false);
}

void SalesScreenController::onEditPressed() {
    if (!canAct() || _mode != InvoiceMode::View) return;
    _mode = InvoiceMode::Edit;
    _view.render();
    _sale.toggleReadOnly(false);
}

void SalesScreenController::onDeletePressed() {
    if (!canAct() || _mode != InvoiceMode::View) return;
    _mode = InvoiceMode::Delete;
    _view.render();
}

void SalesScreenController::onConfirmDeletePressed() {
    if (_busy || guard().busy() || _mode != InvoiceMode::Delete) return;
    const QString number = invoiceNumber();
    if (number.isEmpty()) return;
    _sale.deleteSale(number);
}

// Needs a form; callers check that first. The order matters as well: readyToWrite() finishes the
// work of the field being typed in, and the text is read after that.
bool SalesScreenController::dated() {
    // The view checks the date at its field (a typed one as typed, the invoice's own as it came) and
    // marks a refused one; a form whose date is still no day is never sent.
    return _view.readyToWrite() && date_text::readStored(_form->bondDateController->text());
}

void SalesScreenController::onSaveNewPressed() {
    if (_busy || guard().busy() || _mode != InvoiceMode::Add || !_form || !_init) return;
    if (!dated()) return;
    _busy = true;  // until the answer
    _mode = InvoiceMode::View;
    _view.render();
    // The toggle comes back as a state that restores the body, so it has to precede the request,
    // whose loading state puts up the placeholder.
    _sale.toggleReadOnly(true);
    _discountSent = discountOf(*_form);
    _sale.storeSale(_form->toSales(*_selection.state(), _init->itemCards));
}

void SalesScreenController::onSaveEditPressed() {
    if (_busy || guard().busy() || _mode != InvoiceMode::Edit || !_form || !_init || invoiceNumber().isEmpty()) return;
    if (!dated()) return;
    _busy = true;  // until the answer
    _mode = InvoiceMode::View;
    _view.render();
    _sale.toggleReadOnly(true);
    _discountSent = discountOf(*_form);
    _sale.updateSale(_form->toSales(*_selection.state(), _init->itemCards));
}

// Works even while a document is arriving, since the guard is not asked. restoreLoaded() is called
// for add and edit alike, but its result matters for add: without a loaded invoice the blank form
// is taken off. A delete has changed nothing in the form, so it is skipped there.
void SalesScreenController::onCancelPressed() {
    if (_busy || _mode == InvoiceMode::View) return;
    const InvoiceMode was = _mode;
    // Read before restoreLoaded() can change the form. A new invoice has no number, so cancelling
    // it reloads the page; an edit shows its invoice again.
    const QString number = invoiceNumber();
    _mode = InvoiceMode::View;
    _view.render();
    _sale.toggleReadOnly(true);
    // The invoice as it was loaded comes back at once, whatever the request below answers; without
    // one, the blank form is no longer shown as an invoice.
    if (was != InvoiceMode::Delete && !_sale.restoreLoaded() && was == InvoiceMode::Add) _loaded = false;
    // The cancelled invoice belongs to the branch being left, so it is not shown again.
    if (_pendingBranch) return applyPendingBranch();
    if (!number.isEmpty()) _sale.showSale(number, _defBranch, _activeSliderMode());
    else setPageAndOrdering();
}

void SalesScreenController::onPrintPressed() {
    if (!canAct() || _mode != InvoiceMode::View) return;
    const QString number = invoiceNumber();
    if (number.isEmpty()) return;
    _sale.printSale(number, _defBranch, 0, _selection.state()->paymentMethodSales, selectedPaymentType());
}

void SalesScreenController::onSharePressed() {
    if (!canAct() || _mode != InvoiceMode::View) return;
    const QString number = invoiceNumber();
    if (number.isEmpty()) return;
    _sale.getSalesShareUrl(number, _defBranch, _selection.state()->paymentMethodSales, selectedPaymentType());
}

void SalesScreenController::onSearchNumber(const QString& number) {
    if (!canStart() || _mode != InvoiceMode::View || number.isEmpty()) return;
    _sale.showSale(number, _defBranch, _activeSliderMode());
}

void SalesScreenController::onFetchSourceSalesPressed(const QString& typed) {
    if (!_flags.isReturn() || _mode != InvoiceMode::Add || _busy || _lookupBusy) return;
    // Digits of any script are sent in ASCII, as the search does.
    const QString number = ArabicToEnglishNumberFormatter::convert(typed.trimmed());
    if (number.isEmpty()) return;
    if (_flags.isPurchasesBack) _sale.fetchFromPurchasesInvoice(_defBranch, number);
    else _sale.fetchFromSalesInvoice(_defBranch, number);
}

void SalesScreenController::onRetryInit() {
    // The loading state replaces InitFailed by a placeholder, so a second press during the retry
    // does nothing.
    if (_init || _body != Body::InitFailed) return;
    _sale.initSales(_defBranch);
}

void SalesScreenController::onBranchChanged(qint64 branchId) {
    if (_busy || _mode == InvoiceMode::Add || _mode == InvoiceMode::Edit) {
        // The open form stays and is saved to its own branch; the new branch follows.
        _pendingBranch = branchId;
        return;
    }
    _pendingBranch.reset();
    _defBranch = branchId;
    // The confirmation referred to an invoice of the branch being left, so it is withdrawn.
    if (_mode == InvoiceMode::Delete) {
        _mode = InvoiceMode::View;
        _view.render();
    }
    if (!_init) return;  // the first page follows the init data
    setPageAndOrdering(1, kAsc);
}
