/*
 * Numbers every search so that its answer can be matched against the newest one, and settles a
 * blank text without the service.
 */
#include "presentation/screens/customers/account_search.h"

#include "platform/continuation.h"

AccountSearch::AccountSearch(QuickAddCustomerService* service, bool isSupplier, QObject* parent)
    : QObject(parent), _service(service), _isSupplier(isSupplier) {}

void AccountSearch::search(const QString& text) {
    // Counted up before the blank check, so clearing the field also outdates a search under way:
    // with 4 pending, clearing makes _sequence 5 and the answer to 4 is dropped.
    const quint64 sequence = ++_sequence;
    const QString query = text.trimmed();
    if (query.isEmpty()) {
        _searching = false;
        emit resultsChanged({});
        emit searchingChanged(false);
        return;
    }
    _searching = true;
    emit searchingChanged(true);
    thenWhileAlive(this, _service->search(_isSupplier, query), [this, sequence](const ResultMap& map) {
        // An answer to an earlier text is dropped: the results always belong to what is typed.
        if (sequence != _sequence) return;
        _searching = false;
        if (result::ok(map)) emit resultsChanged(map.value(QStringLiteral("results")).value<AccountGuideList>());
        emit searchingChanged(false);
    });
}
