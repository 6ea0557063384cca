#pragma once
// State holders: a holder publishes immutable states to its listeners. Every emission reaches
// every listener (states have no equality), nothing is emitted after close(), and an answer that
// arrives after close() is dropped because emission is then a no-op.
#include <QObject>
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
    void stateEmitted();
    void closed();

private:
    bool _closed = false;
};

template <class State>
class Cubit : public CubitBase {
public:
    using StateT = State;
    using StatePtr = std::shared_ptr<const State>;

    explicit Cubit(StatePtr initial, QObject* parent = nullptr) : CubitBase(parent), _state(std::move(initial)) {}

    const StatePtr& state() const { return _state; }

    // Calls fn with every state emitted from now on, while context lives.
    QMetaObject::Connection listen(QObject* context, std::function<void(const StatePtr&)> fn) {
        return QObject::connect(this, &CubitBase::stateEmitted, context, [this, fn = std::move(fn)] { fn(_state); });
    }

protected:
    void emitState(StatePtr next) {
        if (isClosed()) return;
        _state = std::move(next);
        emit stateEmitted();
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
