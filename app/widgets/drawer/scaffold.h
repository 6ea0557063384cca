#pragma once
// The frame of a page that has a side drawer. Its key lets the page's children (the menu button,
// the drawer itself) find the frame while it exists: the drawer closes itself through it and opens
// the branch chooser over the frame's page.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class SlideOverlay;
class QVBoxLayout;
class Scaffold;

class ScaffoldKey {
public:
    // The frame this key was given to, or nullptr once it is gone.
    Scaffold* currentState() const { return _scaffold.data(); }

private:
    friend class Scaffold;
    QPointer<Scaffold> _scaffold;
};
using ScaffoldKeyPtr = std::shared_ptr<ScaffoldKey>;

class Scaffold : public QWidget {
    Q_OBJECT
public:
    using DrawerBuilder = std::function<QWidget*(const ScaffoldKeyPtr&)>;
    // Asked before the page is left through its frame (a drawer row): calls leave when the page may go.
    using LeaveGuard = std::function<void(std::function<void()> leave)>;

    explicit Scaffold(ScaffoldKeyPtr key, QWidget* parent = nullptr);

    const ScaffoldKeyPtr& key() const { return _key; }
    void setBody(QWidget* body);
    // The drawer is built each time it opens and destroyed when it closes.
    void setDrawerBuilder(DrawerBuilder builder) { _drawerBuilder = std::move(builder); }

    // A page holding typed edits asks before they go (none: the page may always be left).
    void setLeaveGuard(LeaveGuard guard) { _leaveGuard = std::move(guard); }
    // Runs leave at once, or once the page's guard agrees.
    void whenMayLeave(std::function<void()> leave);

    void openDrawer();
    void closeDrawer();
    bool isDrawerOpen() const;
    // The open drawer's panel, or nullptr.
    QWidget* drawer() const;

signals:
    void drawerOpened();
    void drawerClosed();

private:
    ScaffoldKeyPtr _key;
    QVBoxLayout* _layout;
    QPointer<QWidget> _body;
    DrawerBuilder _drawerBuilder;
    LeaveGuard _leaveGuard;
    QPointer<SlideOverlay> _drawerOverlay;
};
