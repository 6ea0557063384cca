#pragma once
// A toast: a short coloured message that floats over the window for a moment and goes away by
// itself, in the font "Ara". One at a time per window: a new toast replaces the one showing. It
// stands between the page's app bar and its bottom bar (widgets/frame/frame_edges.h), never over them.
#include <QWidget>

enum class ToastKind { Info, Success, Warning, Error };
enum class ToastPosition { Top, Center, Bottom };

class Toast : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultDurationMs = 2500;
    // The look every message shares (toasts and snack bars): the widest a message gets and its font.
    static constexpr int kMaxWidth = 640;
    static QFont messageFont();

    // Shows text over the window of anchor; returns the toast (it deletes itself when it ends).
    static Toast* show(QWidget* anchor, const QString& text, ToastKind kind = ToastKind::Info,
                       ToastPosition position = ToastPosition::Bottom, int durationMs = kDefaultDurationMs);

    // The long message at the top of the page (a check before an action failed, a link copied).
    static constexpr int kLongDurationMs = 3500;
    static Toast* showLongTop(QWidget* anchor, const QString& text, ToastKind kind = ToastKind::Info);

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
