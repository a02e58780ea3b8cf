#pragma once

#include <memory>

namespace velmo {

namespace json {
class ParserState;
}

// Working memory for reading JSON text. Reading n bytes takes several times n bytes of memory;
// an owner that reads often (the service client) keeps one, so that memory is reused instead of
// allocated and faulted in for every answer. Used by one thread at a time.
class JsonParser {
public:
    JsonParser();
    ~JsonParser();
    JsonParser(const JsonParser &) = delete;
    JsonParser &operator=(const JsonParser &) = delete;

    json::ParserState &state() { return *m_state; }

private:
    std::unique_ptr<json::ParserState> m_state;
};

} // namespace velmo
