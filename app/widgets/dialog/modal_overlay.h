#pragma once
// A modal layer over the whole window of a widget (one of the window's overlay layers): it dims the
// screen, centres a panel, keeps clicks and Tab inside, and closes with no answer on a click outside
// the panel or on Escape; the focus then goes back to where it was.
// Opening it never blocks: the caller gets the answer through finished(), so the screen's
// network work goes on while it shows.
#include <QPointer>
#include <QVariant>
#include <QWidget>

class QVBoxLayout;

class ModalOverlay : public QWidget {
    Q_OBJECT
public:
    // Covers the window of anchor; the overlay deletes itself once it has finished.
    explicit ModalOverlay(QWidget* anchor, int maxPanelWidth = 420);

    QWidget* panel() const { return _panel; }
    QVBoxLayout* panelLayout() const { return _panelLayout; }
    bool barrierDismissible() const { return _barrierDismissible; }
    void setBarrierDismissible(bool dismissible) { _barrierDismissible = dismissible; }

    // Shows the overlay and moves focus into the panel.
    void open();
    // Closes with an answer (an invalid QVariant means dismissed without one). Only the first call counts.
    void finish(const QVariant& result = {});
    bool isFinished() const { return _finished; }

signals:
    void finished(const QVariant& result);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void place();
    QWidget* _panel;
    QVBoxLayout* _panelLayout;
    int _maxPanelWidth;
    bool _barrierDismissible = true;
    bool _finished = false;
    bool _pressedOutside = false;
};
