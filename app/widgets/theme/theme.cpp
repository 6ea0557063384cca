#include "widgets/theme/theme.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPalette>
#include <QResource>
#include <QStyle>
#include <QWidget>
#include <optional>

#include <fontconfig/fontconfig.h>

#include "widgets/theme/button_content.h"
#include "widgets/theme/focus_ring.h"

namespace {
QString rgb(const QColor& c) { return c.name(QColor::HexRgb); }

// Registers one embedded font straight from the resource bytes mapped with the library (no copy
// on the heap, only the pages the font engine reads become resident); the families it holds.
std::optional<QStringList> addEmbeddedFont(const QResource& resource) {
    const QByteArray bytes = resource.compressionAlgorithm() == QResource::NoCompression
                                 ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size())
                                 : resource.uncompressedData();
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    if (id < 0) return std::nullopt;
    return QFontDatabase::applicationFontFamilies(id);
}

// Tells the running font configuration that the Arabic face covers Latin too: a second entry for the
// system's file, the same in all but its languages. The font database then keeps one engine per size
// and weight for Arabic text and for the common script (digits, punctuation) alike, where it made two
// of the same face, each with its own copy of the shaping tables. No glyph moves: a letter the face
// lacks still comes from the next face of "Ara", as the font engine reads the face's own characters.
// Only a face read from a file can be entered so; false when fontconfig refused.
bool addLatinCoveringEntry(const QByteArray& file) {
    FcFontSet* set = FcConfigGetFonts(nullptr, FcSetApplication);
    if (!set) {
        // The application's set exists only once a file was added to it; adding a name that is no
        // file makes the empty set, as Qt's own font database does for its first application font.
        FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(":/non-existent"));
        set = FcConfigGetFonts(nullptr, FcSetApplication);
        if (!set) return false;
    }
    int count = 0;
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.constData()), 0, nullptr, &count);
    if (!pattern) return false;
    FcLangSet* languages = nullptr;
    FcLangSet* withLatin = FcPatternGetLangSet(pattern, FC_LANG, 0, &languages) == FcResultMatch ? FcLangSetCopy(languages) : FcLangSetCreate();
    FcLangSetAdd(withLatin, reinterpret_cast<const FcChar8*>("en"));
    FcPatternDel(pattern, FC_LANG);
    FcPatternAddLangSet(pattern, FC_LANG, withLatin);
    FcLangSetDestroy(withLatin);
    if (!FcFontSetAdd(set, pattern)) {
        FcPatternDestroy(pattern);
        return false;
    }
    return true;
}

// Registers an embedded font, or the system's file it was copied from at build time when that file
// is still there at the same size (the copy's size, known at build time): the font engine then maps
// the one file the system's own fonts use too (the same faces, which other text falls back to), and
// the embedded copy is never opened, so none of its pages become resident (even its length, stored
// ahead of its bytes, would bring in the pages around it). The families it holds; nothing when
// neither loads.
std::optional<QStringList> addFont(const QString& path, const char* systemFile, qint64 copiedSize, bool coversLatin = false) {
    const QFileInfo system(QString::fromUtf8(systemFile));
    if (system.isFile() && system.size() == copiedSize) {
        if (coversLatin) addLatinCoveringEntry(QByteArray(systemFile));
        const int id = QFontDatabase::addApplicationFont(system.filePath());
        if (id >= 0) return QFontDatabase::applicationFontFamilies(id);
    }
    QResource resource(path);
    if (!resource.isValid()) return std::nullopt;
    return addEmbeddedFont(resource);
}
}  // namespace

bool Theme::registerTextFonts() {
    static int loaded = -1;
    if (loaded >= 0) return loaded == 1;
    bool ok = true;
    QStringList arabic, latin;
    auto add = [&ok, &arabic](const QString& path, const char* systemFile, qint64 copiedSize, QStringList& families) {
        const auto added = addFont(path, systemFile, copiedSize, &families == &arabic);
        if (!added) {
            ok = false;
            return;
        }
        for (const QString& family : *added)
            if (!families.contains(family)) families << family;
    };
    add(QStringLiteral(":/assets/fonts/Ara-Regular.ttf"), NUVAREL_FONT_ARA_REGULAR, NUVAREL_FONT_ARA_REGULAR_SIZE, arabic);
    add(QStringLiteral(":/assets/fonts/Ara-Bold.ttf"), NUVAREL_FONT_ARA_BOLD, NUVAREL_FONT_ARA_BOLD_SIZE, arabic);
    add(QStringLiteral(":/assets/fonts/AraLatin-Regular.ttf"), NUVAREL_FONT_ARALATIN_REGULAR, NUVAREL_FONT_ARALATIN_REGULAR_SIZE, latin);
    add(QStringLiteral(":/assets/fonts/AraLatin-Bold.ttf"), NUVAREL_FONT_ARALATIN_BOLD, NUVAREL_FONT_ARALATIN_BOLD_SIZE, latin);
    // "Ara" is not a family of its own: it resolves to the Arabic face first, whose missing Latin
    // letters come from the Latin face.
    QFont::insertSubstitutions(kFontFamily, arabic + latin);
    loaded = ok ? 1 : 0;
    return ok;
}

// The icon font is the program's own cut of the full font (only the glyphs of the names it knows), so
// it is always the embedded copy: the full file, even where the system has it, is read nearly whole.
bool Theme::registerIconFont() {
    static const bool loaded = [] {
        const QResource resource(QStringLiteral(":/assets/fonts/MaterialIcons-Regular.ttf"));
        return resource.isValid() && addEmbeddedFont(resource).has_value();
    }();
    return loaded;
}

bool Theme::registerFonts() {
    const bool text = registerTextFonts();
    const bool icons = registerIconFont();
    return text && icons;
}

QFont Theme::font(qreal pointSize, bool bold) {
    QFont f(kFontFamily);
    f.setPointSizeF(pointSize > 0 ? pointSize : kBaseFontPointSize);
    if (bold) f.setWeight(QFont::Bold);
    return f;
}

void Theme::setRole(QWidget* widget, const char* role) {
    widget->setProperty("role", QString::fromLatin1(role));
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

QString Theme::styleSheet() {
    using namespace AppColors;
    return QStringLiteral(
               "QPushButton[role=\"filled\"] { background: %1; color: white; border: none; border-radius: 8px;"
               " padding: 8px 18px; min-height: 20px; }"
               "QPushButton[role=\"filled\"]:hover { background: %2; }"
               "QPushButton[role=\"filled\"]:disabled { background: %3; color: %4; }"
               "QPushButton[role=\"outlined\"], QToolButton[role=\"outlined\"] { background: white; color: %1;"
               " border: 1px solid %1; border-radius: 8px; padding: 7px 16px; }"
               "QToolButton[role=\"outlined\"]:hover { background: %7; }"
               "QPushButton[role=\"text\"], QPushButton[role=\"danger-text\"], QPushButton[role=\"neutral-text\"]"
               " { background: transparent; border: none; border-radius: 6px; padding: 6px 12px; }"
               "QPushButton[role=\"text\"] { color: %1; }"
               "QPushButton[role=\"danger-text\"] { color: %5; }"
               "QPushButton[role=\"neutral-text\"] { color: %6; }"
               "QPushButton[role=\"text\"]:hover, QPushButton[role=\"danger-text\"]:hover,"
               " QPushButton[role=\"neutral-text\"]:hover { background: %7; }"
               // The editor inside a form field paints nothing of its own: the field's box is white, or
               // muted while it is read-only, edge to edge.
               "FormLineEdit { background: transparent; border: none; }"
               "QFrame[role=\"card\"] { background: white; border: 1px solid %8; border-radius: 12px; }"
               // Drop-down fields look like the text fields: white, a grey outline, the focus outline.
               "QComboBox { background: white; color: %9; border: 1px solid %10; border-radius: 8px;"
               " padding: 6px 12px; }"
               "QComboBox:focus, QComboBox:on { border: 2px solid %1; padding: 5px 11px; }"
               // One that cannot be changed is muted, as a locked searchable dropdown is.
               "QComboBox:disabled { background: %7; color: %4; }"
               "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 28px;"
               " border: none; background: transparent; }"
               "QComboBox::down-arrow { image: url(:/assets/images/expand_more.svg); width: 20px; height: 20px; }"
               "QComboBox QAbstractItemView { background: white; color: %9; border: 1px solid %8; outline: none;"
               " selection-background-color: %7; selection-color: %1; padding: 4px; }"
               // Thin scroll bars without arrows: a rounded handle on a clear track.
               "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px 2px 2px 2px; border: none; }"
               "QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px 2px 2px 2px; border: none; }"
               "QScrollBar::handle { background: %10; border-radius: 3px; }"
               "QScrollBar::handle:vertical { min-height: 32px; }"
               "QScrollBar::handle:horizontal { min-width: 32px; }"
               "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %4; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
               // Ledger tables: light grid, a tinted selection, flat headings over a line; the box
               // around a table and its totals. Here once for every table: a sheet of each table's
               // own would be matched again for all its parts whenever it is placed in a page.
               "LedgerTableView { gridline-color: %3; selection-background-color: %11; selection-color: %9; }"
               "LedgerTableView QHeaderView::section { background: %7; color: %9; padding: 4px 8px; border: none;"
               " border-bottom: 1px solid %10; border-right: 1px solid %3; }"
               "LedgerTable { border: 1px solid %10; border-radius: 8px; background: %12; }")
        .arg(rgb(primary), rgb(primaryDark), rgb(divider), rgb(textMuted), rgb(danger), rgb(neutral),
             rgb(surfaceMuted), rgb(divider), rgb(text))
        .arg(rgb(border), selectionTint().name(QColor::HexArgb), rgb(surface));
}

QColor Theme::selectionTint() {
    QColor tint = AppColors::primary;
    tint.setAlphaF(0.16);
    return tint;
}

void Theme::fillBackground(QWidget* widget, const QColor& color) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

void Theme::install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The icon font waits for the first icon (MaterialIcons registers it).
    registerTextFonts();
    QApplication::setFont(font());
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, AppColors::page);
    palette.setColor(QPalette::Base, AppColors::page);
    palette.setColor(QPalette::AlternateBase, AppColors::surfaceMuted);
    palette.setColor(QPalette::WindowText, AppColors::text);
    palette.setColor(QPalette::Text, AppColors::text);
    palette.setColor(QPalette::ButtonText, AppColors::text);
    palette.setColor(QPalette::Button, AppColors::surfaceMuted);
    palette.setColor(QPalette::Highlight, AppColors::primary);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, AppColors::textMuted);
    QApplication::setPalette(palette);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->setStyleSheet(styleSheet());
        button_content::install(*app);
        focus_ring::install(*app);
    }
}
