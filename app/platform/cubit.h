#pragma once
// State holders: a holder publishes immutable states to its listeners. Every emitted state reaches
// every listener, once, in the order of emission (states have no equality): each listener is handed
// the emitted state itself, and a state emitted while listeners are still receiving an earlier one
// (a listener that starts a follow-up operation) waits until that earlier one has reached them all.
// Nothing is emitted after close(), and an answer that arrives after close() is dropped because
// emission is then a no-op; a closed holder starts no request either (each operation checks).
#include <QObject>
#include <deque>
#include <functional>
#include <memory>

class CubitBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~CubitBase() override = default;

    // Stops all further emissions. Called by the page that owns the holder when it leaves the stack.
    virtual void close() {
        if (_closed) return;
        _closed = true;
        emit closed();
    }
    bool isClosed() const { return _closed; }

signals:
    // The emitted state, typed by Cubit<State>::listen.
    void stateEmitted(const std::shared_ptr<const void>& state);
    void closed();

protected:
    // Hands the state to every listener after the states emitted before it.
    void deliver(std::shared_ptr<const void> state);

private:
    bool _closed = false;
    bool _delivering = false;
    std::deque<std::shared_ptr<const void>> _pending;
};

template <class State>
class Cubit : public CubitBase {
public:
    using StateT = State;
    using StatePtr = std::shared_ptr<const State>;

    explicit Cubit(StatePtr initial, QObject* parent = nullptr) : CubitBase(parent), _state(std::move(initial)) {}

    // The state emitted last.
    const StatePtr& state() const { return _state; }

    // Calls fn with every state emitted from now on, while context lives.
    QMetaObject::Connection listen(QObject* context, std::function<void(const StatePtr&)> fn) {
        return QObject::connect(this, &CubitBase::stateEmitted, context,
                                [fn = std::move(fn)](const std::shared_ptr<const void>& state) {
                                    fn(std::static_pointer_cast<const State>(state));
                                });
    }

protected:
    void emitState(StatePtr next) {
        if (isClosed()) return;
        _state = next;
        deliver(std::move(next));
    }
    template <class S, class... Args>
    void emitNew(Args&&... args) {
        emitState(std::make_shared<const S>(std::forward<Args>(args)...));
    }

private:
    StatePtr _state;
};

// The state as one of its kinds, or nullptr: `if (auto e = stateAs<LoginError>(s)) show(e->msg);`
template <class T, class S>
const T* stateAs(const std::shared_ptr<const S>& state) {
    return dynamic_cast<const T*>(state.get());
}
template <class T, class S>
bool stateIs(const std::shared_ptr<const S>& state) {
    return dynamic_cast<const T*>(state.get()) != nullptr;
}
