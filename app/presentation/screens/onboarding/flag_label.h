#pragma once
// A language card's flag. The flag is given as its emoji text ("🇸🇦", "🇬🇧") and painted by us,
// so it shows as a flag whether or not the system has a colour emoji font (Windows shows the two
// letters instead). A flag we cannot paint falls back to the text.
#include <QLabel>

class QPainter;

class FlagLabel : public QLabel {
    Q_OBJECT
public:
    explicit FlagLabel(const QString& flag, QWidget* parent = nullptr);

    // Whether the flag of this text is one we paint.
    static bool canPaint(const QString& flag);
    // Paints the flag into box (kept at 3:2 and centred); false when the flag is not one we paint.
    static bool paintFlag(QPainter& painter, const QRectF& box, const QString& flag);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
