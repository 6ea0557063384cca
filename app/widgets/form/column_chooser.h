#pragma once
// The chooser of a form's columns or fields: a bottom sheet listing them with a switch each,
// "select all" / "deselect all", and "save changes". It edits a copy of the visibility it is given;
// only "save changes" hands the copy (every listed key, in the listed order) to the save handler.
// Closing it in any other way (the close button, a click outside, Escape) discards the copy.
#include <QAbstractButton>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class SlideOverlay;

class ColumnChooser {
public:
    struct Column {
        QString key;
        QString label;  // translated
    };
    // Key → shown; a key missing from it counts as shown.
    using Visibility = QList<QPair<QString, bool>>;
    using SaveHandler = std::function<void(const Visibility& visibility)>;

    // Opens the sheet over the window of context and returns at once (the sheet, for tests).
    static SlideOverlay* open(QWidget* context, QList<Column> columns, Visibility working, SaveHandler onSave);
};

// An on/off switch (a checkable button drawn as a track and a thumb); Space toggles it.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {44, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
