#include "widgets/date/custom_date_picker.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/arabic_to_english_number_formatter.h"
#include "core/date_text.h"
#include "platform/localization.h"
#include "widgets/dialog/modal_overlay.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/theme.h"

namespace {
bool isArabic() { return Localization::instance().locale() == QLatin1String("ar"); }

QLocale namesLocale() { return isArabic() ? QLocale(QLocale::Arabic, QLocale::SaudiArabia) : QLocale(QLocale::English); }

bool isWeekend(int dayOfWeek) { return dayOfWeek == Qt::Friday || dayOfWeek == Qt::Saturday; }

// The month grid: day numbers in ASCII digits in both languages (the names follow the language),
// Friday and Saturday as the weekend.
class DayCalendar : public QCalendarWidget {
public:
    using QCalendarWidget::QCalendarWidget;

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool inMonth = date.month() == monthShown() && date.year() == yearShown();
        const bool selected = date == selectedDate();
        const bool enabled = date >= minimumDate() && date <= maximumDate();
        const int d = std::min(rect.width(), rect.height()) - 6;
        const QRect circle(rect.center().x() - d / 2, rect.center().y() - d / 2, d, d);
        if (selected) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(AppColors::primary);
            painter->drawEllipse(circle);
        } else if (date == QDate::currentDate()) {
            painter->setPen(QPen(AppColors::primary, 1.2));
            painter->setBrush(Qt::NoBrush);
            painter->drawEllipse(circle);
        }
        QColor color = isWeekend(date.dayOfWeek()) ? AppColors::danger : AppColors::text;
        if (!inMonth || !enabled) color = AppColors::textMuted;
        if (selected) color = Qt::white;
        painter->setPen(color);
        painter->setFont(Theme::font(Theme::kBaseFontPointSize, selected));
        painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
        painter->restore();
    }
};
}  // namespace

CustomDatePicker::CustomDatePicker(TextController* controller, bool disabled, const std::optional<QString>& label,
                                   QWidget* parent)
    : QWidget(parent), _controller(controller), _disabled(disabled) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _button = new QToolButton;
    _button->setObjectName(QStringLiteral("dateCalendarButton"));
    _button->setIcon(MaterialIcons::icon(QStringLiteral("calendar_today"), AppColors::primary));
    _button->setIconSize(QSize(18, 18));
    _button->setAutoRaise(true);
    _button->setCursor(Qt::PointingHandCursor);
    _button->setToolTip(tx(QStringLiteral("date.open_calendar")));
    // The tooltip follows the interface language.
    connect(&Localization::instance(), &Localization::localeChanged, _button,
            [button = _button] { button->setToolTip(tx(QStringLiteral("date.open_calendar"))); });
    connect(_button, &QToolButton::clicked, this, &CustomDatePicker::showCalendar);
    static const auto converter = std::make_shared<const ArabicToEnglishNumberFormatter>();
    static const auto dateFilter = FilteringTextInputFormatter::allow(QStringLiteral("[0-9/.-]"));
    CustomFormInputOptions options;
    options.controller = controller;
    options.label = label ? *label : tx(QStringLiteral("field.voucher_date"));
    options.prefixIcon = _button;
    options.keyboardType = TextInputType::datetime();
    options.inputFormatters = {converter, dateFilter};
    options.readOnly = disabled;
    options.showBorder = true;
    options.dense = false;
    options.onFocusLost = [this](const std::optional<QString>&) { _check(); };
    // A text the controller takes that the field does not show yet is the program's (a document
    // loaded or brought back, a default), even while the field has the focus: the field shows a
    // typed text before its controller takes it. Connected before the field binds the controller.
    if (controller)
        connect(controller, &TextController::textChanged, this, [this](const QString& text) {
            if (!_writing && _input && text != _input->lineEdit()->text()) _lastGood = _loaded = text;
        });
    _input = new CustomFormInput(options, this);
    _input->setObjectName(QStringLiteral("dateInput"));
    _input->lineEdit()->installEventFilter(this);
    _input->lineEdit()->setPlaceholderText(QStringLiteral("yyyy/mm/dd"));
    _button->setEnabled(!disabled);
    layout->addWidget(_input);
    setFocusProxy(_input);
    _lastGood = _loaded = _text();
    // A date set from outside (a new form, a default, a loaded document) is the good text to come
    // back to, and the date the document came with; without a controller, a text set while the
    // field is not being typed in.
    connect(_input->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        if (_writing || _input->lineEdit()->hasFocus()) return;
        _lastGood = _loaded = text;
    });
}

CustomDatePicker::~CustomDatePicker() {
    // The field outlives this object's own part by a moment: it must not check a half-gone picker.
    _input->setOnFocusLost({});
}

void CustomDatePicker::setDisabled(bool disabled) {
    _disabled = disabled;
    _input->setReadOnly(disabled);
    _button->setEnabled(!disabled);
}

QString CustomDatePicker::_text() const {
    return _controller && !_controller->isReleased() ? _controller->text() : _input->text();
}

void CustomDatePicker::_write(const QString& text) {
    _writing = true;
    if (_controller && !_controller->isReleased()) _controller->setText(text);
    else _input->setText(text);
    _writing = false;
    _lastGood = text;
}

std::optional<QDate> CustomDatePicker::parseTyped(const QString& text) { return date_text::read(text); }

QDate CustomDatePicker::startDateFor(const QString& text) {
    return parseTyped(text).value_or(QDate::currentDate());
}

QString CustomDatePicker::format(const QDate& date) {
    return date_text::format(date);
}

void CustomDatePicker::_check() {
    if (_disabled || _overlay) return;
    const QString text = _text();
    const bool empty = text.trimmed().isEmpty();
    // The date the document came with is kept as it came, whatever its year or form: nothing typed.
    if (text == _loaded && !empty) {
        _lastGood = text;
        return;
    }
    if (const std::optional<QDate> date = parseTyped(text)) {
        const QString written = format(*date);
        if (written != text) _write(written);
        _lastGood = written;
        return;
    }
    // An empty field with no date to come back to stays empty (a store says so at it).
    if (empty && _lastGood.trimmed().isEmpty()) return;
    // Emptied or not a date: the last good text comes back, and the trader is told why.
    _write(_lastGood);
    SnackBar::show(this, tx(empty ? QStringLiteral("date.required") : QStringLiteral("date.invalid")), ToastKind::Warning);
}

bool CustomDatePicker::settleForWrite() {
    if (_disabled) {
        _input->setErrorShown(false);
        return true;
    }
    const QString text = _text();
    const std::optional<QString> sent = date_text::forWrite(text, _loaded);
    if (!sent) {
        showRefused();
        return false;
    }
    if (*sent != text) _write(*sent);
    _input->setErrorShown(false);
    return true;
}

void CustomDatePicker::showRefused() {
    _input->setErrorShown(true);
    if (!_disabled && isVisible()) _input->lineEdit()->setFocus(Qt::OtherFocusReason);
    SnackBar::show(this, tx(_text().trimmed().isEmpty() ? QStringLiteral("date.required") : QStringLiteral("date.invalid")),
                   ToastKind::Error);
}

bool CustomDatePicker::settleForWrite(const QWidget* root, const QString& name, const QString& text) {
    // A rebuilt form may still hold its old, hidden field of that name: the one shown counts.
    const QList<CustomDatePicker*> pickers = root ? root->findChildren<CustomDatePicker*>(name) : QList<CustomDatePicker*>{};
    CustomDatePicker* picker = nullptr;
    for (CustomDatePicker* p : pickers)
        if (!picker || (p->isVisible() && !picker->isVisible())) picker = p;
    if (picker) return picker->settleForWrite();
    // Nothing tells a typed date from the document's own here: any day goes.
    return date_text::readStored(text).has_value();
}

bool CustomDatePicker::eventFilter(QObject* watched, QEvent* event) {
    // One Escape closes the calendar from any of its controls, before a control takes it for its own
    // (the day grid closes a typed date under way first).
    if (event->type() == QEvent::KeyPress && _overlay && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && _overlay->isAncestorOf(widget)) {
            _overlay->finish();
            return true;
        }
    }
    if (watched == _input->lineEdit() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool altDown = key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier);
        if (altDown || (key->key() == Qt::Key_F4 && !key->modifiers())) {
            showCalendar();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CustomDatePicker::showCalendar() {
    if (!_disabled) _selectDate();
}

void CustomDatePicker::_selectDate() {
    if (_overlay) return;
    // What was typed counts when it is a date; the calendar opens at it.
    const std::optional<QDate> typed = parseTyped(_text());
    const QDate start = typed.value_or(parseTyped(_lastGood).value_or(QDate::currentDate()));
    auto* overlay = new ModalOverlay(this, 440);
    _overlay = overlay;
    overlay->setObjectName(QStringLiteral("datePickerDialog"));

    auto* bar = new QHBoxLayout();
    auto* title = new QLabel(tx(QStringLiteral("date.select_date")), overlay->panel());
    title->setObjectName(QStringLiteral("datePickerTitle"));
    title->setFont(Theme::font(Theme::kBaseFontPointSize + 1, true));
    bar->addWidget(title, 1);
    auto* close = new QToolButton(overlay->panel());
    close->setObjectName(QStringLiteral("datePickerClose"));
    close->setIcon(MaterialIcons::icon(QStringLiteral("close"), AppColors::textMuted));
    close->setIconSize(QSize(22, 22));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(close);
    overlay->panelLayout()->addLayout(bar);

    // Month and year: any month of the range in two choices, or a step either way.
    const QLocale names = namesLocale();
    auto* nav = new QHBoxLayout();
    nav->setSpacing(6);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    auto arrow = [&](const char* name, const char* icon, const char* tip) {
        auto* b = new QToolButton(overlay->panel());
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(MaterialIcons::icon(QString::fromLatin1(icon), AppColors::primary));
        b->setIconSize(QSize(22, 22));
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(tx(QString::fromLatin1(tip)));
        return b;
    };
    auto* previous = arrow("datePickerPrevious", rtl ? "chevron_right" : "chevron_left", "date.previous_month");
    auto* next = arrow("datePickerNext", rtl ? "chevron_left" : "chevron_right", "date.next_month");
    auto* month = new QComboBox(overlay->panel());
    month->setObjectName(QStringLiteral("datePickerMonth"));
    month->setAccessibleName(tx(QStringLiteral("date.month")));
    for (int m = 1; m <= 12; ++m) month->addItem(names.standaloneMonthName(m, QLocale::LongFormat), m);
    auto* year = new QComboBox(overlay->panel());
    year->setObjectName(QStringLiteral("datePickerYear"));
    year->setAccessibleName(tx(QStringLiteral("date.year")));
    for (int y = kFirstDate.year(); y <= kLastDate.year(); ++y) year->addItem(QString::number(y), y);
    nav->addWidget(previous);
    nav->addWidget(month, 3);
    nav->addWidget(year, 2);
    nav->addWidget(next);
    overlay->panelLayout()->addLayout(nav);

    auto* calendar = new DayCalendar(overlay->panel());
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar->setLocale(names);
    calendar->setNavigationBarVisible(false);
    calendar->setMinimumDate(kFirstDate);
    calendar->setMaximumDate(kLastDate);
    calendar->setSelectedDate(start);
    calendar->setCurrentPage(start.year(), start.month());
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(false);
    calendar->setMinimumHeight(260);
    QTextCharFormat workday;
    workday.setForeground(AppColors::text);
    QTextCharFormat weekend;
    weekend.setForeground(AppColors::danger);
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        calendar->setWeekdayTextFormat(Qt::DayOfWeek(day), isWeekend(day) ? weekend : workday);
    overlay->panelLayout()->addWidget(calendar);
    // The day grid shares the panel's width equally; the day names keep whole when they fit, else
    // one letter each.
    if (auto* grid = calendar->findChild<QTableView*>()) {
        grid->horizontalHeader()->setMinimumSectionSize(24);
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        const QFontMetrics metrics(grid->font());
        int widest = 0;
        for (int day = 1; day <= 7; ++day)
            widest = std::max(widest, metrics.horizontalAdvance(names.dayName(day, QLocale::ShortFormat)));
        const int available = std::min(440, window()->width() - 32) - 40;
        calendar->setHorizontalHeaderFormat(7 * (widest + 10) <= available ? QCalendarWidget::ShortDayNames
                                                                          : QCalendarWidget::SingleLetterDayNames);
    }

    const auto showPage = [month, year](int y, int m) {
        month->blockSignals(true);
        year->blockSignals(true);
        month->setCurrentIndex(m - 1);
        year->setCurrentIndex(y - kFirstDate.year());
        month->blockSignals(false);
        year->blockSignals(false);
    };
    showPage(start.year(), start.month());
    connect(calendar, &QCalendarWidget::currentPageChanged, overlay, showPage);
    const auto turnTo = [calendar, month, year] {
        calendar->setCurrentPage(year->currentData().toInt(), month->currentData().toInt());
    };
    connect(month, &QComboBox::activated, overlay, turnTo);
    connect(year, &QComboBox::activated, overlay, turnTo);
    connect(previous, &QToolButton::clicked, calendar, &QCalendarWidget::showPreviousMonth);
    connect(next, &QToolButton::clicked, calendar, &QCalendarWidget::showNextMonth);

    connect(close, &QToolButton::clicked, overlay, [overlay] { overlay->finish(); });
    // Picking a day answers at once; there is no confirm button.
    connect(calendar, &QCalendarWidget::clicked, overlay, [overlay](const QDate& d) { overlay->finish(d); });
    connect(calendar, &QCalendarWidget::activated, overlay, [overlay](const QDate& d) { overlay->finish(d); });
    connect(overlay, &ModalOverlay::finished, this, [this](const QVariant& result) {
        if (!result.isValid()) return;
        _write(format(result.toDate()));
    });
    // Installed last, so seen before the calendar's own filters.
    for (QWidget* control : overlay->panel()->findChildren<QWidget*>()) control->installEventFilter(this);
    overlay->open();
    calendar->setFocus(Qt::PopupFocusReason);
}
