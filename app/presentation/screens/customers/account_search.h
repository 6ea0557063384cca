#pragma once
// Searching the accounts as the trader types: every change of the text asks the service, and only
// the answer to the latest text is handed on (an earlier answer arriving late is dropped). An empty
// or blank text asks nothing and empties the results at once. The search panel of the one-record
// browser and the filter over the desktop list both search through it.
#include <QObject>

#include "data/services/quick_add_customer_service.h"

class AccountSearch : public QObject {
    Q_OBJECT
public:
    // The service stays the caller's.
    AccountSearch(QuickAddCustomerService* service, bool isSupplier, QObject* parent = nullptr);

    void search(const QString& text);
    bool isSearching() const { return _searching; }

signals:
    // The results of the latest text; a refused answer keeps the earlier ones and hands on nothing.
    void resultsChanged(const AccountGuideList& results);
    // Searching started, or the latest answer (whatever it said) arrived.
    void searchingChanged(bool searching);

private:
    QuickAddCustomerService* _service;
    bool _isSupplier;
    bool _searching = false;
    quint64 _sequence = 0;
};
