#pragma once
// A read-only date field: a tap opens a calendar (2020-01-01 .. 2100-01-01, opened at the field's
// date, else today) and the day picked is written into the controller as "yyyy/MM/dd" in ASCII
// digits, whatever the interface language. Nothing can be typed in it.
#include <QDate>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "platform/text_controller.h"
#include "widgets/dialog/modal_overlay.h"

class CustomFormInput;

class CustomDatePicker : public QWidget {
    Q_OBJECT
public:
    static inline const QDate kFirstDate{2020, 1, 1};
    static inline const QDate kLastDate{2100, 1, 1};

    explicit CustomDatePicker(TextController* controller, bool disabled = false,
                              const std::optional<QString>& label = std::nullopt, QWidget* parent = nullptr);

    bool isDisabled() const { return _disabled; }
    void setDisabled(bool disabled) { _disabled = disabled; }
    CustomFormInput* input() const { return _input; }
    // The calendar that is open now, if any (tests pick a day in it).
    ModalOverlay* openCalendar() const { return _overlay; }

    // The date the calendar opens at for a field text: the text with its digits made ASCII and "/"
    // read as "-", parsed as year-month-day; today when empty or unparsable.
    static QDate startDateFor(const QString& text);
    // "yyyy/MM/dd" with ASCII digits.
    static QString format(const QDate& date);

private:
    void _selectDate();

    TextController* _controller;
    bool _disabled;
    CustomFormInput* _input;
    QPointer<ModalOverlay> _overlay;
};
