/*
 * Fills and empties the two hash tables behind the shared texts. Lookups probe from the hashed
 * slot to a match or a free slot, and clear() must run before the key bytes go away.
 */
#include "core/models/SharedTexts.h"

#include "core/models/JsonValues.h"

namespace velmo::json {

SharedTexts::SharedTexts()
    : m_texts(kSlots)
    , m_numbers(kSlots)
{
}

// slot must be the free one where the probe ended. Past 768 entries the text is still returned,
// just not remembered.
QString SharedTexts::add(size_t slot, std::string_view utf8, TextArena &arena)
{
    QString text = arena.fromUtf8(utf8);
    if (m_usedTexts.size() < kMaxUsed) {
        m_texts[slot] = TextSlot { utf8, text, true };
        m_usedTexts.push_back(uint16_t(slot));
    }
    return text;
}

QString SharedTexts::number(qint64 value, TextArena &arena)
{
    // The mask wraps 1023 to 0. The loop ends because a quarter of the slots stay free.
    for (size_t i = slotOf(size_t(uint64_t(value) * 0x9E3779B97F4A7C15ull));;
         i = (i + 1) & (kSlots - 1)) {
        NumberSlot &slot = m_numbers[i];
        if (!slot.used) {
            QString text = decimalText(value, &arena);
            if (m_usedNumbers.size() < kMaxUsed) {
                slot = NumberSlot { value, text, true };
                m_usedNumbers.push_back(uint16_t(i));
            }
            return text;
        }
        if (slot.key == value)
            return slot.text;
    }
}

// Resets the slots listed as used, not all 1024.
void SharedTexts::clear()
{
    for (const uint16_t i : m_usedTexts)
        m_texts[i] = TextSlot();
    for (const uint16_t i : m_usedNumbers)
        m_numbers[i] = NumberSlot();
    m_usedTexts.clear();
    m_usedNumbers.clear();
}

} // namespace velmo::json
