#pragma once
// The dependency container: the application's one container of lazily created singletons, looked
// up by type. Only the four session state holders are registered.
#include <QObject>
#include <functional>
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
    void reset() { _entries.clear(); }

private:
    struct Entry {
        std::function<QObject*()> factory;
        std::unique_ptr<QObject> object;
    };
    std::unordered_map<std::type_index, Entry> _entries;
};

// The global instance.
Container& sl();

// Registers the four session state holders: TenantCubit, UserCubit, BranchCubit, RateCubit.
void setup();

}  // namespace di
