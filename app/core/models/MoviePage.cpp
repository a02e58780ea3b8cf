/*
 * Decodes one page of titles with its paging numbers. A single pass fills the list slot and three
 * raw scalars, which become integers with their fallbacks afterwards. A malformed list is the one
 * fault passed on; unusable paging numbers are replaced quietly.
 */
#include "core/models/MoviePage.h"

#include "core/models/RecordReaders.h"

namespace velmo {

using namespace Qt::Literals::StringLiterals;

MoviePage MoviePage::fromJson(const QJsonObject &json, int requestedPage)
{
    return fromJsonText(json::compactText(json), requestedPage);
}

MoviePage MoviePage::fromJsonText(QByteArrayView text, int requestedPage, JsonParser *parser)
{
    json::Document document(text, parser);
    return document.readObject<MoviePage>([requestedPage](json::Value &object, json::Fault &fault) {
        json::Slot<QList<MoviePtr>> items;
        json::Scalar page, pages, total;
        object.forEachMember([&](const json::Key &key, json::Value &value) {
            if (key == "items") {
                items = json::listOf<MoviePtr>(value, "items"_L1, &json::readSharedMovie);
                return true;
            }
            json::Scalar *into = key == "page" ? &page
                : key == "pages"               ? &pages
                : key == "total"               ? &total
                                               : nullptr;
            if (!into)
                return false;
            value.read(*into);
            return true;
        });
        fault = std::move(items.fault);
        MoviePage p;
        p.items = std::move(items.value);
        // A "page" of "3" gives 3, while null or 2.5 gives requestedPage. Ranges are not checked,
        // so a 0 or a negative number passes through.
        p.page = json::integer(page, requestedPage);
        p.pages = json::integer(pages, 1);
        p.total = json::integer(total, 0);
        return p;
    });
}

} // namespace velmo
