#pragma once
// A date field: the date is typed as "yyyy/MM/dd" (digits of any script become ASCII; "-" and "."
// also separate, month and day may have one digit, eight digits in a row read as yyyyMMdd) and
// checked when the field is left or Enter is pressed: a date of 2020-01-01 .. 2100-01-01 is written
// back in the field's form, anything else brings the last good text back with a message. Alt+Down
// (or F4) and the calendar button open a calendar (at the field's date, else today) with a month and
// year choice; the day picked is written as "yyyy/MM/dd" in ASCII digits, whatever the language.
// One Escape closes the calendar from any of its controls.
#include <QDate>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "platform/text_controller.h"
#include "widgets/dialog/modal_overlay.h"

class CustomFormInput;
class QToolButton;

class CustomDatePicker : public QWidget {
    Q_OBJECT
public:
    static inline const QDate kFirstDate{2020, 1, 1};
    static inline const QDate kLastDate{2100, 1, 1};

    explicit CustomDatePicker(TextController* controller, bool disabled = false,
                              const std::optional<QString>& label = std::nullopt, QWidget* parent = nullptr);

    bool isDisabled() const { return _disabled; }
    // A disabled field shows its date; nothing can be typed or picked.
    void setDisabled(bool disabled);
    CustomFormInput* input() const { return _input; }
    QToolButton* calendarButton() const { return _button; }
    // The calendar that is open now, if any (tests pick a day in it).
    ModalOverlay* openCalendar() const { return _overlay; }
    // Opens the calendar (nothing while disabled or open).
    void showCalendar();

    // The date the calendar opens at for a field text: the typed date, else today.
    static QDate startDateFor(const QString& text);
    // The date a typed text stands for, or none (no date of the calendar's range, or not a date).
    static std::optional<QDate> parseTyped(const QString& text);
    // "yyyy/MM/dd" with ASCII digits.
    static QString format(const QDate& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _selectDate();
    void _check();
    QString _text() const;
    void _write(const QString& text);

    TextController* _controller;
    bool _disabled;
    CustomFormInput* _input;
    QToolButton* _button;
    QPointer<ModalOverlay> _overlay;
    QString _lastGood;
};
