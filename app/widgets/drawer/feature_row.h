#pragma once
// The tappable row of a feature, shared by the home page and the drawer: an icon tile tinted in
// the feature's colour, the title (above the description when there is one), and a chevron.
// The tints and icons live in one table so that a feature looks the same everywhere.
#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QHash>
#include <QString>
#include <memory>

struct FeatureStyle {
    QString icon;
    QColor tint;
};

namespace features {
// The icon and tint of a feature by its route name ("/sales-screen"); a neutral style otherwise.
FeatureStyle styleFor(const QString& route);
}  // namespace features

class FeatureRow : public QAbstractButton {
    Q_OBJECT
public:
    FeatureRow(const QString& icon, const QColor& tint, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setDescription(const QString& description);
    void setTitleColor(const QColor& color) { _titleColor = color; update(); }
    void setChevron(bool shown);
    QString title() const { return text(); }
    QString description() const { return _description; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // Where the row's title begins, from the leading edge: dividers start there.
    static int textIndent();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The width the title and the description wrap to in a row of a width: each wraps rather
    // than losing its end.
    int textWidth(int rowWidth) const;
    // The height of the title and the description, the one above the other, wrapped to a width.
    int textHeight(int textWidth) const;
    // Forgets what was measured: the texts, the font, the direction or the chevron changed.
    void forgetMeasures();

    QString _icon;
    QColor _tint;
    QColor _titleColor;
    QString _description;
    bool _chevron = true;
    bool _hover = false;
    // What was measured, until the texts, the font, the direction or the chevron change: a layout
    // asks for the same few widths again and again, and each measure shapes both texts.
    // The heights by row width, as heightForWidth gave them.
    mutable QHash<int, int> _heights;
    class Paragraph;
    // Both texts laid out unwrapped, as they paint at any text width with room for each on its one
    // line (made on the first measure).
    struct OneLine;
    const OneLine& oneLine() const;
    mutable std::shared_ptr<const OneLine> _oneLine;
};

// A white card holding rows in a column with an IndentedDivider between neighbours.
QFrame* groupCard(const QList<QWidget*>& rows, QWidget* parent = nullptr);

// A hairline that begins under the row titles, between neighbouring rows of a card.
class IndentedDivider : public QFrame {
    Q_OBJECT
public:
    explicit IndentedDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
