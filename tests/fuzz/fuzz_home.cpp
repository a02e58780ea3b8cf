// The home feed as the client reads it from the network, with the parser kept between answers
// as the client keeps it.

#include "FuzzSupport.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static JsonParser parser;
    const QByteArrayView text = fuzz::bytes(data, size);
    fuzz::attempt([&] { return HomeData::fromJsonText(text, &parser); });
    if (fuzz::depthOf(text) < 1000) {
        fuzz::compareWithDocument(
            text, [&] { return fuzz::dump(HomeData::fromJsonText(text, &parser)); },
            [](const QJsonObject &o) { return fuzz::dump(HomeData::fromJson(o)); });
    }
    return 0;
}
