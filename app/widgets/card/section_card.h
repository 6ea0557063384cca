#pragma once
// A collapsible section of a form: a heading (icon tile, title, optional trailing widget, chevron)
// and a body. The caller owns the expanded flag: a tap on the heading or the chevron calls onToggle
// and nothing changes until the caller calls setExpanded with its new flag. A body that grows (a
// table) takes all the height the card is given; any other stays at the top, the room under it.
#include <QFrame>
#include <QList>
#include <functional>

class QLabel;
class QSpacerItem;
class QToolButton;
class QVBoxLayout;
class QVariantAnimation;

class SectionCard : public QFrame {
    Q_OBJECT
public:
    SectionCard(const QString& title, const QString& icon, const QColor& color, bool expanded,
                std::function<void()> onToggle, const QList<QWidget*>& children = {}, QWidget* trailing = nullptr,
                QWidget* parent = nullptr);

    bool isExpanded() const { return _expanded; }
    // Shows or hides the body (animated); the chevron turns to match.
    void setExpanded(bool expanded);
    void setTitle(const QString& title);
    QString title() const;
    // Adds a child at the end of the body.
    void addChild(QWidget* child);
    QWidget* body() const { return _body; }
    QWidget* heading() const { return _heading; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void toggle();
    void elideTitle();
    void animateBody(bool expanded);
    void fitHeight();
    void fitRoom();

    bool _expanded;
    QString _fullTitle;
    std::function<void()> _onToggle;
    QWidget* _heading = nullptr;
    QLabel* _title = nullptr;
    QToolButton* _chevron = nullptr;
    QWidget* _body = nullptr;
    QVBoxLayout* _bodyLayout = nullptr;
    QSpacerItem* _room = nullptr;  // under the body: the height a body that does not grow leaves
    bool _bodyGrows = false;
    QVariantAnimation* _bodyAnimation = nullptr;
    QVariantAnimation* _chevronAnimation = nullptr;
    qreal _chevronAngle = 0;
};
