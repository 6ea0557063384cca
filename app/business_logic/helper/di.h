#pragma once
// The dependency container: the application's one container of lazily created singletons, looked
// up by type. Only the four session state holders are registered.
#include <QFuture>
#include <QObject>
#include <functional>
#include <optional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

namespace di {

class Container {
public:
    template <class T>
    void registerLazySingleton(std::function<T*()> factory) {
        _entries[std::type_index(typeid(T))] = Entry{[factory] { return static_cast<QObject*>(factory()); }, nullptr};
    }
    // The singleton of T, made by its factory on the first lookup.
    template <class T>
    T& get() {
        auto it = _entries.find(std::type_index(typeid(T)));
        if (it == _entries.end()) throw std::logic_error("type not registered");
        if (!it->second.object) it->second.object.reset(it->second.factory());
        return *static_cast<T*>(it->second.object.get());
    }
    template <class T>
    bool isCreated() const {
        auto it = _entries.find(std::type_index(typeid(T)));
        return it != _entries.end() && it->second.object != nullptr;
    }
    bool isEmpty() const { return _entries.empty(); }
    // Drops every registration and object (tests start each case from a fresh container).
    void reset() {
        _entries.clear();
        _restore.reset();
    }

    // The restore of the stored session these singletons were given (restoreSession()).
    std::optional<QFuture<void>>& restore() { return _restore; }

private:
    struct Entry {
        std::function<QObject*()> factory;
        std::unique_ptr<QObject> object;
    };
    std::unordered_map<std::type_index, Entry> _entries;
    std::optional<QFuture<void>> _restore;
};

// The global instance.
Container& sl();

// Registers the four session state holders: TenantCubit, UserCubit, BranchCubit, RateCubit.
void setup();

// Restores the stored session into the singletons: the user (from the protected store, which may
// answer late: the keyring is asked over the session bus), then the tenant. Starts it on the first
// call and returns the same restore on every later one, finished or not. The entry routine starts it
// once the first window is painted; the splash waits for it before it decides where to go.
QFuture<void> restoreSession();

}  // namespace di
