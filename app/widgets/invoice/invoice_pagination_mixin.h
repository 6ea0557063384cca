#pragma once
// The paging of a document screen: one document per page, the page number and the ordering
// ("asc": page 1 is the oldest document; "desc": page 1 is the newest), and the number series the
// signed-in user works in. A host screen derives from it, names its series key ("slider_mode" for
// invoices, "mode" for vouchers) and supplies `defBranch` and `fetchMoreData`, which starts loading
// one page; the outcome arrives later as states of the host's state holder.
//
// The frame remembers the page and ordering of the last page that showed a document: the host
// calls `documentShown()` when a page shows one, and `pageWithoutDocument()` when a page came back
// empty or failed; the frame then returns to the remembered page and ordering (of the same branch
// and series), so the next press counts from the document on screen.
//
// The frame also holds the screen's DocumentGuard (document_guard.h): the requests in flight and the
// mode each was asked in. The paging steps do nothing while a document is arriving or being written.
#include <QString>
#include <optional>
#include <utility>

#include "widgets/invoice/document_guard.h"

class InvoicePaginationMixin {
public:
    static inline const QString kAsc = QStringLiteral("asc");
    static inline const QString kDesc = QStringLiteral("desc");
    static inline const QString kSeriesMain = QStringLiteral("main");
    static inline const QString kSeriesNine = QStringLiteral("nine");

    // The series starts at "nine" when the user may switch series, else at "main".
    explicit InvoicePaginationMixin(QString sliderModeKey = QStringLiteral("slider_mode"));
    virtual ~InvoicePaginationMixin() = default;

    int page() const { return _page; }
    const QString& ordering() const { return _ordering; }

    // Replaces the page and the ordering that are given, then (unless refresh is false) loads the
    // page. Without arguments it reloads the current page.
    void setPageAndOrdering(std::optional<int> page = std::nullopt, std::optional<QString> newOrdering = std::nullopt,
                            bool refresh = true);

    // What is in flight on this screen; the bars read it.
    DocumentGuard& guard() { return _guard; }
    const DocumentGuard& guard() const { return _guard; }

    // The paging steps of the bars and of the gold-lock screen (nothing while the guard is busy). First: the oldest document (page 1
    // "asc"); last: the newest (page 1 "desc"); next moves toward newer documents, previous toward
    // older ones, neither going below page 1.
    void onFirstPage();
    void onPreviousPage();
    void onNextPage();
    void onLastPage();

    // The page on screen shows a document: it becomes the page to return to.
    void documentShown();
    // The page just asked for came back empty or failed: back to the last page that showed a
    // document, when there is one of this branch and series; otherwise page and ordering stay.
    void pageWithoutDocument();

    // Number series.
    // True when a user is signed in and their main role is none or 0.
    static bool _canSwitchSliderMode();
    const QString& sliderMode() const { return _sliderMode; }
    // The series the requests carry: sliderMode when the user may switch, else none (no parameter).
    std::optional<QString> _activeSliderMode() const;
    // The host's name of the series parameter ("slider_mode", "mode").
    const QString& sliderModeKey() const { return _sliderModeKey; }
    // The series parameter of a request, {key, value}, or none.
    std::optional<std::pair<QString, QString>> sliderModeParameter() const;
    // The series button: when the user may switch, flips the series and loads its oldest document.
    void _onSliderModePressed();

    // The branch every page request is for.
    virtual qint64 defBranch() const = 0;

protected:
    // Starts loading one page.
    virtual void fetchMoreData(qint64 branch, const QString& ordering, int page) = 0;
    // Called after the series flipped and before its first page is asked for (the host redraws).
    virtual void sliderModeChanged() {}

private:
    struct ShownPage {
        qint64 branch;
        QString series;
        int page;
        QString ordering;
    };
    void step(int towardNewer);

    int _page = 1;
    QString _ordering = kAsc;
    QString _sliderModeKey;
    QString _sliderMode;
    std::optional<ShownPage> _shown;
    DocumentGuard _guard;
};
