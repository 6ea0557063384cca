#include "widgets/drawer/scaffold.h"

#include <QVBoxLayout>

#include "widgets/drawer/slide_overlay.h"

Scaffold::Scaffold(ScaffoldKeyPtr key, QWidget* parent)
    : QWidget(parent), _key(key ? std::move(key) : std::make_shared<ScaffoldKey>()), _layout(new QVBoxLayout(this)) {
    _key->_scaffold = this;
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
}

void Scaffold::setBody(QWidget* body) {
    if (_body) _body->deleteLater();
    _body = body;
    _layout->addWidget(body);
}

void Scaffold::whenMayLeave(std::function<void()> leave) {
    if (_leaveGuard) _leaveGuard(std::move(leave));
    else leave();
}

void Scaffold::openDrawer() {
    if (!_drawerBuilder || isDrawerOpen()) return;
    QWidget* panel = _drawerBuilder(_key);
    if (!panel) return;
    auto* overlay = new SlideOverlay(this, panel, SlideOverlay::Edge::Leading);
    _drawerOverlay = overlay;
    connect(overlay, &SlideOverlay::dismissed, this, [this] { emit drawerClosed(); });
    overlay->open();
    emit drawerOpened();
}

void Scaffold::closeDrawer() {
    if (_drawerOverlay) _drawerOverlay->dismiss();
}

bool Scaffold::isDrawerOpen() const { return _drawerOverlay && !_drawerOverlay->isClosing(); }

QWidget* Scaffold::drawer() const { return isDrawerOpen() ? _drawerOverlay->panel() : nullptr; }
