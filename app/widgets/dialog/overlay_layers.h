#pragma once
// The layers open over a window: dialogs, sheets, the drawer, full pages, the date picker and the
// print preview. Each registers itself when it shows (`overlay_layers::push`) and leaves the stack
// when it hides, is dismissed (`pop`) or is destroyed. What that gives the rest of the window:
//  - The top layer owns the keyboard: focus that lands outside it (Tab past its last field, Shift+Tab
//    before its first, a screen focusing a field when an answer arrives) is brought back into it, so
//    Tab and Shift+Tab cycle inside it. Opening a layer moves the focus into it; closing it gives the
//    focus back to where it was when the layer opened.
//  - A page's shortcuts (`PageShortcut`) act only while no layer covers their page: under a dialog,
//    sheet, drawer or preview they are disabled, so the key reaches the layer instead.
#include <QKeySequence>
#include <QObject>
#include <QShortcut>
#include <functional>

class QWidget;

namespace overlay_layers {

// Puts a shown layer on top of its window's stack (a layer already there moves to the top).
void push(QWidget* layer);
// Takes a layer off the stack as soon as it starts closing (a sheet still sliding out no longer
// counts); hiding or destroying a layer does the same.
void pop(QWidget* layer);
// The top open layer of widget's window, or nullptr.
QWidget* top(const QWidget* widget);
// Whether an open layer lies above widget: one opened after the innermost layer holding widget
// (any layer at all when widget is on a page).
bool covers(const QWidget* widget);
// A widget rebuilt while a layer is open over it (a form rebuilt in a new language) hands on its
// place: when the layer closes, the focus goes back to `to`, where it would have gone back to `from`.
void handOver(const QWidget* from, QWidget* to);

// A button's tooltip naming its key: "New (Ctrl+N)".
QString keyTip(const QString& text, const QKeySequence& keys);
// Keeps the button's tooltip on keyTip(label(), keys), again after every language switch.
void nameKeyInTip(QWidget* button, const QKeySequence& keys, std::function<QString()> label);
// The same for the button named `name` under root, its label the translation of labelKey.
void nameKeyInTip(QWidget* root, const char* name, const QKeySequence& keys, const char* labelKey);

// Tells its listeners each time a layer opens or closes.
class Notifier : public QObject {
    Q_OBJECT
public:
    static Notifier& instance();
signals:
    void changed();
};

}  // namespace overlay_layers

// A keyboard shortcut of a page (window-wide while the page is on top). It is enabled while its owner
// wants it and no layer covers the owner; the owner says what it wants with setWanted.
class PageShortcut : public QShortcut {
    Q_OBJECT
public:
    PageShortcut(const QKeySequence& keys, QWidget* owner, std::function<void()> onActivated);
    void setWanted(bool wanted);
    bool wanted() const { return _wanted; }

protected:
    bool event(QEvent* event) override;

private:
    void _refresh();
    QWidget* _owner;
    bool _wanted = true;
};
