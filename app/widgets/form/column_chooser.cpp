/*
 * Builds a bottom sheet of labelled switches over a private copy of the visibility, together with
 * the switch widget it uses. Opening it wraps the sheet in a sliding overlay on the context's
 * window and returns without waiting. Each switch writes its change into the copy, and the bulk
 * buttons write the copy first and then bring the switches in line with it. Saving passes a list
 * built from the copy to the handler before the overlay is dismissed, so the caller learns of the
 * result only through that handler.
 */
#include "widgets/form/column_chooser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/localization.h"
#include "widgets/drawer/slide_overlay.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/theme.h"

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    // Checkable makes a click flip the state and emit toggled, which the sheet's rows listen to.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At the hinted size of 44 by 24 the track is 40 by 16, from x 2 to 42. The thumb is then 16 -
    // 4 = 12 across and starts at x 28 when at the right or x 4 when at the left, 2 pixels clear
    // of the track's edge.
    const QRectF track = QRectF(rect()).adjusted(2, 4, -2, -4);
    painter.setPen(Qt::NoPen);  // the focus ring shows the focus
    painter.setBrush(isChecked() ? AppColors::primary : AppColors::border);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal d = track.height() - 4;
    // The thumb stands at the end of the track when on, at its start when off.
    const bool atRight = isChecked() != (layoutDirection() == Qt::RightToLeft);
    const qreal x = atRight ? track.right() - d - 2 : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 2, d, d));
}

namespace {

// The sheet's panel: as high as its content asks, the layer keeping it within the window (the
// list then scrolls inside, the save button stays in view).
class ColumnSheet : public QWidget {
public:
    // The copy and the columns must be in place before the body runs, since building the rows
    // reads both. The rows also fill _switches, which the bulk buttons go through later.
    ColumnSheet(QWidget* host, QList<ColumnChooser::Column> columns, ColumnChooser::SaveHandler onSave, ColumnChooser::Visibility copy)
        : _host(host), _columns(std::move(columns)), _onSave(std::move(onSave)), _working(std::move(copy)) {
        setObjectName(QStringLiteral("columnChooser"));
        Theme::fillBackground(this, AppColors::surface);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(20, 10, 20, 16);
        column->setSpacing(10);

        auto* grip = new QFrame(this);
        grip->setFixedSize(40, 4);
        grip->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(AppColors::border.name()));
        column->addWidget(grip, 0, Qt::AlignHCenter);

        auto* heading = new QHBoxLayout;
        auto* title = new QLabel(tx(QStringLiteral("visibility.edit_columns")), this);
        title->setObjectName(QStringLiteral("columnChooserTitle"));
        title->setFont(Theme::font(13, true));
        heading->addWidget(title, 1);
        auto* close = new QToolButton(this);
        close->setObjectName(QStringLiteral("closeColumnsButton"));
        close->setIcon(MaterialIcons::icon(QStringLiteral("close"), AppColors::text));
        close->setIconSize(QSize(20, 20));
        close->setAutoRaise(true);
        connect(close, &QToolButton::clicked, this, [this] { _dismiss(); });
        heading->addWidget(close);
        column->addLayout(heading);
        column->addWidget(divider());

        auto* bulk = new QHBoxLayout;
        bulk->setSpacing(10);
        auto* selectAll = new QPushButton(tx(QStringLiteral("visibility.select_all")), this);
        selectAll->setObjectName(QStringLiteral("selectAllButton"));
        Theme::setRole(selectAll, "outlined");
        connect(selectAll, &QPushButton::clicked, this, [this] { _setAll(true); });
        auto* deselectAll = new QPushButton(tx(QStringLiteral("visibility.deselect_all")), this);
        deselectAll->setObjectName(QStringLiteral("deselectAllButton"));
        Theme::setRole(deselectAll, "outlined");
        deselectAll->setStyleSheet(QStringLiteral("color: %1; border-color: %1;").arg(AppColors::danger.name()));
        connect(deselectAll, &QPushButton::clicked, this, [this] { _setAll(false); });
        for (QPushButton* b : {selectAll, deselectAll}) {
            b->setMinimumHeight(38);
            bulk->addWidget(b, 1);
        }
        column->addLayout(bulk);
        column->addWidget(divider());

        // Kept as a member, like the list below, because sizeHint() measures both.
        auto* scroll = _scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto* list = _list = new QWidget;
        Theme::fillBackground(list, AppColors::surface);
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(2);
        for (const ColumnChooser::Column& c : _columns) rows->addWidget(_buildFieldRow(c.key, c.label, list));
        // Takes up spare height so that a short list stays packed at the top instead of spreading
        // its rows out.
        rows->addStretch(1);
        // The list was created without a parent; the scroll area takes ownership of it here.
        scroll->setWidget(list);
        // The only stretching item in the column, so height gained or lost by the sheet goes to
        // the list and not to the buttons.
        column->addWidget(scroll, 1);

        auto* save = new QPushButton(MaterialIcons::icon(QStringLiteral("save"), Qt::white),
                                     tx(QStringLiteral("button.save_changes")), this);
        save->setObjectName(QStringLiteral("saveColumnsButton"));
        Theme::setRole(save, "filled");
        save->setMinimumHeight(44);
        connect(save, &QPushButton::clicked, this, [this] {
            // The handler gets the whole copy, changed or not; the sheet closes after it.
            ColumnChooser::Visibility all;
            // Goes by the columns, not by the copy: with columns a, b, c and a copy holding only c
            // = false and x = false, the handler gets a = true, b = true, c = false. The unlisted
            // x is left out.
            for (const ColumnChooser::Column& c : _columns) all.append({c.key, _value(c.key)});
            if (_onSave) _onSave(all);
            _dismiss();
        });
        column->addWidget(save);
    }

    QSize sizeHint() const override {
        // The whole list, not the scroll area's own guess.
        const int rest = layout()->sizeHint().height() - _scroll->sizeHint().height();
        return {560, rest + _list->sizeHint().height() + 2 * _scroll->frameWidth()};
    }

private:
    static QFrame* divider() {
        auto* line = new QFrame;
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background: %1;").arg(AppColors::divider.name()));
        return line;
    }

    // One row of the list: the column's label and its switch.
    QWidget* _buildFieldRow(const QString& key, const QString& text, QWidget* parent) {
        auto* row = new QWidget(parent);
        row->setObjectName(QStringLiteral("columnRow_") + key);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(4, 6, 4, 6);
        auto* label = new QLabel(text, row);
        label->setObjectName(QStringLiteral("columnLabel"));
        label->setFont(Theme::font(11));
        layout->addWidget(label, 1);
        auto* toggle = new ToggleSwitch(row);
        toggle->setObjectName(QStringLiteral("columnSwitch_") + key);
        // Set before the connection below, so that showing the starting state does not write it
        // back into the copy as an edit.
        toggle->setChecked(_value(key));
        connect(toggle, &ToggleSwitch::toggled, this, [this, key](bool on) { _set(key, on); });
        layout->addWidget(toggle);
        // The row owns the switch; this entry only lets _setAll() find it by key.
        _switches.append({key, toggle});
        return row;
    }

    // A key missing from the copy counts as shown.
    bool _value(const QString& key) const {
        for (const auto& [k, shown] : _working)
            if (k == key) return shown;
        return true;
    }
    // Updates the first entry with this key, the same one _value() reads, and appends one if the
    // key is missing, so a default-shown column gets an entry once it is changed.
    void _set(const QString& key, bool shown) {
        for (auto& entry : _working) {
            if (entry.first == key) {
                entry.second = shown;
                return;
            }
        }
        _working.append({key, shown});
    }
    // Entries of the copy whose key is not among the columns keep their value.
    void _setAll(bool shown) {
        for (const ColumnChooser::Column& c : _columns) _set(c.key, shown);
        for (const auto& [key, toggle] : _switches) {
            // Without the block each switch would emit toggled and call _set() again with the
            // value just stored. The switch still repaints, as only its signals are held back.
            const QSignalBlocker block(toggle);
            toggle->setChecked(_value(key));
        }
    }
    // Climbs the parents to the overlay that holds the sheet, so the sheet needs no pointer to it.
    // With no overlay above, nothing happens.
    void _dismiss() {
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            if (auto* overlay = dynamic_cast<SlideOverlay*>(w)) {
                overlay->dismiss();
                return;
            }
        }
    }

    QPointer<QWidget> _host;
    QScrollArea* _scroll = nullptr;
    QWidget* _list = nullptr;
    QList<ColumnChooser::Column> _columns;
    ColumnChooser::SaveHandler _onSave;
    // The edited state; the switches mirror it, and saving reads from here, never from the
    // switches.
    ColumnChooser::Visibility _working;
    QList<QPair<QString, ToggleSwitch*>> _switches;
};

}  // namespace

// The visibility arrives by value, so the caller's own list stays as it was whatever the user
// toggles. The sheet starts as a child of the window and is then handed to the overlay as its
// content.
SlideOverlay* ColumnChooser::open(QWidget* context, QList<Column> columns, Visibility working, SaveHandler onSave) {
    QWidget* host = context->window();
    auto* sheet = new ColumnSheet(host, std::move(columns), std::move(onSave), std::move(working));
    auto* overlay = new SlideOverlay(host, sheet, SlideOverlay::Edge::Bottom);
    overlay->open();
    return overlay;
}
