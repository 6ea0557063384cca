#include "widgets/drawer/feature_row.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "widgets/theme/material_icons.h"
#include "widgets/theme/theme.h"

namespace {
constexpr int kPadding = 14;
constexpr int kTile = 40;
constexpr int kGap = 14;
// A width no row reaches: a text laid out to it stays on one line.
constexpr int kUnbounded = 100000;
// Room a line keeps beyond its letters' advances before it is taken to fit unwrapped: a last glyph
// may reach past its advance, and the line breaks before such a glyph.
constexpr int kOverhang = 16;

const QHash<QString, FeatureStyle>& styles() {
    static const QHash<QString, FeatureStyle> table{
        {QStringLiteral("/"), {QStringLiteral("home"), QColor(0x1B, 0x4D, 0x6E)}},
        {QStringLiteral("/sales-screen"), {QStringLiteral("receipt"), QColor(0x1E, 0x88, 0xE5)}},
        {QStringLiteral("/sales-back-screen"), {QStringLiteral("assignment_return"), QColor(0xE5, 0x39, 0x35)}},
        {QStringLiteral("/selling-calibration-screen"), {QStringLiteral("tune"), QColor(0x00, 0x89, 0x7B)}},
        {QStringLiteral("/purchases-screen"), {QStringLiteral("shopping_cart"), QColor(0x43, 0xA0, 0x47)}},
        {QStringLiteral("/purchases-back-screen"), {QStringLiteral("keyboard_return"), QColor(0xF4, 0x51, 0x1E)}},
        {QStringLiteral("/buying-calibration-screen"), {QStringLiteral("tune"), QColor(0x5E, 0x35, 0xB1)}},
        {QStringLiteral("/goldlock-screen"), {QStringLiteral("diamond"), QColor(0xC9, 0x8A, 0x12)}},
        {QStringLiteral("/sanad-kabd-screen"), {QStringLiteral("arrow_downward"), QColor(0x2E, 0x7D, 0x32)}},
        {QStringLiteral("/sanad-sarf-screen"), {QStringLiteral("arrow_upward"), QColor(0xC6, 0x28, 0x28)}},
        {QStringLiteral("/kashf-hesab-screen"), {QStringLiteral("account_balance_wallet"), QColor(0x6D, 0x4C, 0x41)}},
        {QStringLiteral("/balance-inquiry-screen"), {QStringLiteral("search"), QColor(0x03, 0x9B, 0xE5)}},
        {QStringLiteral("/value-added-tax-screen"), {QStringLiteral("receipt_long"), QColor(0x8E, 0x24, 0xAA)}},
        {QStringLiteral("/customers-screen"), {QStringLiteral("people"), QColor(0x00, 0x83, 0x8F)}},
        {QStringLiteral("/suppliers-screen"), {QStringLiteral("local_shipping"), QColor(0x75, 0x75, 0x75)}},
        {QStringLiteral("/sales-report-screen"), {QStringLiteral("bar_chart"), QColor(0x39, 0x49, 0xAB)}},
        {QStringLiteral("/sales-back-report-screen"), {QStringLiteral("assignment_return"), QColor(0xD8, 0x1B, 0x60)}},
        {QStringLiteral("/purchases-report-screen"), {QStringLiteral("inventory_2"), QColor(0x7C, 0xB3, 0x42)}},
        {QStringLiteral("/purchases-back-report-screen"), {QStringLiteral("keyboard_return"), QColor(0xFB, 0x8C, 0x00)}},
        {QStringLiteral("/sales-details-report-screen"), {QStringLiteral("list"), QColor(0x00, 0x79, 0x6B)}},
        {QStringLiteral("/purchases-details-report-screen"), {QStringLiteral("list_alt"), QColor(0x54, 0x6E, 0x7A)}},
    };
    return table;
}

// Set in full, so that painting on the row does not take the row's bold weight into it.
QFont descriptionFont() {
    QFont font = Theme::font(9.5);
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace

// A text wrapped to a width, its lines placed one under the other. Each line is as tall as the
// faces its letters are drawn in: "Ara" resolves to the Arabic face first, whose line height is
// far taller than that of the Latin face drawing Latin letters, and wrapped Latin lines spaced
// by it would stand almost a line apart.
class FeatureRow::Paragraph {
public:
    Paragraph(const QString& text, const QFont& font, int width, Qt::LayoutDirection direction)
        : _layout(text, font) {
        // A text layout takes "leading" for the left whatever its direction: the start side is
        // named in full, so that Arabic lines begin at the right, beside the icon.
        QTextOption option(direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTextDirection(direction);
        _layout.setTextOption(option);
        _layout.beginLayout();
        for (QTextLine line = _layout.createLine(); line.isValid(); line = _layout.createLine()) line.setLineWidth(width);
        _layout.endLayout();
        qreal top = 0;
        for (int i = 0; i < _layout.lineCount(); ++i) {
            QTextLine line = _layout.lineAt(i);
            qreal ascent = 0, descent = 0;
            for (const QGlyphRun& run : line.glyphRuns()) {
                // Spaces come from the Arabic face too; only faces that draw something count.
                const QRawFont face = run.rawFont();
                const QList<quint32> glyphs = run.glyphIndexes();
                if (std::none_of(glyphs.begin(), glyphs.end(), [&](quint32 g) { return !face.boundingRect(g).isEmpty(); }))
                    continue;
                ascent = qMax(ascent, face.ascent());
                descent = qMax(descent, face.descent());
            }
            if (ascent + descent <= 0) {
                ascent = line.ascent();
                descent = line.descent();
            }
            // The line draws its baseline at its own ascent below its position.
            line.setPosition(QPointF(0, top + ascent - line.ascent()));
            top += ascent + descent;
        }
        _height = int(std::ceil(top));
    }
    int height() const { return _height; }
    // The width of the widest line's letters.
    qreal naturalWidth() const {
        qreal widest = 0;
        for (int i = 0; i < _layout.lineCount(); ++i) widest = qMax(widest, _layout.lineAt(i).naturalTextWidth());
        return widest;
    }
    void draw(QPainter* painter, const QPointF& topLeft) const { _layout.draw(painter, topLeft); }

private:
    QTextLayout _layout;
    int _height = 0;
};

FeatureStyle features::styleFor(const QString& route) {
    return styles().value(route, FeatureStyle{QStringLiteral("widgets"), AppColors::neutral});
}

FeatureRow::FeatureRow(const QString& icon, const QColor& tint, QWidget* parent)
    : QAbstractButton(parent), _icon(icon), _tint(tint), _titleColor(AppColors::text) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // The height is the one heightForWidth gives; a fixed vertical policy would make the size hint,
    // measured at whatever width the row had before it was laid out, its minimum height.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFont(Theme::font(11, true));
}

void FeatureRow::setTitle(const QString& title) {
    setText(title);
    forgetMeasures();
    setAccessibleName(title);
    updateGeometry();
    update();
}

void FeatureRow::setDescription(const QString& description) {
    _description = description;
    forgetMeasures();
    setAccessibleDescription(description);
    updateGeometry();
    update();
}

void FeatureRow::setChevron(bool shown) {
    _chevron = shown;
    forgetMeasures();
    updateGeometry();
    update();
}

void FeatureRow::forgetMeasures() {
    _heights.clear();
    _oneLine.reset();
}

void FeatureRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) forgetMeasures();
    QAbstractButton::changeEvent(event);
}

int FeatureRow::textIndent() { return kPadding + kTile + kGap; }

// At the row's width once a layout has given it one; before that, its width is only the placeholder
// every new widget has, and the row is measured at the width it hints.
QSize FeatureRow::sizeHint() const {
    return QSize(320, heightForWidth(testAttribute(Qt::WA_Resized) && width() > 0 ? width() : 320));
}

int FeatureRow::textWidth(int rowWidth) const {
    const int chevronWidth = _chevron ? 28 : 0;
    return qMax(40, rowWidth - textIndent() - kPadding - chevronWidth);
}

int FeatureRow::heightForWidth(int width) const {
    if (const auto known = _heights.constFind(width); known != _heights.constEnd()) return *known;
    // Measured at the very width the row paints at.
    const int height = qMax(minimumSizeHint().height(), textHeight(textWidth(width)) + 20);
    // A window dragged wider and narrower passes through many widths: only the latest few are kept.
    if (_heights.size() >= 16) _heights.clear();
    _heights.insert(width, height);
    return height;
}

// The texts laid out unwrapped: the wider one's width and their height, the row's text height at
// any text width with room for both on one line each.
struct FeatureRow::OneLine {
    std::optional<Paragraph> title, description;
    qreal width = 0;
    int height = 0;
};

const FeatureRow::OneLine& FeatureRow::oneLine() const {
    if (!_oneLine) {
        auto unwrapped = std::make_shared<OneLine>();
        unwrapped->title.emplace(text(), font(), kUnbounded, layoutDirection());
        unwrapped->width = unwrapped->title->naturalWidth();
        unwrapped->height = unwrapped->title->height();
        if (!_description.isEmpty()) {
            unwrapped->description.emplace(_description, descriptionFont(), kUnbounded, layoutDirection());
            unwrapped->width = qMax(unwrapped->width, unwrapped->description->naturalWidth());
            unwrapped->height += 2 + unwrapped->description->height();
        }
        _oneLine = std::move(unwrapped);
    }
    return *_oneLine;
}

int FeatureRow::textHeight(int textWidth) const {
    // Laid out the same at any width with room for them: each text on its one line.
    if (textWidth >= oneLine().width + kOverhang) return oneLine().height;
    int text = Paragraph(this->text(), font(), textWidth, layoutDirection()).height();
    if (!_description.isEmpty())
        text += 2 + Paragraph(_description, descriptionFont(), textWidth, layoutDirection()).height();
    return text;
}

// The one-line height: the least a row takes, whatever its width.
QSize FeatureRow::minimumSizeHint() const { return QSize(200, _description.isEmpty() ? 56 : 68); }

void FeatureRow::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    // A new width may wrap the texts differently: the layout asks again for the height.
    if (heightForWidth(width()) != height()) updateGeometry();
}

void FeatureRow::enterEvent(QEnterEvent* event) {
    _hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FeatureRow::leaveEvent(QEvent* event) {
    _hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void FeatureRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect area = rect();
    if (isDown() || _hover || hasFocus()) painter.fillRect(area, AppColors::surfaceMuted);

    auto mirrored = [&](const QRect& r) {
        return rtl ? QRect(area.width() - r.x() - r.width(), r.y(), r.width(), r.height()) : r;
    };
    // Icon tile.
    const QRect tile = mirrored(QRect(kPadding, (area.height() - kTile) / 2, kTile, kTile));
    QColor faint = _tint;
    faint.setAlpha(30);
    painter.setPen(Qt::NoPen);
    painter.setBrush(faint);
    painter.drawRoundedRect(tile, 10, 10);
    painter.drawPixmap(tile.adjusted(9, 9, -9, -9), MaterialIcons::pixmap(_icon, 22, _tint));

    // Chevron at the trailing end.
    if (_chevron) {
        const QRect chevron = mirrored(QRect(area.width() - kPadding - 20, (area.height() - 20) / 2, 20, 20));
        painter.drawPixmap(chevron, MaterialIcons::pixmap(rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"),
                                                          20, AppColors::textMuted));
    }

    // Title above the description, both wrapped to the width left, the pair centred. Texts with
    // room for their one line each are drawn as they were laid out unwrapped, at the start side:
    // a right-aligned line ends where the width left ends.
    const int width = textWidth(area.width());
    std::optional<Paragraph> wrappedTitle, wrappedDescription;
    const Paragraph* title = nullptr;
    const Paragraph* description = nullptr;
    qreal shift = 0;
    if (width >= oneLine().width + kOverhang) {
        title = &*oneLine().title;
        description = oneLine().description ? &*oneLine().description : nullptr;
        if (rtl) shift = width - kUnbounded;
    } else {
        title = &wrappedTitle.emplace(text(), font(), width, layoutDirection());
        if (!_description.isEmpty()) description = &wrappedDescription.emplace(_description, descriptionFont(), width, layoutDirection());
    }
    const int gap = description ? 2 : 0;
    const int total = title->height() + gap + (description ? description->height() : 0);
    const int top = (area.height() - total) / 2;
    const int left = mirrored(QRect(textIndent(), top, width, total)).x();
    painter.setPen(_titleColor);
    title->draw(&painter, QPointF(left + shift, top));
    if (description) {
        painter.setPen(AppColors::textMuted);
        description->draw(&painter, QPointF(left + shift, top + title->height() + gap));
    }
}

IndentedDivider::IndentedDivider(QWidget* parent) : QFrame(parent) { setFixedHeight(1); }

void IndentedDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int indent = FeatureRow::textIndent();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect line = rtl ? QRect(0, 0, width() - indent, 1) : QRect(indent, 0, width() - indent, 1);
    painter.fillRect(line, AppColors::divider);
}

QFrame* groupCard(const QList<QWidget*>& rows, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("groupCard"));
    Theme::setRole(card, "card");
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0) column->addWidget(new IndentedDivider(card));
        column->addWidget(rows[i]);
    }
    return card;
}
