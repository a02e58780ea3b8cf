#pragma once

// Short texts of one JSON text carved out of shared blocks instead of one allocation each. A feed
// holds thousands of names, addresses and ids of a few dozen characters: one allocation per block
// of them is far cheaper to make and to free. Internal to the record decoders.
//
// Every text holds a reference to its block, so a block lives as long as any text cut from it:
// blocks are kept small, and long texts get allocations of their own, so a record that outlives
// its feed keeps little else alive. Each text is followed by a terminating zero, as QString
// expects of its data; a text that is changed later detaches as any shared QString does (or, when
// it is the block's last user, grows in place over space nobody uses any more).

#include <QArrayDataPointer>
#include <QString>

#include <string_view>

namespace velmo::json {

class TextArena {
public:
    // Texts longer than this (in bytes) are allocated on their own.
    static constexpr qsizetype kLongText = 256;
    // UTF-16 units per block: 16 KiB.
    static constexpr qsizetype kBlockUnits = 8192;

    // The same text as QString::fromUtf8().
    QString fromUtf8(std::string_view utf8);
    // The same text as QString::fromLatin1().
    QString fromLatin1(std::string_view latin1);
    // Lets go of the current block; texts already made keep theirs.
    void release() { m_block = {}; }

private:
    // Room for units and the terminating zero in the current block, or a fresh block.
    char16_t *reserve(qsizetype units);
    QString take(char16_t *begin, qsizetype units);

    QArrayDataPointer<char16_t> m_block;
    char16_t *m_next = nullptr;
    qsizetype m_left = 0;
};

} // namespace velmo::json
