// The stored home snapshot: text kept by the store, decoded at start before any answer arrives.

#include "FuzzSupport.h"
#include "core/api/Api.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static JsonParser parser;
    // What the store hands back is text; whatever it holds, the result is a feed or none.
    Api::homeFromSnapshot(QString::fromUtf8(fuzz::bytes(data, size)), &parser);
    return 0;
}
