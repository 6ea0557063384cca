#include "widgets/form/focus_node.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>

#include "platform/navigator.h"
#include "widgets/dialog/overlay_layers.h"
#include "widgets/frame/landing.h"

void FocusNode::requestFocus() {
    if (_widget) _widget->setFocus(Qt::OtherFocusReason);
}

void FocusNode::unfocus() {
    if (_widget && _widget->hasFocus()) _widget->clearFocus();
}

void FocusNode::setSkipTraversal(bool skip) {
    _skipTraversal = skip;
    applyPolicy();
}

void FocusNode::applyPolicy() {
    if (!_widget) return;
    // A click still focuses a skipped field; only Tab-like moves pass it over.
    _widget->setFocusPolicy(_skipTraversal ? Qt::ClickFocus : Qt::StrongFocus);
}

void FocusNode::attach(QWidget* widget) {
    if (_widget == widget) return;
    if (_widget) _widget->removeEventFilter(this);
    _widget = widget;
    if (_widget) {
        _widget->installEventFilter(this);
        applyPolicy();
    }
}

void FocusNode::detach(QWidget* widget) {
    if (!_widget || _widget != widget) return;
    _widget->removeEventFilter(this);
    _widget = nullptr;
}

bool FocusNode::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _widget) {
        if (event->type() == QEvent::FocusIn) emit focusChanged(true);
        else if (event->type() == QEvent::FocusOut) emit focusChanged(false);
    }
    return QObject::eventFilter(watched, event);
}

// ---- the traversal group -------------------------------------------------------------------------

namespace {
QList<FocusTraversalGroup*>& groups() {
    static QList<FocusTraversalGroup*> all;
    return all;
}

FocusTraversalGroup* ownGroup(const QWidget* w) {
    return w->findChild<FocusTraversalGroup*>(QString(), Qt::FindDirectChildrenOnly);
}

// Reading order of the children of one parent: lines from top to bottom (a widget whose top lies in
// the upper half of the line's first widget shares its line), each line from the start side.
void sortReading(QList<QWidget*>& kids, Qt::LayoutDirection direction) {
    std::stable_sort(kids.begin(), kids.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    QList<QWidget*> result;
    qsizetype start = 0;
    while (start < kids.size()) {
        const QWidget* first = kids[start];
        const int limit = first->y() + std::max(1, first->height() / 2);
        qsizetype end = start + 1;
        while (end < kids.size() && kids[end]->y() < limit) ++end;
        QList<QWidget*> line = kids.mid(start, end - start);
        if (direction == Qt::RightToLeft) {
            std::stable_sort(line.begin(), line.end(), [](QWidget* a, QWidget* b) {
                return a->geometry().right() > b->geometry().right();
            });
        } else {
            std::stable_sort(line.begin(), line.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        }
        result << line;
        start = end;
    }
    kids = result;
}

void collect(QWidget* parent, const FocusTraversalGroup* self, QWidget* including, QList<QWidget*>& out) {
    QList<QWidget*> kids;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && w->isVisible()) kids << w;
    }
    sortReading(kids, parent->layoutDirection());
    for (QWidget* w : kids) {
        if (FocusTraversalGroup* other = ownGroup(w); other && other != self) continue;
        if (w == including || keyboard::isStop(w)) out << w;
        // An item view is one stop: its rows and editors are its own.
        if (qobject_cast<QAbstractItemView*>(w)) continue;
        collect(w, self, including, out);
    }
}

void bringIntoView(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(p); area && area->widget() && area->widget()->isAncestorOf(w)) {
            area->ensureWidgetVisible(w, 16, 60);
            return;
        }
    }
}

bool insideItemView(const QWidget* w) {
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p)) return true;
    return false;
}
}  // namespace

FocusTraversalGroup::FocusTraversalGroup(QWidget* container) : QObject(container), _container(container) {
    groups() << this;
}

FocusTraversalGroup::~FocusTraversalGroup() { groups().removeOne(this); }

FocusTraversalGroup* FocusTraversalGroup::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* group = ownGroup(w)) return group;
        if (w->isWindow()) break;
    }
    if (!widget) return nullptr;
    // Of the groups whose exit it is, the one that shows (a page may keep one group for each of its
    // arrangements, all sharing the page's actions).
    for (FocusTraversalGroup* group : groups()) {
        if (!group->_container || !group->_container->isVisible()) continue;
        for (QWidget* exit : group->_exits())
            if (exit == widget || exit->isAncestorOf(widget)) return group;
    }
    for (FocusTraversalGroup* group : groups()) {
        if (group->_entries().contains(widget)) return group;
    }
    return nullptr;
}

QList<QWidget*> FocusTraversalGroup::_entries() const {
    // The buttons of the page's app bar (menu, back) come before the first field. The app bar is
    // the first one found going out from the container, and only while no layer covers it (a
    // dialog's own form never reaches the page's bar).
    QList<QWidget*> entries;
    if (!_container) return entries;
    for (QWidget* w = _container->parentWidget(); w; w = w->parentWidget()) {
        QWidget* bar = w->findChild<QWidget*>(QStringLiteral("appBar"));
        if (bar && !bar->isAncestorOf(_container)) {
            if (bar->isVisible() && !overlay_layers::covers(bar))
                for (const char* name : {"menuButton", "backButton"})
                    if (auto* button = bar->findChild<QWidget*>(QString::fromLatin1(name)); button && keyboard::isStop(button))
                        entries << button;
            break;
        }
        if (w->isWindow()) break;
    }
    return entries;
}

void FocusTraversalGroup::setExits(std::function<QList<QWidget*>()> exits) { _exitsFn = std::move(exits); }

QList<QWidget*> FocusTraversalGroup::_exits() const {
    QList<QWidget*> exits;
    if (!_exitsFn) return exits;
    for (QWidget* w : _exitsFn()) {
        if (!w) continue;
        if (!(w->focusPolicy() & Qt::TabFocus)) w->setFocusPolicy(Qt::TabFocus);
        exits << w;
    }
    return exits;
}

QList<QWidget*> FocusTraversalGroup::_ordered(QWidget* including) const {
    QList<QWidget*> list;
    if (!_container || !_container->isVisible()) return list;
    collect(_container, this, including, list);
    // A widget of the container named as an exit is walked as an exit only (after the fields).
    const QList<QWidget*> exits = _exits();
    list.removeIf([&exits](QWidget* w) { return exits.contains(w); });
    // The numbered widgets take the places numbered widgets hold, in the order of their numbers.
    QList<qsizetype> places;
    QList<QWidget*> numbered;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i]->property(kOrderProperty).isValid()) {
            places << i;
            numbered << list[i];
        }
    }
    std::stable_sort(numbered.begin(), numbered.end(), [](QWidget* a, QWidget* b) {
        return a->property(kOrderProperty).toDouble() < b->property(kOrderProperty).toDouble();
    });
    for (qsizetype i = 0; i < places.size(); ++i) list[places[i]] = numbered[i];
    return list;
}

QList<QWidget*> FocusTraversalGroup::stops() const {
    QList<QWidget*> list = _ordered(nullptr);
    for (QWidget* exit : _exits())
        if (keyboard::isStop(exit)) list << exit;
    return list;
}

bool FocusTraversalGroup::move(QWidget* from, bool forward) {
    // Where `from` stands: itself, or the stop that holds it (an item view's editor), else nowhere.
    QWidget* at = from;
    if (from && _container && _container->isAncestorOf(from)) {
        for (QWidget* w = from; w && w != _container; w = w->parentWidget()) {
            if (qobject_cast<QAbstractItemView*>(w)) at = w;
        }
    }
    // The app-bar buttons are reached backwards from the first stop (or walked from themselves);
    // Tab after the last exit comes round to the first stop.
    const QList<QWidget*> entries = _entries();
    QList<QWidget*> list = !forward || entries.contains(at) ? entries : QList<QWidget*>();
    list << _ordered(at && _container && _container->isAncestorOf(at) ? at : nullptr);
    list << _exits();
    const qsizetype n = list.size();
    if (n == 0) return false;
    const qsizetype index = list.indexOf(at);
    const int step = forward ? 1 : -1;
    for (qsizetype k = 1; k <= n; ++k) {
        const qsizetype i = index < 0 ? (forward ? k - 1 : n - k) : ((index + k * step) % n + n) % n;
        QWidget* candidate = list[i];
        if (candidate == at || !keyboard::isStop(candidate)) continue;
        candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        bringIntoView(candidate);
        return true;
    }
    return false;
}

bool FocusTraversalGroup::focusFirst() {
    const QList<QWidget*> list = _ordered(nullptr);
    for (QWidget* w : list) {
        if (!keyboard::isStop(w)) continue;
        w->setFocus(Qt::TabFocusReason);
        bringIntoView(w);
        return true;
    }
    return false;
}

// ---- the application's key rules -----------------------------------------------------------------

namespace keyboard {

bool isEnter(const QKeyEvent* event, bool shiftToo) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    Qt::KeyboardModifiers blocked = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (!shiftToo) blocked |= Qt::ShiftModifier;
    return !(event->modifiers() & blocked);
}

bool isStop(const QWidget* w) {
    if (!w || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) return false;
    if (auto* edit = qobject_cast<const QLineEdit*>(w); edit && edit->isReadOnly()) return false;
    return true;
}

bool isGoing(const QWidget* widget) { return !widget || !widget->isVisible() || isBeingDestroyed(widget); }

bool isBeingDestroyed(const QWidget* widget) {
    // A page that left the navigator's stack is hidden, then deleted on the next turn: its widgets
    // go with it.
    if (Navigator::isOnLeavingPage(widget)) return true;
    // A widget's destructor takes the focus away before it deletes its children: a field whose
    // holder is being destroyed still looks whole. Qt marks the widget being destroyed in the data
    // it hands out through qt_qwidget_data (exported for Qt's own modules, found through QWidget).
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qt_qwidget_data(const_cast<QWidget*>(w))->in_destructor) return true;
        if (w->isWindow()) break;
    }
    return false;
}

bool focusNamed(const QWidget* root, const QString& name) {
    if (!root) return false;
    for (QWidget* w : root->findChildren<QWidget*>(name)) {
        QWidget* target = w->focusProxy() ? w->focusProxy() : w;
        while (target->focusProxy()) target = target->focusProxy();
        if (!isStop(target)) continue;
        target->setFocus(Qt::TabFocusReason);
        bringIntoView(target);
        return true;
    }
    return false;
}

// A page's start is the frame's first place of the page (widgets/frame/landing.h).
void setStart(QWidget* page, std::function<QWidget*()> start) { landing::setStart(page, std::move(start)); }

void settle(QWidget* page) { landing::settle(page); }

void showInView(QWidget* widget) {
    if (widget) bringIntoView(widget);
}

bool moveFocus(QWidget* from, bool forward) {
    if (!from) return false;
    if (FocusTraversalGroup* group = FocusTraversalGroup::of(from)) return group->move(from, forward);
    QWidget* w = from;
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from) return false;
        if (w->window() == from->window() && isStop(w)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

namespace {
class KeyRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->hasFocus()) return false;  // only the focused widget's own key, not its parents' second look
        auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            // Item views walk their own rows and editors.
            if (insideItemView(w)) return false;
            FocusTraversalGroup* group = FocusTraversalGroup::of(w);
            if (!group) return false;
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            return group->move(w, forward);
        }
        // Enter on a form's list choice goes on to the next field.
        if (isEnter(key)) {
            auto* combo = qobject_cast<QComboBox*>(w);
            if (combo && !combo->isEditable() && FocusTraversalGroup::of(w)) {
                moveFocus(w, true);
                return true;
            }
        }
        // Enter presses the focused button, as Space does.
        if (isEnter(key) && !key->isAutoRepeat()) {
            auto* button = qobject_cast<QAbstractButton*>(w);
            if (button && !w->inherits("QCheckBox") && !w->inherits("QRadioButton")) {
                if (button->isEnabled()) button->click();
                return true;
            }
        }
        return false;
    }
};
}  // namespace

void install() {
    static QPointer<KeyRules> rules;
    if (rules || !qApp) return;
    rules = new KeyRules(qApp);
    qApp->installEventFilter(rules);
    landing::install();
}

}  // namespace keyboard
