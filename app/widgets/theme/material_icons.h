#pragma once
// Icons of the Material Design icon font, looked up by their name ("print", "refresh").
// The names known here are a table copied from the font's code-point list; an unknown name
// gives an empty icon and a null code point.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

class MaterialIcons {
public:
    static inline const QString kFontFamily = QStringLiteral("Nuvarel Icons");

    // The code point of a name, or 0 when the name is unknown.
    static char32_t codepoint(const QString& name);
    // Every name known here.
    static QStringList names();
    // The glyph of a name as text (empty when unknown), to be drawn in font(...).
    static QString glyph(const QString& name);
    // The icon font at a pixel size.
    static QFont font(int pixelSize);
    // An icon that paints the glyph in the colour given at any size (greyed when disabled).
    static QIcon icon(const QString& name, const QColor& color = QColor());
    static QPixmap pixmap(const QString& name, int pixelSize, const QColor& color);
    // A label showing the glyph at a pixel size and colour.
    static QLabel* label(const QString& name, int pixelSize, const QColor& color, QWidget* parent = nullptr);
};
