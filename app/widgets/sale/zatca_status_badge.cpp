/*
 * Draws a bordered card that shows how a sale stands with e-invoicing. The status is worked out
 * from the sale's own fields and then indexes one table that gives the text key, the accent colour
 * and both icons, so the parts of the card agree. The constructor builds the whole card once from
 * that status; a language switch renews just the two texts, since colours and icons depend on the
 * sale alone.
 */
#include "widgets/sale/zatca_status_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "platform/localization.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/theme.h"

namespace {
constexpr int kBadgeTile = 52;
constexpr int kDisc = 20;

// What each status shows: its text, accent colour (green, amber, red), the mark on the logo and the end icon.
struct StatusLook {
    const char* key;
    QColor accent;
    const char* mark;
    const char* endIcon;
};

// The enum value is the array index, so the rows must keep the order of ZatcaStatus: warning is 1
// and gets the amber row. A status added to the enum needs a row here and a name in toString, or
// the index runs past the end.
const StatusLook& lookOf(ZatcaStatus status) {
    static const StatusLook looks[] = {
        {"zatca.approved", AppColors::success, "check", "verified"},
        {"zatca.warning", AppColors::accent, "priority_high", "warning"},
        {"zatca.not_reported", AppColors::danger, "close", "cancel"},
    };
    return looks[int(status)];
}

// The white tile with the e-invoicing mark and the status disc at its bottom-left corner.
QLabel* logoTile(ZatcaStatus status, QWidget* parent) {
    const qreal dpr = parent->devicePixelRatioF();
    // Sized in device pixels and then given its ratio, so the painting below works in logical
    // units: 52 + 10 = 62 a side, which is 124 device pixels at a ratio of 2.
    QPixmap tile(QSize(kBadgeTile + kDisc / 2, kBadgeTile + kDisc / 2) * dpr);
    tile.setDevicePixelRatio(dpr);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Shifted right by half a disc, 10, so that the disc can overhang the tile on the left and
    // below: it spans y 42 to 62, while the tile ends at 52.
    const QRectF box(kDisc / 2.0, 0, kBadgeTile, kBadgeTile);
    painter.setPen(QPen(AppColors::divider, 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    // Loaded at first use and kept for the rest of the run. Held through a pointer, it is not
    // destroyed at exit after the application object, which a QPixmap must not outlive.
    static const QPixmap* logo = new QPixmap(QStringLiteral(":/assets/images/fatoora.png"));
    painter.drawPixmap(box.adjusted(6, 6, -6, -6).toRect(), *logo);
    const QRectF disc(0, kBadgeTile + kDisc / 2.0 - kDisc, kDisc, kDisc);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(ZatcaStatusBadge::accentOf(status));
    painter.drawEllipse(disc);
    painter.drawPixmap(disc.adjusted(3, 3, -3, -3).toRect(), MaterialIcons::pixmap(QString::fromLatin1(lookOf(status).mark), int(14 * dpr), Qt::white));
    painter.end();
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("zatcaLogo"));
    label->setPixmap(tile);
    return label;
}
}  // namespace

QString toString(ZatcaStatus status) {
    static const char* const names[] = {"success", "warning", "error"};
    return QStringLiteral("ZatcaStatus.") + QLatin1String(names[int(status)]);
}

// The first match wins: a sale flagged "1" that also carries a warning text is a success.
ZatcaStatus ZatcaStatusBadge::statusOf(const Sale& sale) {
    if (!sale.originalInvoiceNum.isEmpty()) return ZatcaStatus::success;
    if (sale.zatcaReported == QLatin1String("1")) return ZatcaStatus::success;
    if (!sale.zatcaWarning.isEmpty()) return ZatcaStatus::warning;
    return ZatcaStatus::error;
}

QString ZatcaStatusBadge::statusKey(ZatcaStatus status) { return QString::fromLatin1(lookOf(status).key); }

QString ZatcaStatusBadge::_statusText(ZatcaStatus status) { return tx(statusKey(status)); }

QColor ZatcaStatusBadge::accentOf(ZatcaStatus status) { return lookOf(status).accent; }

ZatcaStatusBadge::ZatcaStatusBadge(Sale sale, QWidget* parent) : QFrame(parent), _sale(std::move(sale)) {
    setObjectName(QStringLiteral("zatcaStatusBadge"));
    const ZatcaStatus status = _status();
    const QColor accent = accentOf(status);
    // The selector names this frame, so the border does not spread to the labels, which are frames
    // too.
    setStyleSheet(QStringLiteral("#zatcaStatusBadge { background: rgba(%1, %2, %3, 22); border: 1px solid %4;"
                                 " border-radius: 12px; }")
                      .arg(accent.red())
                      .arg(accent.green())
                      .arg(accent.blue())
                      .arg(accent.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    row->addWidget(logoTile(status, this));
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    _title = new QLabel(this);
    _title->setObjectName(QStringLiteral("zatcaTitle"));
    _title->setFont(Theme::font(Theme::kBaseFontPointSize - 0.5));
    _text = new QLabel(this);
    _text->setObjectName(QStringLiteral("zatcaStatusText"));
    _text->setFont(Theme::font(Theme::kBaseFontPointSize + 1, true));
    for (QLabel* label : {_title, _text}) {
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(accent.name()));
        label->setWordWrap(true);
        column->addWidget(label);
    }
    row->addLayout(column, 1);
    auto* end = MaterialIcons::label(QString::fromLatin1(lookOf(status).endIcon), 28, accent, this);
    end->setObjectName(QStringLiteral("zatcaEndIcon"));
    row->addWidget(end);
    connect(&Localization::instance(), &Localization::localeChanged, this, &ZatcaStatusBadge::_retranslate);
    _retranslate();
}

void ZatcaStatusBadge::_retranslate() {
    _title->setText(tx(QStringLiteral("zatca.status_title")));
    _text->setText(_statusText(_status()));
}
