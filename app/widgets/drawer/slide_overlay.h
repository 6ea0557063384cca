#pragma once
// A modal layer over a page: a dimmed backdrop and one panel that slides in from the leading edge
// (side drawer) or from the bottom (bottom sheet), one of the window's overlay layers (Tab stays in
// it, the page's shortcuts wait). A click on the backdrop or Escape dismisses it.
// The layer deletes itself, with its panel, once it has slid out.
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class SlideOverlay : public QWidget {
    Q_OBJECT
public:
    enum class Edge { Leading, Bottom };

    // Takes ownership of panel and covers host until dismissed.
    SlideOverlay(QWidget* host, QWidget* panel, Edge edge);

    QWidget* panel() const { return _panel; }
    bool isClosing() const { return _closing; }
    void open();
    // Slides the panel out, then deletes the layer; emits dismissed() once.
    void dismiss();

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QPointer<QWidget> _host;
    QWidget* _panel;
    Edge _edge;
    QVariantAnimation _slide;
    qreal _progress = 0;
    bool _closing = false;
};
