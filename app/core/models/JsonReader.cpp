#include "core/models/JsonReader.h"

#include <QJsonDocument>

#include <charconv>
#include <cmath>
#include <cstring>

namespace velmo {

JsonParser::JsonParser()
    : m_state(std::make_unique<json::ParserState>())
{
}

JsonParser::~JsonParser() = default;

namespace json {

namespace {

// Past this much text the working memory (several times the text) is not kept for the next one.
constexpr size_t kKeptTextBytes = size_t(4) << 20;

std::string_view trimmedRight(std::string_view s)
{
    while (!s.empty() && isJsonSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The rest of a string after its opening quote, up to its closing quote, with its escapes
// decoded as QJsonDocument decodes them: a \u escape of an unpaired surrogate is kept as that
// code unit, and a backslash before any other ASCII character stands for that character. The
// structural index has already made sure the closing quote exists and the bytes are UTF-8.
bool unescape(const char *p, QString *out)
{
    const char *run = p;
    const auto flush = [&] {
        // QString::fromUtf8 drops a byte order mark that opens its input; QJsonDocument keeps
        // every one in a string with escapes.
        while (p - run >= 3 && std::memcmp(run, "\xEF\xBB\xBF", 3) == 0) {
            out->append(QChar(0xFEFF));
            run += 3;
        }
        if (p > run)
            out->append(QString::fromUtf8(run, p - run));
    };
    for (;;) {
        const char c = *p;
        if (c == '"') {
            flush();
            return true;
        }
        if (c != '\\') {
            ++p;
            continue;
        }
        flush();
        ++p;
        switch (*p++) {
        case '"':
            out->append(u'"');
            break;
        case '\\':
            out->append(u'\\');
            break;
        case '/':
            out->append(u'/');
            break;
        case 'b':
            out->append(u'\b');
            break;
        case 'f':
            out->append(u'\f');
            break;
        case 'n':
            out->append(u'\n');
            break;
        case 'r':
            out->append(u'\r');
            break;
        case 't':
            out->append(u'\t');
            break;
        case 'u': {
            char16_t code = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = hexDigit(p[i]);
                if (digit < 0)
                    return false;
                code = char16_t(code * 16 + digit);
            }
            p += 4;
            // A pair arrives as two escapes and joins up in UTF-16 by itself.
            out->append(QChar(code));
            break;
        }
        default:
            // QJsonDocument takes any other ASCII character after a backslash as itself.
            if (static_cast<unsigned char>(p[-1]) >= 0x80)
                return false;
            out->append(QLatin1Char(p[-1]));
            break;
        }
        run = p;
    }
}

// A number as QJsonDocument reads one: JSON's grammar, also with nothing after the point ("1.").
bool isNumberText(std::string_view s)
{
    size_t i = 0;
    const auto digits = [&] {
        const size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        return i - start;
    };
    if (i < s.size() && s[i] == '-')
        ++i;
    if (i < s.size() && s[i] == '0')
        ++i;
    else if (digits() == 0)
        return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        digits();
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == s.size();
}

// A zero read from a number whose digits are not all zero: it was too small for a double.
bool underflowed(std::string_view number)
{
    for (const char c : number) {
        if (c == 'e' || c == 'E')
            break;
        if (c >= '1' && c <= '9')
            return true;
    }
    return false;
}

// The slow path for numbers simdjson does not take: more digits than 64 bits hold, "1.", and
// values beyond a double's range, which read as a value of the wrong kind.
Scalar lenientNumber(std::string_view token)
{
    const std::string_view number = trimmedRight(token);
    if (!isNumberText(number))
        syntaxError("bad number");
    double d = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), d);
    if (error == std::errc::result_out_of_range)
        return Scalar::other();
    if (error != std::errc() || end != number.data() + number.size())
        syntaxError("bad number");
    if (!std::isfinite(d) || (d == 0 && underflowed(number)))
        return Scalar::other();
    return Scalar::fromDouble(d);
}

// QJsonDocument accepts raw control characters inside strings, also right after a backslash
// (standing for themselves); simdjson does not. Escaping them gives the same strings.
QByteArray escapeControlCharacters(QByteArrayView text)
{
    static const char hex[] = "0123456789abcdef";
    const auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20; };
    const auto escape = [](QByteArray &out, char c) {
        out += "\\u00";
        out += hex[(c >> 4) & 0xF];
        out += hex[c & 0xF];
    };
    QByteArray out;
    out.reserve(text.size() + 64);
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\' && i + 1 < text.size() && isControl(text[i + 1])) {
                escape(out, text[++i]);
                continue;
            }
            if (c == '\\') {
                out += c;
                if (++i < text.size())
                    out += text[i];
                continue;
            }
            if (c == '"') {
                inString = false;
            } else if (isControl(c)) {
                escape(out, c);
                continue;
            }
        } else if (c == '"') {
            inString = true;
        }
        out += c;
    }
    return out;
}

} // namespace

void syntaxError(const char *what)
{
    throw JsonSyntaxError(QString::fromLatin1(what));
}

void syntaxError(simdjson::error_code error)
{
    throw JsonSyntaxError(QString::fromLatin1(simdjson::error_message(error)));
}

QString elementPath(QAnyStringView member, qsizetype index)
{
    return member.toString() + u'[' + QString::number(index) + u']';
}

QByteArray compactText(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void ParserState::load(QByteArrayView text)
{
    m_shared.clear();
    m_decoded.clear();
    const size_t size = size_t(text.size());
    const size_t needed = size + simdjson::SIMDJSON_PADDING;
    if (m_capacity < needed) {
        m_buffer.reset(new char[needed]);
        m_capacity = needed;
    }
    if (size > 0)
        std::memcpy(m_buffer.get(), text.data(), size);
    std::memset(m_buffer.get() + size, 0, simdjson::SIMDJSON_PADDING);
    m_size = size;
}

simdjson::error_code ParserState::parse(od::document *document)
{
    return m_parser.iterate(m_buffer.get(), m_size, m_capacity).get(*document);
}

od::document ParserState::iterate(QByteArrayView text)
{
    load(text);
    od::document document;
    simdjson::error_code error = parse(&document);
    if (error == simdjson::UNESCAPED_CHARS) {
        load(escapeControlCharacters(text));
        error = parse(&document);
    }
    check(error);
    return document;
}

void ParserState::releaseIfLarge()
{
    if (m_capacity <= kKeptTextBytes)
        return;
    m_buffer.reset();
    m_capacity = 0;
    m_size = 0;
    m_parser = od::parser();
    m_shared.clear();
    m_arena.release();
    m_decoded = {};
}

const QString *ParserState::keepDecoded(QString text)
{
    m_decoded.push_back(std::move(text));
    return &m_decoded.back();
}

void Key::decode(const char *begin)
{
    m_decoded = std::make_unique<Decoded>();
    if (!unescape(begin, &m_decoded->text))
        syntaxError("bad escape in a name");
    m_decoded->utf8 = m_decoded->text.toUtf8();
    m_utf8 = std::string_view(m_decoded->utf8.constData(), size_t(m_decoded->utf8.size()));
}

QString Key::toString() const
{
    return m_decoded ? m_decoded->text : QString::fromUtf8(m_utf8.data(), qsizetype(m_utf8.size()));
}

void Value::enter() const
{
    if (m_depth >= kMaxDepth)
        syntaxError("nested too deep");
}

void Value::skip()
{
    switch (type()) {
    case Type::Object:
        forEachMember([](const Key &, Value &) { return false; });
        return;
    case Type::Array:
        forEachElement([](Value &element) { element.skip(); });
        return;
    case Type::Text:
        readText(nullptr);
        return;
    case Type::Number:
        readNumber(nullptr);
        return;
    case Type::Bool:
        readBool();
        return;
    case Type::Null:
        readNull();
        return;
    }
}

void Value::readText(Scalar *out)
{
    // The token runs from the opening quote to the next structural character: the closing quote
    // and perhaps white space. The value is left for the iteration to step over.
    const std::string_view token = trimmedRight(m_value.raw_json_token());
    if (token.size() < 2 || token.back() != '"')
        syntaxError("bad string");
    const std::string_view body = token.substr(1, token.size() - 2);
    // One scan finds the closing quote of a string without escapes, the most common kind.
    if (*quoteOrBackslash(body.data()) == '"') {
        if (out) {
            out->kind = Scalar::Kind::Text;
            out->utf8 = body;
            out->decoded = nullptr;
        }
        return;
    }
    QString text;
    if (!unescape(body.data(), &text))
        syntaxError("bad escape in a string");
    if (out) {
        out->kind = Scalar::Kind::Text;
        out->decoded = m_state->keepDecoded(std::move(text));
    }
}

void Value::readNumber(Scalar *out)
{
    if (!out) {
        // Skipped: only its form matters.
        if (!isNumberText(trimmedRight(m_value.raw_json_token())))
            syntaxError("bad number");
        return;
    }
    // Reading a number does not move past it, so its text is still there for the slow paths.
    od::number number;
    const simdjson::error_code error = m_value.get_number().get(number);
    Scalar read;
    if (error == simdjson::NUMBER_ERROR) {
        read = lenientNumber(m_value.raw_json_token());
    } else {
        check(error);
        switch (number.get_number_type()) {
        case od::number_type::signed_integer:
            read = Scalar::fromInt(number.get_int64());
            break;
        case od::number_type::unsigned_integer:
            // Beyond qint64: a double, as QJsonDocument reads it.
            read = Scalar::fromDouble(double(number.get_uint64()));
            break;
        case od::number_type::floating_point_number: {
            const double d = number.get_double();
            read = d == 0 && underflowed(trimmedRight(m_value.raw_json_token()))
                ? Scalar::other()
                : Scalar::fromDouble(d);
            break;
        }
        }
    }
    *out = read;
}

bool Value::readBool()
{
    bool b = false;
    check(m_value.get_bool().get(b));
    return b;
}

void Value::readNull()
{
    bool isNull = false;
    check(m_value.is_null().get(isNull));
    if (!isNull)
        syntaxError("bad literal");
}

Document::Document(QByteArrayView text, JsonParser *parser)
{
    if (!parser) {
        m_ownParser = std::make_unique<JsonParser>();
        parser = m_ownParser.get();
    }
    m_state = &parser->state();
    // QJsonDocument skips a byte order mark.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    m_text = text;
    m_document = m_state->iterate(m_text);
}

Document::~Document()
{
    m_state->releaseIfLarge();
}

Value::Type Document::rootType()
{
    od::json_type type;
    check(m_document.type().get(type));
    switch (type) {
    case od::json_type::object:
        return Value::Type::Object;
    case od::json_type::array:
        return Value::Type::Array;
    default:
        // Only told apart from each other by refuseRoot().
        return Value::Type::Null;
    }
}

void Document::refuseRoot(Value::Type type)
{
    if (type != Value::Type::Array) {
        // A lone scalar cannot be read as a value of its own; inside a list it can, and a text
        // of more than one value shows up as more than one element.
        const QByteArray wrapped = '[' + m_text.toByteArray() + ']';
        m_document = m_state->iterate(wrapped);
        od::value root;
        check(m_document.get_value().get(root));
        int count = 0;
        Value(root, 0, m_state).forEachElement([&count](Value &element) {
            ++count;
            element.skip();
        });
        if (count != 1)
            syntaxError("more than one value");
        finish();
        throw DecodeError(QString(), QStringLiteral("not an object"));
    }
    od::value root;
    check(m_document.get_value().get(root));
    Value(root, 0, m_state).skip();
    finish();
    throw DecodeError(QString(), QStringLiteral("not an object"));
}

void Document::finish()
{
    // Out of bounds once everything has been read; a location means more text follows.
    if (m_document.current_location().error() == simdjson::SUCCESS)
        syntaxError("more than one value");
}

} // namespace json

} // namespace velmo
