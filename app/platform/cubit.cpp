#include "platform/cubit.h"

#include <QPointer>

void CubitBase::deliver(std::shared_ptr<const void> state) {
    _pending.push_back(std::move(state));
    // A state emitted by a listener waits here: the loop below hands it on once the state being
    // delivered has reached every listener.
    if (_delivering) return;
    _delivering = true;
    const QPointer<CubitBase> self(this);
    struct Reset {
        const QPointer<CubitBase>& self;
        ~Reset() {
            if (self) {
                self->_delivering = false;
                self->_pending.clear();
            }
        }
    } reset{self};
    while (!_pending.empty()) {
        const std::shared_ptr<const void> next = std::move(_pending.front());
        _pending.pop_front();
        emit stateEmitted(next);
        if (!self) return;  // a listener deleted the holder
    }
}
