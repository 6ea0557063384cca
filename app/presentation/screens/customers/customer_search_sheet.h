#pragma once
// The search panel of the account browser: laid over the browser from its foot, it opens at 60 % of
// the browser's height and is dragged by its handle between 40 % and 90 %. Every change of the query
// asks the service; only the answer to the latest text is shown. Up and Down move through the
// results, Enter or a click picks one, Escape or a click above the panel closes it with nothing.
#include <QAbstractListModel>
#include <QPointer>
#include <QWidget>

#include "data/models/account_guide.h"
#include "data/services/quick_add_customer_service.h"
#include "presentation/screens/customers/account_search.h"

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

class CustomerResultsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SubtitleRole = Qt::UserRole + 1 };
    using QAbstractListModel::QAbstractListModel;
    void setResults(AccountGuideList results);
    const AccountGuideList& results() const { return _results; }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(_results.size()); }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    AccountGuideList _results;
};

class SearchSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr double kInitialExtent = 0.6;
    static constexpr double kMinExtent = 0.4;
    static constexpr double kMaxExtent = 0.9;

    // Covers host; the service stays the host's.
    SearchSheet(QuickAddCustomerService* service, bool isSupplier, QWidget* host);

    QLineEdit* queryField() const { return _query; }
    QListView* resultsView() const { return _list; }
    CustomerResultsModel* model() const { return _model; }
    bool isSearching() const { return _searching; }
    // The panel's share of the host's height.
    double extent() const { return _extent; }
    void setExtent(double extent);
    QWidget* panel() const { return _panel; }
    QWidget* handle() const { return _handle; }
    // What the empty results area says now ("" while results show).
    QString emptyText() const;

    void pick(int row);
    void dismiss();

    void _doSearch(const QString& text);

signals:
    // Once: the picked account, or none when the sheet closes without a pick.
    void finished(const std::optional<AccountGuide>& account);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _place();
    void _refresh();
    void _finish(const std::optional<AccountGuide>& account);

    AccountSearch* _search = nullptr;
    double _extent = kInitialExtent;
    bool _searching = false;
    bool _finished = false;
    int _dragStartY = -1;
    double _dragStartExtent = 0;
    QWidget* _panel = nullptr;
    QWidget* _handle = nullptr;
    QLineEdit* _query = nullptr;
    QWidget* _spinner = nullptr;
    QStackedWidget* _area = nullptr;
    QLabel* _empty = nullptr;
    QListView* _list = nullptr;
    CustomerResultsModel* _model = nullptr;
};
