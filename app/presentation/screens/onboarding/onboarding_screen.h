#pragma once
// Four slides about the application; finishing or skipping them marks onboarding complete and
// opens the login screen.
#include <QList>
#include <QVariantAnimation>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;

// The pages side by side, one shown at a time; moved by dragging or by animateToPage().
class SlidePager : public QWidget {
    Q_OBJECT
public:
    explicit SlidePager(QWidget* parent = nullptr);
    void addPage(QWidget* page);
    int count() const { return int(_pages.size()); }
    int currentPage() const { return _page; }
    void animateToPage(int index, int durationMs, QEasingCurve::Type curve);

signals:
    void pageChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void place();
    void settle(int index);

    QList<QWidget*> _pages;
    int _page = 0;
    qreal _offset = 0;  // in pages
    QVariantAnimation _move;
    bool _dragging = false;
    qreal _dragStartX = 0;
    qreal _dragStartOffset = 0;
};

// The indicators of the slides: the current one a longer, stronger bar; changes animate over 250 ms.
class PageIndicator : public QWidget {
    Q_OBJECT
public:
    PageIndicator(int count, QWidget* parent = nullptr);
    void setCurrent(int index);
    int current() const { return _current; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _count;
    int _current = 0;
    qreal _position = 0;
    QVariantAnimation _change;
};

class OnboardingScreen : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingScreen(QWidget* parent = nullptr);
    int currentPage() const { return _currentPage; }

private:
    struct SlideData {
        QString icon;
        QColor accent;
        QString titleKey;
        QString descriptionKey;
    };
    QWidget* buildSlide(const SlideData& slide);
    bool isLastPage() const;
    void nextPage();
    void previousPage();
    void skip();
    void completeOnboarding();
    void onPageChanged(int index);
    void refresh();
    void retranslate();

    QList<SlideData> _slides;
    QList<QPair<QLabel*, QLabel*>> _slideTexts;
    int _currentPage = 0;
    QVariantAnimation _fadeController;
    QGraphicsOpacityEffect* _fade;
    QPushButton* _skip;
    QGraphicsOpacityEffect* _skipOpacity;
    QVariantAnimation _skipFade;
    SlidePager* _pager;
    PageIndicator* _indicator;
    QPushButton* _next;
};
