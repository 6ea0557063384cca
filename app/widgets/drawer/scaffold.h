#pragma once
// The frame of a page that has a side drawer. Its key lets the page's children (the menu button,
// the drawer itself) find the frame while it exists: the drawer closes itself through it and opens
// the branch chooser over the frame's page.
//
// The frame is also the page's leave guard: every way of leaving the page (the back arrow and its
// key, home, sign-out, closing the window, cancel on a form) goes through whenMayLeave, which asks
// "dialog.discard_edits" first while the page holds typed edits (a field's text differs from what
// was loaded or what a new form started with). "Keep editing" keeps every typed value and the focus
// where it was; a page without typed edits asks nothing. A screen opened from the drawer is pushed
// over the page, which keeps its typed edits underneath: a way that removes every page (home,
// sign-out, closing the window, a back that goes home) asks while any page of the stack holds some.
#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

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

// What a form held when it was opened for typing, to tell whether what it holds now differs. The
// snapshot is the form's texts as one value (a store body, or snapshotOf its field texts).
class EditBaseline {
public:
    using Snapshot = std::function<QByteArray()>;
    explicit EditBaseline(Snapshot snapshot = {}) : _snapshot(std::move(snapshot)) {}
    void setSnapshot(Snapshot snapshot) { _snapshot = std::move(snapshot); }
    // The form opened for typing: what it holds now is its start.
    void start();
    // No form is open for typing.
    void stop() { _start.reset(); }
    bool isOpen() const { return _start.has_value(); }
    // Open, and what the form holds differs from its start.
    bool edited() const;

    // Texts as one snapshot (each with its length, so that no two lists give the same bytes).
    static QByteArray snapshotOf(const QStringList& texts);
    // A store body as one snapshot: makeBody() gives the body (a JSON tree), written out; a form
    // that cannot make one now snapshots as "unreadable".
    template <class MakeBody>
    static QByteArray bodyOf(MakeBody&& makeBody) {
        try {
            return QByteArray::fromStdString(makeBody().dump());
        } catch (const std::exception&) {
            return QByteArrayLiteral("unreadable");
        }
    }

private:
    Snapshot _snapshot;
    std::optional<QByteArray> _start;
};

class Scaffold : public QWidget {
    Q_OBJECT
public:
    // What a way of leaving removes: this page alone, or every page of the navigator's stack.
    enum class Leaving { Page, AllPages };

    using DrawerBuilder = std::function<QWidget*(const ScaffoldKeyPtr&)>;
    // Whether the page holds typed edits now.
    using TypedEdits = std::function<bool()>;

    explicit Scaffold(ScaffoldKeyPtr key, QWidget* parent = nullptr);

    const ScaffoldKeyPtr& key() const { return _key; }
    void setBody(QWidget* body);
    // The drawer is built each time it opens and destroyed when it closes.
    void setDrawerBuilder(DrawerBuilder builder) { _drawerBuilder = std::move(builder); }

    // The page's test of typed edits (none: the page holds none).
    void setTypedEdits(TypedEdits edited) { _typedEdits = std::move(edited); }
    bool hasTypedEdits() const { return _typedEdits && _typedEdits(); }
    // Whether a page that the way of leaving removes holds typed edits: this page, or for
    // AllPages, also any other page on the navigator's stack.
    bool hasTypedEdits(Leaving leaving) const;
    // Runs leave at once when no page it removes holds typed edits, else asks and runs leave on
    // "yes", stay (when given) on "no". While the question shows, a second way of leaving does nothing.
    void whenMayLeave(std::function<void()> leave, std::function<void()> stay = {}, Leaving leaving = Leaving::Page);
    bool isAskingToLeave() const { return _askingToLeave; }
    // The innermost frame holding widget, or nullptr.
    static Scaffold* of(const QWidget* widget);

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
    TypedEdits _typedEdits;
    bool _askingToLeave = false;
    QPointer<SlideOverlay> _drawerOverlay;
};
