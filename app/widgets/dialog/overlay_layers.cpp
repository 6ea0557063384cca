#include "widgets/dialog/overlay_layers.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

#include "platform/localization.h"

namespace overlay_layers {
namespace {

struct Entry {
    QPointer<QWidget> layer;
    QPointer<QWidget> previousFocus;  // where the focus was when the layer opened
    QPointer<QWidget> lastFocus;      // the last widget inside the layer that had the focus
};

bool holds(const QWidget* layer, const QWidget* widget) {
    return layer && widget && (layer == widget || layer->isAncestorOf(widget));
}

bool takesTab(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled();
}

// The widgets of layer that Tab stops at, in the window's focus order.
QList<QWidget*> tabStops(QWidget* layer) {
    QList<QWidget*> stops;
    QWidget* w = layer;
    do {
        w = w->nextInFocusChain();
        if (w != layer && holds(layer, w) && takesTab(w) && !stops.contains(w)) stops << w;
    } while (w && w != layer);
    return stops;
}

class LayerStack : public QObject {
public:
    QList<Entry> entries;

    void prune() {
        entries.removeIf([](const Entry& e) { return !e.layer; });
    }

    int indexOf(const QWidget* layer) const {
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].layer == layer) return int(i);
        return -1;
    }

    // The open layers of window, bottom first (only those showing count).
    QList<int> openIn(const QWidget* window) const {
        QList<int> found;
        for (int i = 0; i < entries.size(); ++i) {
            const QWidget* layer = entries[i].layer;
            if (layer && layer->window() == window && layer->isVisible()) found << int(i);
        }
        return found;
    }

    int topIn(const QWidget* window) const {
        const QList<int> open = openIn(window);
        return open.isEmpty() ? -1 : open.last();
    }

    void watch(bool on) {
        if (on == _watching) return;
        _watching = on;
        if (on) qApp->installEventFilter(this);
        else qApp->removeEventFilter(this);
    }

    void focusInto(Entry& entry, Qt::FocusReason reason) {
        QWidget* layer = entry.layer;
        const QList<QWidget*> stops = tabStops(layer);
        QWidget* target = nullptr;
        if (reason == Qt::TabFocusReason) target = stops.isEmpty() ? nullptr : stops.first();
        else if (reason == Qt::BacktabFocusReason) target = stops.isEmpty() ? nullptr : stops.last();
        else if (entry.lastFocus && entry.lastFocus->isVisible() && holds(layer, entry.lastFocus)) target = entry.lastFocus;
        else target = stops.isEmpty() ? nullptr : stops.first();
        (target ? target : layer)->setFocus(reason);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const int top = topIn(widget->window());
            if (top < 0) return false;
            Entry& entry = entries[top];
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const bool tabbing = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
            // Tab reaching the layer itself goes on to its first (or last) stop.
            if (widget == entry.layer && tabbing && !tabStops(entry.layer).isEmpty()) {
                focusInto(entry, reason);
                return true;
            }
            if (holds(entry.layer, widget)) {
                entry.lastFocus = widget;
                return false;
            }
            // The focus left the top layer: it goes back in, at the end Tab would wrap to. The widget
            // outside never hears that it had the focus.
            focusInto(entry, reason);
            return true;
        }
        if (event->type() == QEvent::Hide && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            // Hidden itself (not with the page under it): the layer has closed.
            if (indexOf(widget) >= 0 && (widget->isWindow() || !widget->isVisibleTo(widget->parentWidget())))
                pop(widget);
        }
        return false;
    }

private:
    bool _watching = false;
};

LayerStack& stack() {
    static auto* layers = new LayerStack;  // lives as long as the program
    return *layers;
}

}  // namespace

QString keyTip(const QString& text, const QKeySequence& keys) {
    return text + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + QLatin1Char(')');
}

void nameKeyInTip(QWidget* button, const QKeySequence& keys, std::function<QString()> label) {
    if (!button) return;
    auto name = [button, keys, label = std::move(label)] { button->setToolTip(keyTip(label(), keys)); };
    name();
    QObject::connect(&Localization::instance(), &Localization::localeChanged, button, name);
}

void nameKeyInTip(QWidget* root, const char* name, const QKeySequence& keys, const char* labelKey) {
    if (!root) return;
    nameKeyInTip(root->findChild<QWidget*>(QString::fromLatin1(name)), keys, [labelKey] { return tx(QString::fromLatin1(labelKey)); });
}

Notifier& Notifier::instance() {
    static auto* notifier = new Notifier;
    return *notifier;
}

void push(QWidget* layer) {
    if (!layer) return;
    LayerStack& layers = stack();
    layers.prune();
    Entry entry{layer, nullptr, nullptr};
    if (const int at = layers.indexOf(layer); at >= 0) entry = layers.entries.takeAt(at);
    QWidget* focus = QApplication::focusWidget();
    if (!entry.previousFocus && focus && !holds(layer, focus)) entry.previousFocus = focus;
    layers.entries << entry;
    layers.watch(true);
    if (!layer->property("overlayLayer").toBool()) {
        layer->setProperty("overlayLayer", true);
        QObject::connect(layer, &QObject::destroyed, &layers, [layer] { pop(layer); });
    }
    if (!holds(layer, QApplication::focusWidget())) layers.focusInto(layers.entries.last(), Qt::PopupFocusReason);
    emit Notifier::instance().changed();
}

void pop(QWidget* layer) {
    LayerStack& layers = stack();
    const int at = layers.indexOf(layer);
    if (at < 0) {
        // A layer destroyed while open: its entry is already empty.
        const qsizetype before = layers.entries.size();
        layers.prune();
        if (layers.entries.size() == before) return;
        if (layers.entries.isEmpty()) layers.watch(false);
        emit Notifier::instance().changed();
        return;
    }
    const Entry entry = layers.entries.takeAt(at);
    layers.prune();
    if (layers.entries.isEmpty()) layers.watch(false);
    // The focus goes back to where it was when the layer opened, or into the layer now on top.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || holds(layer, focus)) {
        QWidget* window = layer->window();
        const int top = layers.topIn(window);
        QWidget* back = entry.previousFocus;
        if (back && back->isVisible() && back->window() == window && (top < 0 || holds(layers.entries[top].layer, back)))
            back->setFocus(Qt::PopupFocusReason);
        else if (top >= 0)
            layers.focusInto(layers.entries[top], Qt::PopupFocusReason);
    }
    emit Notifier::instance().changed();
}

QWidget* top(const QWidget* widget) {
    if (!widget) return nullptr;
    LayerStack& layers = stack();
    const int at = layers.topIn(widget->window());
    return at < 0 ? nullptr : layers.entries[at].layer.data();
}

bool covers(const QWidget* widget) {
    if (!widget) return false;
    const LayerStack& layers = stack();
    const QList<int> open = layers.openIn(widget->window());
    if (open.isEmpty()) return false;
    // The innermost layer holding widget is the last one that holds it; any layer after it covers it.
    for (qsizetype i = open.size() - 1; i >= 0; --i)
        if (holds(layers.entries[open[i]].layer, widget)) return i != open.size() - 1;
    return true;
}

void handOver(const QWidget* from, QWidget* to) {
    if (!from || !to) return;
    for (Entry& entry : stack().entries)
        if (entry.previousFocus == from) entry.previousFocus = to;
}

}  // namespace overlay_layers

PageShortcut::PageShortcut(const QKeySequence& keys, QWidget* owner, std::function<void()> onActivated)
    : QShortcut(keys, owner), _owner(owner) {
    setContext(Qt::WindowShortcut);
    connect(this, &QShortcut::activated, this, std::move(onActivated));
    connect(&overlay_layers::Notifier::instance(), &overlay_layers::Notifier::changed, this, &PageShortcut::_refresh);
    _refresh();
}

void PageShortcut::setWanted(bool wanted) {
    _wanted = wanted;
    _refresh();
}

void PageShortcut::_refresh() { setEnabled(_wanted && !overlay_layers::covers(_owner)); }

bool PageShortcut::event(QEvent* event) {
    // A layer that opened within the same event pass covers the page already.
    if (event->type() == QEvent::Shortcut && overlay_layers::covers(_owner)) return true;
    return QShortcut::event(event);
}
