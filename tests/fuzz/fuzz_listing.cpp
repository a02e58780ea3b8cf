// A page of the catalogue or of search results.

#include "FuzzSupport.h"

using namespace velmo;

namespace {

QString dump(const MoviePage &p)
{
    return fuzz::dump(p.items) + QStringLiteral("|%1|%2|%3").arg(p.page).arg(p.pages).arg(p.total);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static JsonParser parser;
    const QByteArrayView text = fuzz::bytes(data, size);
    // The 2 is the page number handed to the decoder. Both sides of the comparison below pass the
    // same one, because the page is part of the dumped text and must not differ by itself.
    fuzz::attempt([&] { return MoviePage::fromJsonText(text, 2, &parser); });
    if (fuzz::depthOf(text) < 1000) {
        fuzz::compareWithDocument(
            text, [&] { return dump(MoviePage::fromJsonText(text, 2, &parser)); },
            [](const QJsonObject &o) { return dump(MoviePage::fromJson(o, 2)); });
    }
    return 0;
}
