/*
 * Turns icon names into glyphs of the icon font and hands them out as text, font, icon, pixmap or
 * label. A name is looked up by binary search in a constant sorted table, the code point found
 * becomes a one-character string, and that string is drawn as ordinary text in the icon font.
 * Icons keep the string and a colour in an icon engine, which draws the glyph again for whatever
 * size and mode is asked for. Zero from the lookup becomes an empty string, and the engine draws
 * nothing for it. The font is registered before it is named, on every path that builds a font or
 * an icon.
 */
#include "widgets/theme/material_icons.h"

#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <iterator>

#include "widgets/theme/theme.h"

namespace {
// One row of the lookup table. No row has the code point 0, which leaves 0 free to mean "not
// found".
struct IconEntry {
    // Compared byte by byte: an underscore sorts after digits and before lower-case letters, and a
    // name sorts before longer ones that begin with it ("print", "print_disabled",
    // "priority_high"). A row out of this order can make the search miss names that are in the
    // table.
    const char* name;
    char32_t codepoint;
};
// Sorted by name (binary search). The font the program carries holds exactly these code points:
// cut it again (tools/icon_font/subset.sh) after adding one.
const IconEntry kIcons[] = {
    {"account_balance", 0xe84f},
    {"account_balance_wallet", 0xe850},
    {"account_box", 0xe851},
    {"account_circle", 0xe853},
    {"account_tree", 0xe97a},
    {"add", 0xe145},
    {"add_box", 0xe146},
    {"add_circle", 0xe147},
    {"add_circle_outline", 0xe148},
    {"add_shopping_cart", 0xe854},
    {"alarm", 0xe855},
    {"analytics", 0xef3e},
    {"apartment", 0xea40},
    {"apps", 0xe5c3},
    {"arrow_back", 0xe5c4},
    {"arrow_back_ios", 0xe5e0},
    {"arrow_downward", 0xe5db},
    {"arrow_drop_down", 0xe5c5},
    {"arrow_drop_up", 0xe5c7},
    {"arrow_forward", 0xe5c8},
    {"arrow_forward_ios", 0xe5e1},
    {"arrow_upward", 0xe5d8},
    {"assessment", 0xe85c},
    {"assignment", 0xe85d},
    {"assignment_return", 0xe860},
    {"attach_money", 0xe227},
    {"auto_awesome", 0xe65f},
    {"badge", 0xea67},
    {"balance", 0xeaf6},
    {"bar_chart", 0xe26b},
    {"block", 0xe14b},
    {"bookmark", 0xe866},
    {"branding_watermark", 0xe06b},
    {"business", 0xe0af},
    {"business_center", 0xeb3f},
    {"cached", 0xe86a},
    {"calculate", 0xea5f},
    {"calendar_month", 0xebcc},
    {"calendar_today", 0xe935},
    {"call", 0xe0b0},
    {"cancel", 0xe5c9},
    {"category", 0xe574},
    {"chat", 0xe0b7},
    {"check", 0xe5ca},
    {"check_box", 0xe834},
    {"check_box_outline_blank", 0xe835},
    {"check_circle", 0xe86c},
    {"check_circle_outline", 0xe92d},
    {"chevron_left", 0xe5cb},
    {"chevron_right", 0xe5cc},
    {"clear", 0xe14c},
    {"close", 0xe5cd},
    {"cloud_download", 0xe2c0},
    {"cloud_upload", 0xe2c3},
    {"compare_arrows", 0xe915},
    {"content_copy", 0xe14d},
    {"copy_all", 0xe2ec},
    {"credit_card", 0xe870},
    {"currency_exchange", 0xeb70},
    {"dashboard", 0xe871},
    {"date_range", 0xe916},
    {"delete", 0xe872},
    {"delete_forever", 0xe92b},
    {"delete_outline", 0xe92e},
    {"description", 0xe873},
    {"diamond", 0xead5},
    {"done", 0xe876},
    {"done_all", 0xe877},
    {"download", 0xf090},
    {"drafts", 0xe151},
    {"drag_indicator", 0xe945},
    {"edit", 0xe3c9},
    {"edit_note", 0xe745},
    {"email", 0xe0be},
    {"error", 0xe000},
    {"error_outline", 0xe001},
    {"event", 0xe878},
    {"exit_to_app", 0xe879},
    {"expand_less", 0xe5ce},
    {"expand_more", 0xe5cf},
    {"face", 0xe87c},
    {"file_copy", 0xe173},
    {"file_download", 0xe2c4},
    {"file_upload", 0xe2c6},
    {"filter_alt", 0xef4f},
    {"filter_list", 0xe152},
    {"fingerprint", 0xe90d},
    {"first_page", 0xe5dc},
    {"flag", 0xe153},
    {"folder", 0xe2c7},
    {"format_list_bulleted", 0xe241},
    {"gavel", 0xe90e},
    {"grid_view", 0xe9b0},
    {"group", 0xe7ef},
    {"help", 0xe887},
    {"help_outline", 0xe8fd},
    {"history", 0xe889},
    {"home", 0xe88a},
    {"hourglass_empty", 0xe88b},
    {"image", 0xe3f4},
    {"inbox", 0xe156},
    {"info", 0xe88e},
    {"info_outline", 0xe88f},
    {"insert_drive_file", 0xe24d},
    {"inventory", 0xe179},
    {"inventory_2", 0xe1a1},
    {"keyboard_arrow_down", 0xe313},
    {"keyboard_arrow_left", 0xe314},
    {"keyboard_arrow_right", 0xe315},
    {"keyboard_arrow_up", 0xe316},
    {"keyboard_return", 0xe31b},
    {"label", 0xe892},
    {"language", 0xe894},
    {"last_page", 0xe5dd},
    {"link", 0xe157},
    {"list", 0xe896},
    {"list_alt", 0xe0ee},
    {"local_atm", 0xe53e},
    {"local_offer", 0xe54e},
    {"local_shipping", 0xe558},
    {"location_city", 0xe7f1},
    {"location_on", 0xe0c8},
    {"lock", 0xe897},
    {"lock_clock", 0xef57},
    {"lock_open", 0xe898},
    {"lock_outline", 0xe899},
    {"login", 0xea77},
    {"logout", 0xe9ba},
    {"mail", 0xe158},
    {"menu", 0xe5d2},
    {"menu_book", 0xea19},
    {"money", 0xe57d},
    {"more_horiz", 0xe5d3},
    {"more_vert", 0xe5d4},
    {"move_to_inbox", 0xe168},
    {"navigate_before", 0xe408},
    {"navigate_next", 0xe409},
    {"note_add", 0xe89c},
    {"notifications", 0xe7f4},
    {"open_in_browser", 0xe89d},
    {"open_in_new", 0xe89e},
    {"paid", 0xf041},
    {"payment", 0xe8a1},
    {"payments", 0xef63},
    {"pending", 0xef64},
    {"people", 0xe7fb},
    {"percent", 0xeb58},
    {"person", 0xe7fd},
    {"person_add", 0xe7fe},
    {"person_outline", 0xe7ff},
    {"phone", 0xe0cd},
    {"picture_as_pdf", 0xe415},
    {"point_of_sale", 0xf17e},
    {"post_add", 0xea20},
    {"price_change", 0xf04a},
    {"print", 0xe8ad},
    {"print_disabled", 0xe9cf},
    {"priority_high", 0xe645},
    {"qr_code", 0xef6b},
    {"qr_code_scanner", 0xf206},
    {"query_stats", 0xe4fc},
    {"receipt", 0xe8b0},
    {"receipt_long", 0xef6e},
    {"redo", 0xe15a},
    {"refresh", 0xe5d5},
    {"remove", 0xe15b},
    {"remove_circle", 0xe15c},
    {"remove_circle_outline", 0xe15d},
    {"reorder", 0xe8fe},
    {"replay", 0xe042},
    {"request_quote", 0xf1b6},
    {"restore", 0xe8b3},
    {"rule", 0xf1c2},
    {"save", 0xe161},
    {"scale", 0xeb5f},
    {"science", 0xea4b},
    {"search", 0xe8b6},
    {"send", 0xe163},
    {"settings", 0xe8b8},
    {"share", 0xe80d},
    {"shopping_bag", 0xf1cc},
    {"shopping_cart", 0xe8cc},
    {"show_chart", 0xe6e1},
    {"sort", 0xe164},
    {"store", 0xe8d1},
    {"storefront", 0xea12},
    {"summarize", 0xf071},
    {"swap_horiz", 0xe8d4},
    {"swap_vert", 0xe8d5},
    {"sync", 0xe627},
    {"table_chart", 0xe265},
    {"table_rows", 0xf101},
    {"tag", 0xe9ef},
    {"task_alt", 0xe2e6},
    {"timeline", 0xe922},
    {"today", 0xe8df},
    {"toggle_off", 0xe9f5},
    {"toggle_on", 0xe9f6},
    {"translate", 0xe8e2},
    {"trending_down", 0xe8e3},
    {"trending_up", 0xe8e5},
    {"tune", 0xe429},
    {"undo", 0xe166},
    {"update", 0xe923},
    {"upload", 0xf09b},
    {"verified", 0xef76},
    {"verified_user", 0xe8e8},
    {"view_column", 0xe8ec},
    {"view_list", 0xe8ef},
    {"visibility", 0xe8f4},
    {"visibility_off", 0xe8f5},
    {"wallet", 0xf8ff},
    {"warning", 0xe002},
    {"warning_amber", 0xf083},
    {"widgets", 0xe1bd},
    {"work", 0xe8f9}
};

// Draws the glyph as text at the size asked for, so no bitmap is scaled. It holds only the glyph
// and the colour as given, and resolves an unset colour when it paints.
class GlyphIconEngine : public QIconEngine {
public:
    GlyphIconEngine(QString glyph, QColor color) : _glyph(std::move(glyph)), _color(std::move(color)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // An unknown name arrives here as an empty glyph; the painter is left untouched.
        if (_glyph.isEmpty()) return;
        // An invalid colour means the theme's text colour, read at each paint and not when the
        // icon was made.
        QColor color = _color.isValid() ? _color : AppColors::text;
        // Disabled wins over a colour given explicitly. The other modes look alike, and the on/off
        // state makes no difference.
        if (mode == QIcon::Disabled) color = AppColors::border;
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        // The shorter side sets the size, so that the glyph fits both ways: a 32 x 20 rectangle
        // gives a 20 px glyph centred in it.
        painter->setFont(MaterialIcons::font(std::min(rect.width(), rect.height())));
        painter->setPen(color);
        painter->drawText(rect, Qt::AlignCenter, _glyph);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        // A new pixmap's pixels are undefined until filled; transparency lets the background show
        // around the glyph.
        pm.fill(Qt::transparent);
        QPainter painter(&pm);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    // Passes on the colour as it was given, so a copy with no colour of its own still follows the
    // theme's text colour.
    QIconEngine* clone() const override { return new GlyphIconEngine(_glyph, _color); }

private:
    QString _glyph;
    QColor _color;
};
}  // namespace

char32_t MaterialIcons::codepoint(const QString& name) {
    const QByteArray key = name.toLatin1();
    // Finds the first row not less than the key, which need not be the key itself: "printer" lands
    // on "priority_high".
    auto it = std::lower_bound(std::begin(kIcons), std::end(kIcons), key,
                               [](const IconEntry& e, const QByteArray& k) { return qstrcmp(e.name, k.constData()) < 0; });
    // The end is tested first because a key after the last row, such as "zoom", leaves no row to
    // read. An empty name lands on the first row, differs from it and gives 0.
    if (it == std::end(kIcons) || qstrcmp(it->name, key.constData()) != 0) return 0;
    return it->codepoint;
}

QStringList MaterialIcons::names() {
    QStringList all;
    all.reserve(std::size(kIcons));
    // The list comes out in the table's sorted order.
    for (const IconEntry& entry : kIcons) all << QString::fromLatin1(entry.name);
    return all;
}

QString MaterialIcons::glyph(const QString& name) {
    const char32_t cp = codepoint(name);
    // Without this test the result would be a string holding one null character, which is not
    // empty and would pass the engine's check for nothing to draw.
    if (cp == 0) return {};
    return QString::fromUcs4(&cp, 1);
}

QFont MaterialIcons::font(int pixelSize) {
    // Runs for every font built, hence at each paint of a glyph, so registering must stay cheap
    // and harmless when repeated.
    Theme::registerIconFont();
    QFont f(kFontFamily);
    // Qt refuses a pixel size of zero or less, which a collapsed rectangle would otherwise pass
    // on.
    f.setPixelSize(std::max(1, pixelSize));
    // Keeps Qt from taking a glyph that this font lacks out of some other font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QIcon MaterialIcons::icon(const QString& name, const QColor& color) {
    Theme::registerIconFont();
    // The icon takes ownership of the engine. For an unknown name it still has an engine, so
    // isNull() is false although nothing is drawn.
    return QIcon(new GlyphIconEngine(glyph(name), color));
}

QPixmap MaterialIcons::pixmap(const QString& name, int pixelSize, const QColor& color) {
    return icon(name, color).pixmap(pixelSize, pixelSize);
}

QLabel* MaterialIcons::label(const QString& name, int pixelSize, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(glyph(name), parent);
    label->setFont(font(pixelSize));
    QPalette palette = label->palette();
    // The colour is settled here, once: unlike an icon without a colour, a label already made
    // keeps its colour if the theme's text colour changes later.
    palette.setColor(QPalette::WindowText, color.isValid() ? color : AppColors::text);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignCenter);
    // Leaves 2 px on each side of the glyph's nominal size: a 24 px glyph gets a 28 x 28 label,
    // which layouts cannot stretch.
    label->setFixedSize(pixelSize + 4, pixelSize + 4);
    return label;
}
