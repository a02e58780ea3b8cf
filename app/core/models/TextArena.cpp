/*
 * Converts short texts to UTF-16 directly inside a shared block and wraps each piece as a QString.
 * The work goes in two steps: reserve() hands out a place to write without claiming it, and take()
 * claims what was really used. A conversion given up halfway therefore costs no space, as the next
 * reserve() may return the same place. Empty, long or unusual texts go to Qt.
 */
#include "core/models/TextArena.h"

namespace velmo::json {

char16_t *TextArena::reserve(qsizetype units)
{
    // The extra unit is for the terminating zero. Replacing m_block drops the arena's own
    // reference, so the old block lives on just as long as texts cut from it.
    if (!m_block.isMutable() || m_left < units + 1) {
        auto [header, data] = QTypedArrayData<char16_t>::allocate(kBlockUnits);
        m_block = QArrayDataPointer<char16_t>(header, data, 0);
        m_next = data;
        m_left = kBlockUnits;
    }
    return m_next;
}

QString TextArena::take(char16_t *begin, qsizetype units)
{
    begin[units] = u'\0';
    m_next = begin + units + 1;
    m_left -= units + 1;
    QArrayDataPointer<char16_t> slice(m_block.d_ptr(), begin, units);
    // The constructor does not count a reference. Without this one, the text and the arena would
    // both release the same count and the block would be freed too early.
    slice.ref();
    return QString(std::move(slice));
}

namespace {

// UTF-8 to UTF-16 for the common case; false on anything but well-formed UTF-8 (overlong forms,
// surrogates, values past U+10FFFF, cut sequences), which the caller leaves to Qt.
bool decodeUtf8(const unsigned char *in, qsizetype size, char16_t *out, qsizetype *written)
{
    const auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    qsizetype i = 0;
    char16_t *o = out;
    while (i < size) {
        const unsigned char c = in[i];
        if (c < 0x80) {
            *o++ = c;
            ++i;
        } else if (c >= 0xC2 && c < 0xE0) {
            // Leads C0 and C1 could begin nothing but overlong forms, hence the start at C2. The
            // size test comes first so that no byte past the end is read.
            if (i + 1 >= size || !continuation(in[i + 1]))
                return false;
            *o++ = char16_t(((c & 0x1F) << 6) | (in[i + 1] & 0x3F));
            i += 2;
        } else if (c >= 0xE0 && c < 0xF0) {
            if (i + 2 >= size || !continuation(in[i + 1]) || !continuation(in[i + 2]))
                return false;
            const char32_t u = ((c & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) | (in[i + 2] & 0x3F);
            // Three bytes can also spell values that fit in two, and surrogates, which are not
            // characters by themselves.
            if (u < 0x800 || (u >= 0xD800 && u < 0xE000))
                return false;
            *o++ = char16_t(u);
            i += 3;
        } else if (c >= 0xF0 && c < 0xF5) {
            if (i + 3 >= size || !continuation(in[i + 1]) || !continuation(in[i + 2])
                || !continuation(in[i + 3]))
                return false;
            const char32_t u = ((c & 0x07) << 18) | ((in[i + 1] & 0x3F) << 12)
                | ((in[i + 2] & 0x3F) << 6) | (in[i + 3] & 0x3F);
            // Above this check's lower limit a surrogate pair is needed. 0xD7C0 is 0xD800 less
            // 0x10000 >> 10, so U+1F600 gives 0xD7C0 + 0x7D = 0xD83D and 0xDC00 | 0x200 = 0xDE00.
            if (u < 0x10000 || u > 0x10FFFF)
                return false;
            *o++ = char16_t(0xD7C0 + (u >> 10));
            *o++ = char16_t(0xDC00 | (u & 0x3FF));
            i += 4;
        } else {
            return false;
        }
    }
    *written = o - out;
    return true;
}

} // namespace

QString TextArena::fromUtf8(std::string_view utf8)
{
    const auto size = qsizetype(utf8.size());
    // Qt drops a byte order mark at the start; such texts are rare enough to leave to it.
    if (size == 0 || size > kLongText || utf8.starts_with("\xEF\xBB\xBF"))
        return QString::fromUtf8(utf8.data(), size);
    // UTF-8 never takes fewer code units than UTF-16.
    char16_t *begin = reserve(size);
    qsizetype units = 0;
    if (!decodeUtf8(reinterpret_cast<const unsigned char *>(utf8.data()), size, begin, &units))
        return QString::fromUtf8(utf8.data(), size);
    return take(begin, units);
}

QString TextArena::fromLatin1(std::string_view latin1)
{
    const auto size = qsizetype(latin1.size());
    if (size == 0 || size > kLongText)
        return QString::fromLatin1(latin1.data(), size);
    char16_t *begin = reserve(size);
    // The cast through unsigned char keeps 0xE9 as 0x00E9; where char is signed, it would
    // otherwise widen to 0xFFE9.
    for (qsizetype i = 0; i < size; ++i)
        begin[i] = char16_t(static_cast<unsigned char>(latin1[i]));
    return take(begin, size);
}

} // namespace velmo::json
