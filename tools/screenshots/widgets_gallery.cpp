// Gallery entries of the shared widgets.
#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "gallery_registry.h"
#include "platform/localization.h"
#include "widgets/card/def_card.h"
#include "widgets/card/section_card.h"
#include "widgets/date/custom_date_picker.h"
#include "widgets/dialog/custom_confirmation_dialog.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/feedback/toast.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/loading/shimmer_loading.h"
#include "widgets/responsive/equal_height_row.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/theme.h"
#include "widgets/webview/webview_dialog.h"

namespace {
// Lays out the shared widgets on plain pages with sample texts in the current language. Each entry
// builds its page and returns it without a parent. Dialogs, the toast and the focus need a page
// that is already in place, so a timer starts them after the entry has returned. The print
// previews use the real dialog but get their reply from a function passed to it, so they need no
// server.
bool arabic() { return Localization::instance().isRightToLeft(); }
// The language is read at the moment of the call, so a page keeps its texts and must be built
// again to show the other language.
QString pick(const char* ar, const char* en) { return arabic() ? QString::fromUtf8(ar) : QString::fromUtf8(en); }

// Autofill paints the palette's background behind the widgets; without it the page could stay
// transparent. The caller owns the result.
QWidget* page() {
    auto* w = new QWidget;
    w->setAttribute(Qt::WA_StyledBackground);
    w->setAutoFillBackground(true);
    return w;
}

// Only the label and the text are required. The rest go by position, so a caller that wants
// readOnly or showBorder has to pass a kind as well, std::nullopt if there is none.
CustomFormInput* field(const QString& label, const QString& text, std::optional<TextInputType> kind = std::nullopt,
                       bool readOnly = false, bool showBorder = true, QWidget* prefix = nullptr) {
    CustomFormInputOptions o;
    o.label = label;
    o.initialValue = text;
    o.keyboardType = kind;
    o.readOnly = readOnly;
    o.showBorder = showBorder;
    o.prefixIcon = prefix;
    return new CustomFormInput(o);
}

// Wraps a canned reply in the fetcher the dialog calls for its content. The values are captured by
// copy because the fetcher can run after this function has returned. It ignores the address and
// the headers it is given.
QWidget* fakePrint(const QByteArray& contentType, const QByteArray& body, int status = 200) {
    auto fetcher = [contentType, body, status](const QString&, const QList<QPair<QByteArray, QByteArray>>&) {
        QPromise<RawReply> promise;
        // The result has to be added between start() and finish(). The promise is local and ends
        // with the call, but the future shares its state and keeps the result; unfinished, it
        // would be cancelled instead.
        promise.start();
        RawReply reply;
        // Says that a server did answer, so a status of 404 is shown as an HTTP error and not as a
        // failed connection.
        reply.reached = true;
        reply.status = status;
        reply.contentType = contentType;
        reply.body = body;
        promise.addResult(reply);
        promise.finish();
        return promise.future();
    };
    return new WebViewDialog(QStringLiteral("https://print.example/doc/1"), pick("فاتورة مبيعات رقم 15", "Sales invoice no. 15"),
                             nullptr, fetcher);
}
}  // namespace

GALLERY_ENTRY("widgets_theme", [] {
    auto* w = page();
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(16, 16, 16, 16);
    auto* heading = new QLabel(pick("مرحبا بك في نوفاريل: الذهب والمجوهرات", "Welcome to Nuvarel: gold and jewellery"), w);
    heading->setFont(Theme::font(16, true));
    heading->setWordWrap(true);
    layout->addWidget(heading);
    auto* body = new QLabel(pick("فاتورة مبيعات ذهب عيار 21، الوزن 12.500 غرام، الإجمالي 3,450.000 ريال.",
                                 "Sales invoice, 21 karat gold, weight 12.500 g, total 3,450.000 SAR."), w);
    body->setWordWrap(true);
    layout->addWidget(body);
    auto* buttons = new QHBoxLayout;
    // Each tuple holds a role, the Arabic text and the English text. The string literals decay to
    // const char*, so the three tuples have one type, which a braced list in a range loop
    // requires.
    for (auto [role, ar, en] : {std::tuple{"filled", "حفظ", "Save"}, std::tuple{"outlined", "طباعة", "Print"},
                                std::tuple{"text", "إلغاء", "Cancel"}}) {
        auto* b = new QPushButton(pick(ar, en), w);
        Theme::setRole(b, role);
        buttons->addWidget(b);
    }
    // The stretch takes up the spare width, so the buttons keep their natural size at the leading
    // edge.
    buttons->addStretch(1);
    layout->addLayout(buttons);
    auto* icons = new QHBoxLayout;
    // The icons are looked up by name, and this row shows whether each name leads to a glyph.
    for (const char* name : {"print", "share", "refresh", "calendar_today", "delete", "person", "store", "receipt_long",
                             "search", "settings", "logout", "home"})
        icons->addWidget(MaterialIcons::label(QString::fromLatin1(name), 26, AppColors::primary, w));
    icons->addStretch(1);
    layout->addLayout(icons);
    layout->addStretch(1);
    return w;
});

GALLERY_ENTRY("widgets_form_inputs", [] {
    auto* w = page();
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);
    layout->addWidget(field(pick("اسم العميل", "Customer name"), pick("محمد عبدالله الغامدي", "Mohammed Al-Ghamdi")));
    layout->addWidget(field(pick("الوزن (غرام)", "Weight (g)"), QStringLiteral("12.500"), TextInputType::number(false, true)));
    // The number holds a plus sign, brackets, spaces and a dash, so the picture shows how a
    // formatted number sits beside the prefix icon.
    layout->addWidget(field(pick("رقم الجوال", "Mobile number"), QStringLiteral("+966 (50) 123-4567"), TextInputType::phone(),
                            false, true, MaterialIcons::label(QStringLiteral("phone"), 18, AppColors::primary)));
    layout->addWidget(field(pick("رقم الفاتورة (للقراءة فقط)", "Invoice number (read only)"), QStringLiteral("INV-2024-0015"),
                            std::nullopt, true));
    // The first false is readOnly, the second showBorder: the field can be edited but has no
    // outline.
    layout->addWidget(field(pick("ملاحظات بلا إطار", "Notes without border"), pick("تسليم بعد أسبوع", "Deliver next week"),
                            std::nullopt, false, false));
    // The page is the controller's parent, so the controller lives on after this function, as long
    // as the picker on the same page may need it.
    auto* controller = new TextController(QStringLiteral("2024/03/09"), w);
    layout->addWidget(new CustomDatePicker(controller, false, std::nullopt, w));
    auto* focused = field(pick("حقل نشط", "Focused field"), QString());
    layout->addWidget(focused);
    layout->addStretch(1);
    // The focus is requested after 50 ms, not during construction, when the field is not yet in a
    // shown window. The field is empty, so the focused look is seen without any text.
    QTimer::singleShot(50, focused, [focused] { focused->lineEdit()->setFocus(); });
    return w;
});

GALLERY_ENTRY("widgets_cards", [] {
    auto* w = page();
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    // The expanded card, with two fields in its body and a label as its extra widget. The empty
    // callback means that a press changes nothing, so the card stays open.
    auto* open = new SectionCard(pick("بيانات الفاتورة والعميل", "Invoice and customer information"),
                                 QStringLiteral("receipt_long"), AppColors::primary, true, [] {},
                                 {field(pick("العميل", "Customer"), pick("مؤسسة الذهب الأبيض", "White Gold Est.")),
                                  field(pick("البائع", "Seller"), pick("خالد", "Khalid"))},
                                 new QLabel(pick("3 أصناف", "3 items")));
    layout->addWidget(open);
    // The collapsed counterpart: the flag is false and no body is passed.
    layout->addWidget(new SectionCard(pick("طرق الدفع والإجماليات", "Payments and totals"), QStringLiteral("payments"),
                                      AppColors::success, false, [] {}));
    layout->addWidget(new DefCard({new QLabel(pick("سند قبض رقم 12", "Receipt voucher no. 12")),
                                   new QLabel(pick("المبلغ: 1,250.000", "Amount: 1,250.000"))},
                                  QColor(0xFF, 0xF8, 0xE1)));
    // One card has a single line and the other three, so the picture shows the short one being
    // stretched to the height of its neighbour.
    auto* row = new EqualHeightRow({new DefCard({new QLabel(pick("قصير", "Short"))}, Qt::white),
                                    new DefCard({new QLabel(pick("سطر أول", "First line")), new QLabel(pick("سطر ثان", "Second line")),
                                                 new QLabel(pick("سطر ثالث", "Third line"))},
                                                Qt::white)},
                                   12);
    layout->addWidget(row);
    layout->addStretch(1);
    return w;
});

GALLERY_ENTRY("widgets_shimmer", [] {
    auto* w = page();
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(16, 16, 16, 16);
    // The first placeholder is given kInfinity where the second has a fixed 300, so both a
    // stretching and a fixed one are in the picture.
    layout->addWidget(new ShimmerLoading(100, ShimmerLoading::kInfinity, 3));
    layout->addWidget(new ShimmerLoading(20, 300, 4));
    layout->addStretch(1);
    return w;
});

GALLERY_ENTRY_SIZED("widgets_confirmation_dialog", 560, [] {
    auto* w = page();
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(new QLabel(pick("قائمة الأصناف", "Item list"), w));
    layout->addStretch(1);
    // The dialog opens from the event loop, after the entry has returned the page that it lies
    // over. If the page is deleted before that, nothing opens.
    QTimer::singleShot(0, w, [w] {
        CustomConfirmationDialog::show(w, tx(QStringLiteral("dialog.confirm_delete")),
                                       tx(QStringLiteral("dialog.confirm_delete_product")), tx(QStringLiteral("button.delete")),
                                       tx(QStringLiteral("button.cancel_action")));
    });
    return w;
});

GALLERY_ENTRY_SIZED("widgets_date_picker_dialog", 620, [] {
    auto* w = page();
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(16, 16, 16, 16);
    // The date is a real one, so the calendar can open on its month with that day selected.
    auto* controller = new TextController(QStringLiteral("2024/05/07"), w);
    auto* picker = new CustomDatePicker(controller, false, std::nullopt, w);
    layout->addWidget(picker);
    layout->addStretch(1);
    QTimer::singleShot(0, picker, [picker] {
        picker->showCalendar();
    });
    return w;
});

// A store refused for its date: the field outlined in red, the message, the focus on the field.
GALLERY_ENTRY_SIZED("widgets_date_refused", 420, [] {
    auto* w = page();
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(16, 16, 16, 16);
    // The text has the right shape but names no real day: February 2024 ends on the 29th. It
    // therefore fails as a date and not for its format.
    auto* controller = new TextController(QStringLiteral("2024/02/31"), w);
    auto* picker = new CustomDatePicker(controller, false, std::nullopt, w);
    layout->addWidget(picker);
    layout->addStretch(1);
    // Runs the check a store would make, once the page is in place, so that the focus can move to
    // the field.
    QTimer::singleShot(0, picker, [picker] { picker->settleForWrite(); });
    return w;
});

GALLERY_ENTRY_SIZED("widgets_toast_snackbar", 420, [] {
    auto* w = page();
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(new QLabel(pick("الصفحة", "Page"), w));
    layout->addStretch(1);
    QTimer::singleShot(0, w, [w] {
        // Both messages are given 60000 ms, far longer than the picture takes, so neither
        // disappears before it is made. The toast is placed at the top, which keeps it apart from
        // the snack bar.
        Toast::show(w, pick("تم حفظ الفاتورة بنجاح", "Invoice saved"), ToastKind::Success, ToastPosition::Top, 60000);
        // The undo button is there for its looks; its action is an empty function.
        SnackBar::show(w, pick("تم نسخ الرابط إلى الحافظة", "Link copied to the clipboard"), ToastKind::Info,
                       pick("تراجع", "Undo"), {}, 60000);
    });
    return w;
});

GALLERY_ENTRY_SIZED("widgets_print_preview", 900, [] {
    // The document travels as one string under "html" in a JSON reply. It has to stay on one line
    // and free of unescaped double quotes, since either would make the JSON invalid. The text
    // mixes Arabic with a Latin invoice number, which shows how the two directions are laid out
    // together.
    return fakePrint("application/json",
                     QStringLiteral(R"({"html":"<html><head><style>h2{color:#1B4D6E} td,th{border:1px solid #999;padding:4px}</style></head><body><h2>فاتورة ضريبية مبسطة</h2><p>العميل: مؤسسة الذهب الأبيض — Invoice INV-15</p><table><tr><th>الصنف</th><th>العيار</th><th>الوزن</th><th>الإجمالي</th></tr><tr><td>خاتم ذهب</td><td>21</td><td>12.500</td><td>3,450.000</td></tr><tr><td>سلسلة</td><td>18</td><td>8.250</td><td>2,100.000</td></tr></table><p>شكراً لتعاملكم معنا</p></body></html>"})")
                         .toUtf8());
});

GALLERY_ENTRY_SIZED("widgets_print_preview_error", 640, [] {
    // The message is only spaces while the error has text, so this reply shows what the dialog
    // displays when the first field is present but blank. Status 404 makes it a failed request
    // even though the body is valid JSON.
    return fakePrint("application/json", R"({"message":"  ","error":"Not found"})", 404);
});
