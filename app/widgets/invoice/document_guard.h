#pragma once
// The one guard of every document screen (invoices, calibration, vouchers, gold locks): which
// request of the screen is in flight and in which mode it was asked. The paging frame
// (InvoicePaginationMixin) owns it, the host tells it what leaves and what answers, and the bars
// read it:
//  - while a document is arriving (an init, page, show or new form is loading), nothing acts on the
//    form: edit, delete, new, search, print, share and paging are disabled;
//  - from a confirm until its answer (store, update, delete) nothing writes again;
//  - one print and one share link at a time;
//  - an answer is applied only when the request that asked for it is still the one in flight and
//    the mode it was asked in still holds; otherwise it is dropped and what was typed stays.
#include <QMap>
#include <QObject>

#include "enum/invoice.h"

class DocumentGuard : public QObject {
    Q_OBJECT
public:
    enum class Request { Init, Page, Show, New, Store, Update, Delete, Print, Share };

    // A request left while the screen was in mode; it replaces one of its kind still in flight. A
    // page, show or new form replaces any of the three (the holders drop the overtaken answer).
    void asked(Request request, InvoiceMode mode);
    // Its answer arrived: true when it may be applied, that is when no request of its kind was
    // recorded as in flight (nothing to hold against it) or the mode it was asked in is modeNow.
    // It is no longer in flight either way.
    bool answered(Request request, InvoiceMode modeNow);
    // Forgets every request in flight (the screen starts over).
    void clear();

    bool inFlight(Request request) const { return _inFlight.contains(request); }
    // An init, page, show or new form is loading.
    bool arriving() const;
    // A store, update or delete is under way.
    bool writing() const;
    // A print or share link is asked for.
    bool linking() const;
    // Nothing may act on the shown document: it is arriving or being written.
    bool busy() const { return arriving() || writing(); }

signals:
    void changed();

private:
    QMap<Request, InvoiceMode> _inFlight;
};
