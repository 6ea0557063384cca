#pragma once
// A date field: the date is typed as "yyyy/MM/dd" (digits of any script become ASCII; "-" and "."
// also separate, month and day may have one digit, eight digits in a row read as yyyyMMdd) and
// checked when the field is left or Enter is pressed: a date of 2020-01-01 .. 2100-01-01 is written
// back in the field's form, anything else (an emptied field too) brings the last good text back with
// a message. Only a typed date is checked: the date the program put in the field (the document's
// own, a new form's today) stays as it came. Alt+Down
// (or F4) and the calendar button open a calendar (at the field's date, else today) with a month and
// year choice; the day picked is written as "yyyy/MM/dd" in ASCII digits, whatever the language.
// One Escape closes the calendar from any of its controls.
#include <QDate>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "core/date_text.h"
#include "platform/text_controller.h"
#include "widgets/dialog/modal_overlay.h"

class CustomFormInput;
class QToolButton;

class CustomDatePicker : public QWidget {
    Q_OBJECT
public:
    static inline const QDate kFirstDate = date_text::kFirstDate;
    static inline const QDate kLastDate = date_text::kLastDate;

    explicit CustomDatePicker(TextController* controller, bool disabled = false,
                              const std::optional<QString>& label = std::nullopt, QWidget* parent = nullptr);
    ~CustomDatePicker() override;

    bool isDisabled() const { return _disabled; }
    // A disabled field shows its date; nothing can be typed or picked.
    void setDisabled(bool disabled);
    CustomFormInput* input() const { return _input; }
    QToolButton* calendarButton() const { return _button; }
    // The calendar that is open now, if any (tests pick a day in it).
    ModalOverlay* openCalendar() const { return _overlay; }
    // Opens the calendar (nothing while disabled or open).
    void showCalendar();
    // Before a document is stored or updated (date_text::forWrite): a typed date that reads is
    // written in the field's form, the date the document came with stays as it came when it is a
    // day, and true is returned; an empty or unreadable one is shown at the field (showRefused) and
    // false is returned: nothing is to be sent. A locked field is the document's own date, which the
    // trader cannot change: it is never refused.
    bool settleForWrite();
    // The same for the date field named `name` under `root` (the one shown, where a rebuilt form
    // still holds an old one); without such a field, whether `text` stands for a day.
    static bool settleForWrite(const QWidget* root, const QString& name, const QString& text);
    // Shows that the field's date was refused: a red outline (gone at the next keystroke), the focus
    // on the field, "date.required" when it is empty, else "date.invalid"; what was typed is kept.
    void showRefused();

    // The date the calendar opens at for a field text: the typed date, else today.
    static QDate startDateFor(const QString& text);
    // The date a typed text stands for, or none (no date of the calendar's range, or not a date):
    // date_text::read.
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
    CustomFormInput* _input = nullptr;
    QToolButton* _button;
    QPointer<ModalOverlay> _overlay;
    QString _lastGood;
    QString _loaded;
    bool _writing = false;  // the field's own writes are neither typed nor loaded
};
