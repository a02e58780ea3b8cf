#pragma once

// One QString for each distinct text met while reading one JSON text, so that the values which
// repeat across a feed (types, regions, years, sources) are allocated and converted once and the
// records share them. Internal to the record decoders.

#include "core/models/TextArena.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace velmo::json {

class SharedTexts {
public:
    SharedTexts();

    // utf8 must stay valid until clear(): it is kept as the key. New texts come from arena.
    QString text(std::string_view utf8, TextArena &arena)
    {
        for (size_t i = slotOf(hashOf(utf8));; i = (i + 1) & (kSlots - 1)) {
            const TextSlot &slot = m_texts[i];
            if (!slot.used)
                return add(i, utf8, arena);
            if (slot.key.size() == utf8.size()
                && sameBytes(slot.key.data(), utf8.data(), utf8.size()))
                return slot.text;
        }
    }
    QString number(qint64 value, TextArena &arena);
    // Forgets everything; needed before the text the keys point into goes away.
    void clear();

    // Open addressing, power-of-two size; past three quarters full, nothing new is kept.
    static constexpr int kSlotBits = 10;

private:
    static constexpr size_t kSlots = size_t(1) << kSlotBits;
    static constexpr size_t kMaxUsed = kSlots / 4 * 3;

    struct TextSlot {
        std::string_view key;
        QString text;
        bool used = false;
    };
    struct NumberSlot {
        qint64 key = 0;
        QString text;
        bool used = false;
    };

    // The texts are short: their length and first and last eight bytes tell them apart well.
    static size_t hashOf(std::string_view s)
    {
        uint64_t head = 0;
        uint64_t tail = 0;
        std::memcpy(&head, s.data(), std::min<size_t>(s.size(), 8));
        if (s.size() > 8) {
            const size_t n = std::min<size_t>(s.size() - 8, 8);
            std::memcpy(&tail, s.data() + s.size() - n, n);
        }
        uint64_t h = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ s.size();
        h ^= h >> 32;
        return size_t(h * 0xD6E8FEB86659FD93ull);
    }
    static bool sameBytes(const char *a, const char *b, size_t n)
    {
        for (; n >= 8; n -= 8, a += 8, b += 8) {
            uint64_t x, y;
            std::memcpy(&x, a, 8);
            std::memcpy(&y, b, 8);
            if (x != y)
                return false;
        }
        for (; n > 0; --n, ++a, ++b) {
            if (*a != *b)
                return false;
        }
        return true;
    }
    // The top bits: they depend on every bit of the key.
    static size_t slotOf(size_t hash) { return hash >> (64 - kSlotBits); }

    QString add(size_t slot, std::string_view utf8, TextArena &arena);

    std::vector<TextSlot> m_texts;
    std::vector<NumberSlot> m_numbers;
    std::vector<uint16_t> m_usedTexts;
    std::vector<uint16_t> m_usedNumbers;
};

} // namespace velmo::json
