// The second catalogue's filter answer: {"groups": [{key, name, items}]}.

#include "FuzzSupport.h"

using namespace velmo;

namespace {

QString dump(const QList<FilterGroup> &groups)
{
    QStringList out;
    for (const FilterGroup &g : groups) {
        QStringList items;
        for (const FilterItem &item : g.items)
            items << item.id + u'=' + item.name;
        // The group's flag is part of the text, so the two ways of decoding must also agree on
        // which catalogue a group belongs to.
        out << g.key + u'|' + g.name + u'|' + items.join(u',') + u'|' + QString::number(g.isMarlo);
    }
    return out.join(u'\n');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static JsonParser parser;
    const QByteArrayView text = fuzz::bytes(data, size);
    QList<FilterGroup> groups;
    // The decoder fills a list passed in instead of returning one, so the refusal is caught here
    // directly.
    try {
        FilterGroup::appendMarloJsonText(text, groups, &parser);
    } catch (const DecodeError &) {
    }
    if (fuzz::depthOf(text) < 1000) {
        fuzz::compareWithDocument(
            text,
            [&] {
                // Decoding appends, so the comparison starts from an empty list; reusing groups
                // would show each group twice.
                QList<FilterGroup> read;
                FilterGroup::appendMarloJsonText(text, read, &parser);
                return dump(read);
            },
            [](const QJsonObject &o) { return dump(FilterGroup::fromMarloJson(o)); });
    }
    return 0;
}
