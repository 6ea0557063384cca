/*
 * Records the requests in flight in a map from request kind to the mode it was asked in, so a kind
 * has at most one entry. asked() adds one, answered() and clear() remove them, and the busy
 * queries only look up keys.
 */
#include "widgets/invoice/document_guard.h"

void DocumentGuard::asked(Request request, InvoiceMode mode) {
    // The holders answer only the latest of a page, show or new form: the earlier one never answers.
    if (request == Request::Page || request == Request::Show || request == Request::New)
        for (Request form : {Request::Page, Request::Show, Request::New}) _inFlight.remove(form);
    _inFlight.insert(request, mode);
    emit changed();
}

bool DocumentGuard::answered(Request request, InvoiceMode modeNow) {
    const auto found = _inFlight.constFind(request);
    if (found == _inFlight.cend()) return true;
    // Read before the removal, which invalidates the iterator: a show asked in View and answered
    // in Edit gives false.
    const bool holds = *found == modeNow;
    _inFlight.remove(request);
    emit changed();
    return holds;
}

void DocumentGuard::clear() {
    if (_inFlight.isEmpty()) return;
    _inFlight.clear();
    emit changed();
}

bool DocumentGuard::arriving() const {
    return inFlight(Request::Init) || inFlight(Request::Page) || inFlight(Request::Show) || inFlight(Request::New);
}

bool DocumentGuard::writing() const {
    return inFlight(Request::Store) || inFlight(Request::Update) || inFlight(Request::Delete);
}

bool DocumentGuard::linking() const { return inFlight(Request::Print) || inFlight(Request::Share); }
