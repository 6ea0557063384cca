#pragma once
// The field chooser of the report screens: a layer over the window listing the selected report's
// fields with a switch each, in display order. The fields are reordered by mouse drag or by
// keyboard (Alt+Up / Alt+Down move the focused field, Space switches it). Only "save changes"
// hands the edited copy to the caller; the close button, a click outside or Escape drop it.
#include <QListWidget>
#include <functional>

#include "business_logic/cubit/report/report_cubit.h"

class ModalOverlay;
class QLabel;

class ReportFieldsVisibility {
public:
    using SaveHandler = std::function<void(const FieldVisibility& edited)>;
    // Opens the chooser over the window of context; returns the layer at once.
    static ModalOverlay* showFieldEditModal(QWidget* context, SaveHandler onSave,
                                            const ReportFieldVisibilityCubit& visibilityCubit);
};

// The chooser's list: one checkable row per field; Alt+Up / Alt+Down move the current row.
class ReportFieldList : public QListWidget {
    Q_OBJECT
public:
    explicit ReportFieldList(QWidget* parent = nullptr);
    FieldVisibility working() const;
    // Moves the current row one place up (-1) or down (+1).
    void moveCurrent(int step);

signals:
    void workingChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
