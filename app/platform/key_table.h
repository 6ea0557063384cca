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

// Whether two runs of n bytes are equal: the short keys and values of an answer, compared without a
// library call, in overlapping words that stay inside both runs.
inline bool sameBytes(const char* a, const char* b, size_t n) {
    auto word8 = [](const char* p) { std::uint64_t w; std::memcpy(&w, p, 8); return w; };
    auto word4 = [](const char* p) { std::uint32_t w; std::memcpy(&w, p, 4); return w; };
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8)
            if (word8(a + i) != word8(b + i)) return false;
        return word8(a + n - 8) == word8(b + n - 8);
    }
    if (n >= 4) return word4(a) == word4(b) && word4(a + n - 4) == word4(b + n - 4);
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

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
            if (slot.key.size() == key.size() && sameBytes(slot.key.data(), key.data(), key.size()))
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
