#pragma once
// The results of one report query: a section card ("report.title", the row count in a badge) with
// one entry card per row and, under them, the totals card. The rows are a model and a view: the
// view scrolls by itself and every card of one result has the same height. The shown fields are
// read from the field-visibility holder whenever it publishes a state; a change resets the model.
#include <QAbstractButton>
#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include "data/models/report.h"
#include "widgets/report/report_cells.h"

class ReportFieldVisibilityCubit;
class ReportSettingCubit;
class SectionCard;
class QLabel;

// The rows of a result with the visible fields: one item per row.
class ReportRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { LinesRole = Qt::UserRole + 1 };

    explicit ReportRowsModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
    void setRows(QList<ReportHesab> rows);
    // Replaces the visible fields (a reset).
    void setFields(QStringList keys, QStringList labels);

    const QList<ReportHesab>& rows() const { return _rows; }
    const QStringList& keys() const { return _keys; }
    // The lines of the card of a row.
    QList<report_cells::Line> linesOf(int row) const;
    // Every card has as many lines as the visible fields need.
    int linesPerCard() const;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(_rows.size()); }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<ReportHesab> _rows;
    QStringList _keys;
    QStringList _labels;
};

// Paints an entry card: a light box with the row's lines.
class ReportEntryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kCardGap = 20;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The list of entry cards; Page Up/Down, Home/End and the wheel scroll it.
class ReportRowsView : public QListView {
    Q_OBJECT
public:
    explicit ReportRowsView(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {400, 420}; }
};

// The totals: a header (calculator icon, "report.totals") over the non-empty totals two to a line.
class ReportTotalsCard : public QWidget {
    Q_OBJECT
public:
    explicit ReportTotalsCard(QWidget* parent = nullptr);
    void setCells(QList<report_cells::Cell> cells);
    const QList<report_cells::Cell>& cells() const { return _cells; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int headerHeight() const;
    QList<report_cells::Cell> _cells;
};

// A tinted chip button: icon and label in one colour on a 10 % tint of it.
class ReportActionChip : public QAbstractButton {
    Q_OBJECT
public:
    ReportActionChip(const QString& label, const QString& icon, const QColor& color, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _icon;
    QColor _color;
};

class ReportContentBuilder : public QWidget {
    Q_OBJECT
public:
    ReportContentBuilder(ReportData reportData, ReportSettingCubit& settings, ReportFieldVisibilityCubit& visibility,
                         QWidget* parent = nullptr);

    ReportRowsView* rowsView() const { return _view; }
    ReportRowsModel* model() const { return _model; }
    ReportTotalsCard* totalsCard() const { return _totals; }
    SectionCard* card() const { return _card; }
    QString badgeText() const;
    // Reads the visible fields again (the holder published a state).
    void refreshFields();

private:
    ReportData _data;
    ReportSettingCubit& _settings;
    ReportFieldVisibilityCubit& _visibility;
    ReportRowsModel* _model;
    ReportRowsView* _view;
    ReportTotalsCard* _totals;
    SectionCard* _card;
    QLabel* _badge;
};
