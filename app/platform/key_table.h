#pragma once
// A fixed table from the keys a model reads to what it does with them, looked up once per field of
// an answer. Rows carry many more keys than a model keeps, so most lookups miss: a key is hashed from
// its length and its first and last eight bytes, and compared whole only when a slot holds a key of
// the same hash.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace json {

template <class T>
class KeyTable {
public:
    KeyTable(std::initializer_list<std::pair<std::string_view, T>> entries) {
        size_t count = 16;
        while (count < entries.size() * 4) count *= 2;
        _mask = count - 1;
        _slots.resize(count);
        for (const auto& [key, value] : entries) {
            size_t i = hash(key) & _mask;
            while (_slots[i].used) {
                if (_slots[i].key == key) throw std::logic_error("a key given twice");
                i = (i + 1) & _mask;
            }
            _slots[i] = Slot{key, value, true};
        }
    }

    // What the key maps to, or null.
    const T* find(std::string_view key) const {
        for (size_t i = hash(key) & _mask;; i = (i + 1) & _mask) {
            const Slot& slot = _slots[i];
            if (!slot.used) return nullptr;
            if (slot.key.size() == key.size() && std::memcmp(slot.key.data(), key.data(), key.size()) == 0)
                return &slot.value;
        }
    }

private:
    struct Slot {
        std::string_view key;
        T value{};
        bool used = false;
    };

    static std::uint64_t hash(std::string_view key) {
        std::uint64_t head = 0, tail = 0;
        if (key.size() >= 8) {
            std::memcpy(&head, key.data(), 8);
            std::memcpy(&tail, key.data() + key.size() - 8, 8);
        } else if (!key.empty()) {
            std::memcpy(&head, key.data(), key.size());
        }
        std::uint64_t h = (head ^ (tail * 0x9E3779B97F4A7C15ull) ^ key.size()) * 0xff51afd7ed558ccdull;
        return h ^ (h >> 29);
    }

    std::vector<Slot> _slots;
    size_t _mask = 0;
};

}  // namespace json
