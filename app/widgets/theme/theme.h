#pragma once
// The one look of the application: the font family "Ara" (registered from the embedded fonts),
// the colours, the palette with white page backgrounds, and the card and button styles. Every
// widget takes its font and colours from here; nothing else defines a colour of its own.
#include <QColor>
#include <QPixmap>
#include <QFont>
#include <QString>

class QWidget;

namespace AppColors {
inline const QColor primary{0x1B, 0x4D, 0x6E};      // deep blue: app bars, filled buttons, focus outline
inline const QColor primaryDark{0x12, 0x37, 0x50};
inline const QColor accent{0xC9, 0xA2, 0x27};       // gold
inline const QColor page{0xFF, 0xFF, 0xFF};         // every page background
inline const QColor surface{0xFF, 0xFF, 0xFF};      // cards
inline const QColor surfaceMuted{0xF5, 0xF6, 0xF8}; // faint fills (tiles, headers)
inline const QColor border{0xBD, 0xBD, 0xBD};       // grey outline of unfocused fields
inline const QColor divider{0xE3, 0xE5, 0xE8};
inline const QColor text{0x21, 0x21, 0x21};
inline const QColor textMuted{0x75, 0x75, 0x75};
inline const QColor danger{0xD3, 0x2F, 0x2F};       // confirm of destructive dialogs, error toasts
inline const QColor success{0x2E, 0x7D, 0x32};
inline const QColor warning{0xED, 0x6C, 0x02};
inline const QColor info{0x02, 0x77, 0xBD};
inline const QColor purple{0x6A, 0x1B, 0x9A};      // print actions
inline const QColor slate{0x37, 0x47, 0x4F};       // dark slate: the main number series
inline const QColor neutral{0x75, 0x75, 0x75};      // cancel buttons
inline const QColor shimmerBase{0xE0, 0xE0, 0xE0};
inline const QColor shimmerHighlight{0xF5, 0xF5, 0xF5};
}  // namespace AppColors

class Theme {
public:
    static inline const QString kFontFamily = QStringLiteral("Ara");
    static constexpr qreal kBaseFontPointSize = 10.5;

    // Registers the text fonts and applies the palette, the application font, the style sheet, the
    // one placement of a button's icon and text (widgets/theme/button_content.h) and the one focus
    // ring (widgets/theme/focus_ring.h).
    // Call once after the QApplication exists; later calls do nothing.
    static void install();
    // Registers the embedded text fonts and makes the family "Ara" resolve to them (Arabic and
    // Latin). Safe to call repeatedly. False when a font failed to load.
    static bool registerTextFonts();
    // Registers the icon font; MaterialIcons calls it at the first icon, so start-up does not.
    static bool registerIconFont();
    // Both of the above (the PDF conversion and the gallery). False when a font failed to load.
    static bool registerFonts();

    // The font "Ara" at a point size (the base size when <= 0), optionally bold.
    static QFont font(qreal pointSize = 0, bool bold = false);

    // Button and card roles of the style sheet: "filled", "text", "outlined", "danger-text",
    // "neutral-text" for buttons; "card" for frames.
    static void setRole(QWidget* widget, const char* role);
    // Paints the widget's background in one colour (pages, sheets, drawers).
    static void fillBackground(QWidget* widget, const QColor& color);

    static QString styleSheet();
    // The tint of selected cells: the primary colour at 16 %.
    static QColor selectionTint();
};
