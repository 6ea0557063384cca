#pragma once
// The read-only sheet of the conditions stored with a report: the filled slots in order, each with
// its number, field label, logic word, and the not, operator and value pills.
#include <QString>

#include "data/models/report.h"

class ModalOverlay;
class QWidget;

class ReportConditionsPopup {
public:
    // Opens the sheet over the window of context; the layer finishes when it is closed.
    static ModalOverlay* show(QWidget* context, const ReportType& reportType);

    // The filled slots (a trimmed name that is not empty), in slot order.
    static ReportConditions shownConditions(const ReportType& reportType);
    static QString _fieldLabel(const QString& name, const ReportType& reportType);
    static QString _humanize(const QString& name);
    static QString _operatorLabel(const QString& op);
    static QString _logicLabel(const QString& word);
    static QString _valueText(const Json& value);
};
