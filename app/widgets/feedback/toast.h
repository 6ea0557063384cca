#pragma once
// A toast: a short coloured message that floats over the window for a moment and goes away by
// itself, in the font "Ara". One at a time per window: a new toast replaces the one showing.
#include <QWidget>

enum class ToastKind { Info, Success, Warning, Error };
enum class ToastPosition { Top, Center, Bottom };

class Toast : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultDurationMs = 2500;

    // Shows text over the window of anchor; returns the toast (it deletes itself when it ends).
    static Toast* show(QWidget* anchor, const QString& text, ToastKind kind = ToastKind::Info,
                       ToastPosition position = ToastPosition::Bottom, int durationMs = kDefaultDurationMs);

    QString text() const { return _text; }
    ToastKind kind() const { return _kind; }
    static QColor colorOf(ToastKind kind);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Toast(QWidget* window, QString text, ToastKind kind, ToastPosition position);
    void place();

    QString _text;
    ToastKind _kind;
    ToastPosition _position;
};
