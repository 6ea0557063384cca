#include "widgets/date/custom_date_picker.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QTableView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/arabic_to_english_number_formatter.h"
#include "core/date_text.h"
#include "platform/localization.h"
#include "widgets/dialog/modal_overlay.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/theme.h"

CustomDatePicker::CustomDatePicker(TextController* controller, bool disabled, const std::optional<QString>& label,
                                   QWidget* parent)
    : QWidget(parent), _controller(controller), _disabled(disabled) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CustomFormInputOptions options;
    options.controller = controller;
    options.label = label ? *label : tx(QStringLiteral("field.voucher_date"));
    options.prefixIcon = MaterialIcons::label(QStringLiteral("calendar_today"), 18, AppColors::primary);
    options.keyboardType = TextInputType::name();
    options.readOnly = true;
    options.showBorder = true;
    options.dense = false;
    options.onTap = [this] {
        if (!_disabled) _selectDate();
    };
    _input = new CustomFormInput(options, this);
    _input->setObjectName(QStringLiteral("dateInput"));
    _input->lineEdit()->setCursor(Qt::PointingHandCursor);
    layout->addWidget(_input);
    setFocusProxy(_input);
}

QDate CustomDatePicker::startDateFor(const QString& text) {
    if (text.isEmpty()) return QDate::currentDate();
    QString iso = ArabicToEnglishNumberFormatter::convert(text);
    iso.replace(QLatin1Char('/'), QLatin1Char('-'));
    // An ISO calendar date: four-digit year, two-digit month and day.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const auto match = pattern.match(iso);
    if (!match.hasMatch()) return QDate::currentDate();
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    return date.isValid() ? date : QDate::currentDate();
}

QString CustomDatePicker::format(const QDate& date) {
    return date_text::format(date);
}

void CustomDatePicker::_selectDate() {
    if (_overlay) return;
    const QDate start = startDateFor(_controller ? _controller->text() : _input->text());
    auto* overlay = new ModalOverlay(this, 380);
    _overlay = overlay;
    overlay->setObjectName(QStringLiteral("datePickerDialog"));

    auto* bar = new QHBoxLayout();
    auto* title = new QLabel(QStringLiteral("Select Date"), overlay->panel());
    title->setObjectName(QStringLiteral("datePickerTitle"));
    title->setFont(Theme::font(Theme::kBaseFontPointSize + 1, true));
    bar->addWidget(title, 1);
    auto* close = new QToolButton(overlay->panel());
    close->setObjectName(QStringLiteral("datePickerClose"));
    close->setIcon(MaterialIcons::icon(QStringLiteral("close"), AppColors::textMuted));
    close->setIconSize(QSize(22, 22));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    bar->addWidget(close);
    overlay->panelLayout()->addLayout(bar);

    auto* calendar = new QCalendarWidget(overlay->panel());
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar->setMinimumDate(kFirstDate);
    calendar->setMaximumDate(kLastDate);
    calendar->setSelectedDate(start);
    calendar->setCurrentPage(start.year(), start.month());
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(false);
    calendar->setMinimumHeight(260);
    // Long day names do not fit a narrow window in Arabic: use one letter there.
    if (window()->width() < 600) calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    overlay->panelLayout()->addWidget(calendar);
    // The day grid shares the panel's width equally, however narrow.
    if (auto* grid = calendar->findChild<QTableView*>()) {
        grid->horizontalHeader()->setMinimumSectionSize(24);
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    }

    connect(close, &QToolButton::clicked, overlay, [overlay] { overlay->finish(); });
    // Picking a day answers at once; there is no confirm button.
    connect(calendar, &QCalendarWidget::clicked, overlay, [overlay](const QDate& d) { overlay->finish(d); });
    connect(calendar, &QCalendarWidget::activated, overlay, [overlay](const QDate& d) { overlay->finish(d); });
    connect(overlay, &ModalOverlay::finished, this, [this](const QVariant& result) {
        if (!result.isValid()) return;
        const QString text = format(result.toDate());
        if (_controller && !_controller->isReleased()) _controller->setText(text);
        else _input->setText(text);
    });
    overlay->open();
    calendar->setFocus(Qt::PopupFocusReason);
}
