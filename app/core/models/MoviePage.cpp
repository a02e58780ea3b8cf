#include "core/models/MoviePage.h"

#include "core/models/JsonValues.h"

namespace velmo {

using namespace Qt::Literals::StringLiterals;

MoviePage MoviePage::fromJson(const QJsonObject &json, int requestedPage)
{
    MoviePage p;
    p.items = json::listOf<MoviePtr>(json, "items"_L1, json::sharedOf<Movie>());
    p.page = json::integer(json.value("page"_L1), requestedPage);
    p.pages = json::integer(json.value("pages"_L1), 1);
    p.total = json::integer(json.value("total"_L1), 0);
    return p;
}

} // namespace velmo
