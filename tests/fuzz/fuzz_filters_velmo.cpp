// The own catalogue's filter answer: every member but "ok" a group, in the order of the body.

#include "FuzzSupport.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static JsonParser parser;
    QList<FilterGroup> groups;
    try {
        FilterGroup::appendVelmoJson(fuzz::bytes(data, size), groups, &parser);
    } catch (const DecodeError &) {
    }
    for (const FilterGroup &group : groups) {
        if (group.key == QLatin1String("ok") || group.isMarlo)
            std::abort();
    }
    return 0;
}
