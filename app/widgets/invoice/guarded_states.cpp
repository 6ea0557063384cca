/*
 * Translates the states of the document holders into calls on the DocumentGuard. The three
 * overloads that take a state object try follow() for one request kind after another until one
 * recognises the state's dynamic type; a loading type calls asked(), a result type calls
 * answered(), and the verdict goes back to the caller. The VAT overload has flags in place of
 * state types, so it compares them with the guard's entries and calls the guard only where the two
 * differ.
 */
#include "widgets/invoice/guarded_states.h"

#include <optional>

#include "business_logic/cubit/gold_lock/goldlock_state.h"
#include "business_logic/cubit/sale/sale_state.h"
#include "business_logic/cubit/sanad/sanad_state.h"
#include "business_logic/vat/value_added_tax_screen_state.h"
#include "widgets/invoice/document_guard.h"

namespace {
using Request = DocumentGuard::Request;

bool isArrival(Request request) {
    return request == Request::Init || request == Request::Page || request == Request::Show || request == Request::New;
}

// One request kind: its loading state and its result states. None when state is none of them.
template <class Loading, class... Results, class Base>
std::optional<bool> follow(DocumentGuard& guard, const Base& state, Request request, InvoiceMode mode) {
    if (dynamic_cast<const Loading*>(&state)) {
        guard.asked(request, mode);
        return true;
    }
    // The fold tries the result types in turn, so success, empty and error all end the request.
    if ((dynamic_cast<const Results*>(&state) || ...)) {
        const bool holds = guard.answered(request, mode);
        // answered() runs for writes and links too, to clear their entry, but its verdict is
        // discarded: a store asked in Add whose answer comes in View still returns true.
        return isArrival(request) ? holds : true;
    }
    return std::nullopt;
}
}  // namespace

bool followState(DocumentGuard& guard, const SaleState& s, InvoiceMode mode) {
    std::optional<bool> r;
    // !r tests whether a kind has matched, not the verdict: once follow() returns false for a
    // refused form, r holds a value, the remaining lines are skipped and false is returned.
    if (!r) r = follow<InitSaleLoading, InitSaleSuccess, InitSaleError>(guard, s, Request::Init, mode);
    if (!r) r = follow<SaleLoading, SaleSuccess, SaleEmpty, SaleError>(guard, s, Request::Page, mode);
    if (!r) r = follow<ShowSaleLoading, ShowSaleSuccess, ShowSaleError>(guard, s, Request::Show, mode);
    if (!r) r = follow<CreateNewSaleLoading, CreateNewSaleSuccess, CreateNewSaleError>(guard, s, Request::New, mode);
    if (!r) r = follow<StoreSaleLoading, StoreSaleSuccess, StoreSaleError>(guard, s, Request::Store, mode);
    if (!r) r = follow<UpdateSaleLoading, UpdateSaleSuccess, UpdateSaleError>(guard, s, Request::Update, mode);
    if (!r) r = follow<DeleteSaleLoading, DeleteSaleSuccess, DeleteSaleError>(guard, s, Request::Delete, mode);
    if (!r) r = follow<PrintSaleLoading, PrintSaleSuccess, PrintSaleError>(guard, s, Request::Print, mode);
    if (!r) r = follow<ShareSaleLoading, ShareSaleSuccess, ShareSaleError>(guard, s, Request::Share, mode);
    // No kind matched: the guard is untouched and the state is applied.
    return r.value_or(true);
}

bool followState(DocumentGuard& guard, const sanad::SanadState& s, InvoiceMode mode) {
    using namespace sanad;
    std::optional<bool> r;
    if (!r) r = follow<InitSanadLoading, InitSanadSuccess, InitSanadError>(guard, s, Request::Init, mode);
    // An empty page is an answer as well; without SanadEmpty here the page would stay in flight
    // and arriving() would keep the screen busy.
    if (!r) r = follow<SanadLoading, SanadSuccess, SanadEmpty, SanadError>(guard, s, Request::Page, mode);
    if (!r) r = follow<ShowSanadLoading, ShowSanadSuccess, ShowSanadError>(guard, s, Request::Show, mode);
    if (!r) r = follow<CreateNewSanadLoading, CreateNewSanadSuccess, CreateNewSanadError>(guard, s, Request::New, mode);
    if (!r) r = follow<StoreSanadLoading, StoreSanadSuccess, StoreSanadError>(guard, s, Request::Store, mode);
    if (!r) r = follow<UpdateSanadLoading, UpdateSanadSuccess, UpdateSanadError>(guard, s, Request::Update, mode);
    if (!r) r = follow<DeleteSanadLoading, DeleteSanadSuccess, DeleteSanadError>(guard, s, Request::Delete, mode);
    if (!r) r = follow<PrintSanadLoading, PrintSanadSuccess, PrintSanadError>(guard, s, Request::Print, mode);
    if (!r) r = follow<ShareSanadLoading, ShareSanadSuccess, ShareSanadError>(guard, s, Request::Share, mode);
    return r.value_or(true);
}

bool followState(DocumentGuard& guard, const GoldlockState& s, InvoiceMode mode) {
    std::optional<bool> r;
    if (!r) r = follow<InitGoldlockLoading, InitGoldlockSuccess, InitGoldlockError>(guard, s, Request::Init, mode);
    if (!r) r = follow<GoldlockLoading, GoldlockSuccess, GoldlockError>(guard, s, Request::Page, mode);
    if (!r) r = follow<ShowGoldlockLoading, ShowGoldlockSuccess, ShowGoldlockError>(guard, s, Request::Show, mode);
    if (!r) r = follow<CreateNewGoldlockLoading, CreateNewGoldlockSuccess, CreateNewGoldlockError>(guard, s, Request::New, mode);
    if (!r) r = follow<StoreGoldlockLoading, StoreGoldlockSuccess, StoreGoldlockError>(guard, s, Request::Store, mode);
    if (!r) r = follow<UpdateGoldlockLoading, UpdateGoldlockSuccess, UpdateGoldlockError>(guard, s, Request::Update, mode);
    if (!r) r = follow<DeleteGoldlockLoading, DeleteGoldlockSuccess, DeleteGoldlockError>(guard, s, Request::Delete, mode);
    if (!r) r = follow<PrintGoldlockLoading, PrintGoldlockSuccess, PrintGoldlockError>(guard, s, Request::Print, mode);
    if (!r) r = follow<ShareGoldlockLoading, ShareGoldlockSuccess, ShareGoldlockError>(guard, s, Request::Share, mode);
    return r.value_or(true);
}

void followState(DocumentGuard& guard, const ValueAddedTaxScreenState& s) {
    // creating() is tested first, so it wins when editMode() is also set.
    const InvoiceMode mode = s.creating() ? InvoiceMode::Add : s.editMode() ? InvoiceMode::Edit : InvoiceMode::View;
    auto level = [&](Request request, bool inFlight) {
        // Acts only on a change: a repeated call with the flag still set neither emits changed()
        // again nor overwrites the mode recorded at the start.
        if (inFlight && !guard.inFlight(request)) guard.asked(request, mode);
        else if (!inFlight && guard.inFlight(request)) guard.answered(request, mode);
    };
    level(Request::Page, s.loading());
    level(Request::Store, s.saving() && s.creating());
    // saving() is split on creating(), so at most one of the two conditions is true; when saving()
    // falls, both are false and whichever entry exists ends.
    level(Request::Update, s.saving() && !s.creating());
    level(Request::Delete, s.deleting());
}
