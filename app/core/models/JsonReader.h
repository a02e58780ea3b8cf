#pragma once

// Reading JSON text straight into records, in one pass with simdjson's on-demand parser.
//
// Every value of the text is looked at, also in members no record uses, so text that is not JSON
// is always noticed. A structural mismatch (a list member that is not a list, an element that is
// not an object) is kept as a Fault beside what was read and raised only once the whole text has
// been checked: "not JSON" wins over "wrong shape", and of a repeated member the last value
// counts, as with QJsonObject. What QJsonDocument tolerated is still read: a byte order mark, raw
// control characters inside strings, \u escapes of unpaired surrogates, numbers such as "1.".
// A number that cannot be represented (beyond a double's range either way) reads as a value of
// the wrong kind instead of failing the text.
//
// Internal to the record decoders (app/core/models and the play answer).

#include "core/models/DecodeError.h"
#include "core/models/JsonParser.h"
#include "core/models/JsonValues.h"
#include "core/models/SharedTexts.h"
#include "core/models/TextArena.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <simdjson.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace velmo::json {

namespace od = simdjson::ondemand;

// Deeper text is refused, as QJsonDocument refuses it; this also bounds the reader's recursion.
constexpr int kMaxDepth = 1024;

using Fault = std::optional<DecodeError>;

// What was read from a member, and the mismatch found in it if any. Lists keep the elements read
// before a mismatch, for decoders that keep partial results.
template<typename T>
struct Slot {
    T value {};
    Fault fault;
};

inline bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The first quote or backslash from p on, eight bytes at a time. The structural index has made
// sure a closing quote follows, and the padding behind the text makes reading past it safe.
inline const char *quoteOrBackslash(const char *p)
{
    constexpr uint64_t ones = 0x0101010101010101ull;
    constexpr uint64_t highs = 0x8080808080808080ull;
    for (;; p += 8) {
        uint64_t chunk;
        std::memcpy(&chunk, p, 8);
        const uint64_t quotes = chunk ^ (ones * uint64_t('"'));
        const uint64_t backslashes = chunk ^ (ones * uint64_t('\\'));
        // The lowest flagged byte is exact; bytes above it may be flagged wrongly.
        const uint64_t hits
            = ((quotes - ones) & ~quotes & highs) | ((backslashes - ones) & ~backslashes & highs);
        if (hits)
            return p + (std::countr_zero(hits) >> 3);
    }
}

[[noreturn]] void syntaxError(const char *what);
[[noreturn]] void syntaxError(simdjson::error_code error);

inline void check(simdjson::error_code error)
{
    if (error != simdjson::SUCCESS)
        syntaxError(error);
}

QString elementPath(QAnyStringView member, qsizetype index);

// The text of an object built in memory, for the entry points that take one.
QByteArray compactText(const QJsonObject &object);

class ParserState {
public:
    // Copies the text in front of the padding that simdjson reads past the end, and indexes its
    // structure. Throws JsonSyntaxError.
    od::document iterate(QByteArrayView text);
    // Gives back the memory of an unusually large text.
    void releaseIfLarge();

    // textForm() with one shared QString for each distinct text or integer, for the fields whose
    // values repeat across a feed (types, regions, years, sources): far fewer allocations, and
    // the records share their copies.
    QString sharedText(const Scalar &value)
    {
        if (value.kind == Scalar::Kind::Text && !value.decoded)
            return m_shared.text(value.utf8, m_arena);
        if (value.kind == Scalar::Kind::Int)
            return m_shared.number(value.integer, m_arena);
        return textForm(value, &m_arena);
    }
    // textForm() with short texts made in this reader's arena.
    QString text(const Scalar &value) { return textForm(value, &m_arena); }
    // Keeps a text decoded from escapes for as long as the text being read.
    const QString *keepDecoded(QString text);

private:
    void load(QByteArrayView text);
    simdjson::error_code parse(od::document *document);

    od::parser m_parser;
    std::unique_ptr<char[]> m_buffer;
    size_t m_capacity = 0;
    size_t m_size = 0;
    // Keys point into m_buffer: emptied whenever it is refilled.
    SharedTexts m_shared;
    TextArena m_arena;
    std::deque<QString> m_decoded;
};

// A member's name. Not copied: it may point into storage of its own.
class Key {
public:
    explicit Key(od::field &field)
    {
        const char *begin = field.key().raw();
        const char *end = quoteOrBackslash(begin);
        if (*end == '"')
            m_utf8 = std::string_view(begin, size_t(end - begin));
        else
            decode(begin);
    }
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;

    // Names are compared a few hundred thousand times per feed: a word at a time, inline.
    template<size_t N>
    bool operator==(const char (&name)[N]) const
    {
        constexpr size_t n = N - 1;
        if (m_utf8.size() != n)
            return false;
        const char *p = m_utf8.data();
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t a, b;
            std::memcpy(&a, p + i, 8);
            std::memcpy(&b, name + i, 8);
            if (a != b)
                return false;
        }
        for (; i < n; ++i) {
            if (p[i] != name[i])
                return false;
        }
        return true;
    }
    size_t size() const { return m_utf8.size(); }
    QString toString() const;

private:
    struct Decoded {
        QString text;
        QByteArray utf8;
    };

    void decode(const char *begin);

    std::string_view m_utf8;
    std::unique_ptr<Decoded> m_decoded;
};

// One value of the text, read once: by scalar(), by walking its members or elements, or by
// skip(), which still checks it.
class Value {
public:
    enum class Type { Object, Array, Text, Number, Bool, Null };

    Value(od::value value, int depth, ParserState *state)
        : m_value(value)
        , m_depth(depth)
        , m_state(state)
    {
    }

    Type type()
    {
        od::json_type type;
        check(m_value.type().get(type));
        switch (type) {
        case od::json_type::object:
            return Type::Object;
        case od::json_type::array:
            return Type::Array;
        case od::json_type::string:
            return Type::Text;
        case od::json_type::number:
            return Type::Number;
        case od::json_type::boolean:
            return Type::Bool;
        case od::json_type::null:
            break;
        }
        return Type::Null;
    }

    // Any value as the lenient rules see it; lists and objects are checked and read as other.
    // Written in place: a feed has tens of thousands of them.
    void read(Scalar &out)
    {
        switch (type()) {
        case Type::Text:
            readText(&out);
            return;
        case Type::Number:
            readNumber(&out);
            return;
        case Type::Bool:
            out.kind = Scalar::Kind::Bool;
            out.boolean = readBool();
            return;
        case Type::Null:
            readNull();
            out.kind = Scalar::Kind::Null;
            return;
        case Type::Object:
        case Type::Array:
            break;
        }
        skip();
        out.kind = Scalar::Kind::Other;
    }
    Scalar scalar()
    {
        Scalar s;
        read(s);
        return s;
    }
    // The text form of a value that repeats across the text (see ParserState::sharedText).
    QString sharedText() { return m_state->sharedText(scalar()); }
    // The text form of a scalar read from this text (see ParserState::text).
    QString text(const Scalar &value) const { return m_state->text(value); }
    void skip();
    // visit(const Key &, Value &) -> bool for every member of an object, in order; a member the
    // visitor does not take (false) is skipped.
    template<typename Visit>
    void forEachMember(Visit &&visit);
    // visit(Value &) for every element of a list, in order; the visitor reads or skips each one.
    template<typename Visit>
    void forEachElement(Visit &&visit);

private:
    void enter() const;
    // Null out: only checked.
    void readText(Scalar *out);
    void readNumber(Scalar *out);
    bool readBool();
    void readNull();

    od::value m_value;
    int m_depth;
    ParserState *m_state;
};

// A whole text being read. Construction indexes it (JsonSyntaxError when that fails).
class Document {
public:
    // parser: working memory to reuse; null takes fresh memory for this text alone.
    Document(QByteArrayView text, JsonParser *parser);
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    // The top value read as an object by read(Value &, Fault &) -> T. Throws JsonSyntaxError when
    // the text is not JSON and DecodeError when the top value is not an object; a fault that read
    // reported comes back in the slot.
    template<typename T, typename Read>
    Slot<T> readObjectKeepingFault(Read &&read);

    // The same, raising the fault.
    template<typename T, typename Read>
    T readObject(Read &&read)
    {
        Slot<T> slot = readObjectKeepingFault<T>(std::forward<Read>(read));
        if (slot.fault)
            throw *slot.fault;
        return std::move(slot.value);
    }

private:
    Value::Type rootType();
    [[noreturn]] void refuseRoot(Value::Type type);
    void finish();

    std::unique_ptr<JsonParser> m_ownParser;
    ParserState *m_state;
    QByteArrayView m_text;
    od::document m_document;
};

template<typename Visit>
void Value::forEachMember(Visit &&visit)
{
    enter();
    od::object object;
    check(m_value.get_object().get(object));
    for (auto member : object) {
        od::field field;
        check(std::move(member).get(field));
        const Key key(field);
        Value value(field.value(), m_depth + 1, m_state);
        if (!visit(key, value))
            value.skip();
    }
}

template<typename Visit>
void Value::forEachElement(Visit &&visit)
{
    enter();
    od::array array;
    check(m_value.get_array().get(array));
    for (auto element : array) {
        od::value item;
        check(std::move(element).get(item));
        Value value(item, m_depth + 1, m_state);
        visit(value);
    }
}

// A list member: null is empty, anything but a list of objects is a fault. read(Value &, Fault &)
// reads each element; a fault inside an element comes back with the element's path in front.
template<typename T, typename Read>
Slot<QList<T>> listOf(Value &value, QAnyStringView member, Read &&read)
{
    Slot<QList<T>> out;
    const Value::Type type = value.type();
    if (type != Value::Type::Array) {
        value.skip();
        if (type != Value::Type::Null)
            out.fault.emplace(member.toString(), QStringLiteral("not a list"));
        return out;
    }
    qsizetype index = 0;
    value.forEachElement([&](Value &element) {
        const qsizetype i = index++;
        if (out.fault) {
            element.skip();
            return;
        }
        if (element.type() != Value::Type::Object) {
            element.skip();
            out.fault.emplace(elementPath(member, i), QStringLiteral("not an object"));
            return;
        }
        Fault inner;
        T item = read(element, inner);
        if (inner)
            out.fault.emplace(elementPath(member, i) + u'.' + inner->member(), inner->detail());
        else
            out.value.append(std::move(item));
    });
    return out;
}

// The first fault of the given slots, in the order given.
template<typename... Slots>
Fault firstFault(const Slots &...read)
{
    Fault fault;
    const auto take = [&fault](const Fault &f) {
        if (!fault && f)
            fault = f;
    };
    (take(read.fault), ...);
    return fault;
}

template<typename T, typename Read>
Slot<T> Document::readObjectKeepingFault(Read &&read)
{
    const Value::Type type = rootType();
    if (type != Value::Type::Object)
        refuseRoot(type);
    od::value root;
    check(m_document.get_value().get(root));
    Value value(root, 0, m_state);
    Slot<T> slot;
    slot.value = read(value, slot.fault);
    finish();
    return slot;
}

} // namespace velmo::json
