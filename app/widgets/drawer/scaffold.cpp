/*
 * Hosts one page body, opens a drawer over it and guards the ways out of it. A baseline snapshot
 * taken when a form opens can tell typed edits from untouched text, and the page reports its edits
 * through a callback. A request to leave either runs at once or waits for the answer to a dialog.
 * The drawer is built on demand and tracked by a guarded pointer that clears itself when the
 * overlay is deleted.
 */
#include "widgets/drawer/scaffold.h"

#include <QVBoxLayout>

#include "platform/continuation.h"
#include "platform/navigator.h"
#include "widgets/dialog/custom_confirmation_dialog.h"
#include "widgets/drawer/slide_overlay.h"
#include "widgets/frame/landing.h"

void EditBaseline::start() { _start = _snapshot ? _snapshot() : QByteArray(); }

// False before start() and after stop(), when there is no start to compare with.
bool EditBaseline::edited() const { return _start && _snapshot && _snapshot() != *_start; }

QByteArray EditBaseline::snapshotOf(const QStringList& texts) {
    QByteArray bytes;
    for (const QString& text : texts) {
        const QByteArray utf8 = text.toUtf8();
        // The length counts UTF-8 bytes, not characters. {"ab", "c"} gives "2:ab1:c" while {"a",
        // "bc"} gives "1:a2:bc"; plain joining would make both "abc".
        bytes += QByteArray::number(utf8.size());
        bytes += ':';
        bytes += utf8;
    }
    return bytes;
}

Scaffold::Scaffold(ScaffoldKeyPtr key, QWidget* parent)
    : QWidget(parent), _key(key ? std::move(key) : std::make_shared<ScaffoldKey>()), _layout(new QVBoxLayout(this)) {
    _key->_scaffold = this;
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    // The keyboard lands on the page's first place, and stays useful after an action.
    landing::follow(this);
}

void Scaffold::setBody(QWidget* body) {
    if (_body) _body->deleteLater();
    _body = body;
    _layout->addWidget(body);
}

bool Scaffold::hasTypedEdits(Leaving leaving) const {
    if (hasTypedEdits()) return true;
    if (leaving == Leaving::Page) return false;
    if (Navigator* navigator = Navigator::instance())
        for (QWidget* screen : navigator->screens())
            if (auto* page = qobject_cast<Scaffold*>(screen); page && page != this && page->hasTypedEdits()) return true;
    return false;
}

void Scaffold::whenMayLeave(std::function<void()> leave, std::function<void()> stay, Leaving leaving) {
    if (_askingToLeave) return;
    if (!hasTypedEdits(leaving)) {
        if (leave) leave();
        return;
    }
    _askingToLeave = true;
    thenWhileAlive(this, CustomConfirmationDialog::askDiscardEdits(this),
                   [this, leave = std::move(leave), stay = std::move(stay)](bool yes) {
                       // Cleared before either callback runs, so that a callback can itself begin
                       // another way of leaving.
                       _askingToLeave = false;
                       // Leaving may take the page away: nothing of it is touched after.
                       if (yes) {
                           if (leave) leave();
                       } else if (stay) {
                           stay();
                       }
                   });
}

Scaffold* Scaffold::of(const QWidget* widget) {
    for (QWidget* w = const_cast<QWidget*>(widget); w; w = w->parentWidget())
        if (auto* scaffold = qobject_cast<Scaffold*>(w)) return scaffold;
    return nullptr;
}

void Scaffold::openDrawer() {
    if (!_drawerBuilder || isDrawerOpen()) return;
    QWidget* panel = _drawerBuilder(_key);
    if (!panel) return;
    auto* overlay = new SlideOverlay(this, panel, SlideOverlay::Edge::Leading);
    _drawerOverlay = overlay;
    // This fires when the slide out begins, not when it ends. isDrawerOpen() is already false by
    // then, so a new drawer may open while the old one is still moving.
    connect(overlay, &SlideOverlay::dismissed, this, [this] { emit drawerClosed(); });
    overlay->open();
    emit drawerOpened();
}

void Scaffold::closeDrawer() {
    if (_drawerOverlay) _drawerOverlay->dismiss();
}

bool Scaffold::isDrawerOpen() const { return _drawerOverlay && !_drawerOverlay->isClosing(); }

QWidget* Scaffold::drawer() const { return isDrawerOpen() ? _drawerOverlay->panel() : nullptr; }
