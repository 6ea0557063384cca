#pragma once
// The statement's results: a list model over the lines of one statement, a delegate that paints each
// line as a card of five rows of label-over-value cells, and the view that scrolls them by itself
// (wheel, Page Up/Down, Home/End), each cell the reports' label-over-value cell. No widget per line:
// thousands of lines cost one view.
#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <memory>

#include "data/models/kashf_hesab.h"

class KashfHesabSettingCubit;
class QLabel;
class SectionCard;

class KashfHesabModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { LineRole = Qt::UserRole + 1 };
    explicit KashfHesabModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    void setData(std::shared_ptr<const KashfHesabData> data);
    const KashfHesab* line(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const KashfHesabData> _data;
};

// One line as the card shows it: each cell's label key and value, row by row; the last row holds
// one cell across the full width.
struct KashfHesabCell {
    const char* labelKey;
    QString value;
};
QList<QList<KashfHesabCell>> kashfHesabCells(const KashfHesab& line);

class KashfHesabLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kGap = 20;  // between two cards
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The rectangle of a cell of the card painted in rect (for tests and tool tips).
    static QRect cellRect(const QRect& rect, int row, int column, int columns);
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

class KashfHesabListView : public QListView {
    Q_OBJECT
public:
    explicit KashfHesabListView(QWidget* parent = nullptr);

protected:
    // Up/Down a step, Page Up/Down a page, Home/End the ends: the list scrolls, nothing is selected.
    void keyPressEvent(QKeyEvent* event) override;
};

// The results card: title "kashf_hesab.title", a badge with the number of lines ("linesBadge"),
// expanded as the section flag "kashf_hesab_results" says; a tap on its heading flips the flag.
class KashfHesabContentBuilder : public QWidget {
    Q_OBJECT
public:
    KashfHesabContentBuilder(std::shared_ptr<const KashfHesabData> data, KashfHesabSettingCubit& settings,
                             QWidget* parent = nullptr);
    KashfHesabListView* view() const { return _view; }
    KashfHesabModel* model() const { return _model; }
    SectionCard* card() const { return _card; }
    // The list's height, given by the page so that the list fills what the page shows.
    void setViewHeight(int height);

private:
    SectionCard* _card;
    QLabel* _badge;
    KashfHesabModel* _model;
    KashfHesabListView* _view;
};
