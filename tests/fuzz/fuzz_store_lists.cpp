// Stored favourites and watch history: the store's list of texts, then a title from each.

#include "FuzzSupport.h"
#include "core/store/KvStore.h"
#include "core/store/Store.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<KvValue> stored
        = KvStore::decode(QStringLiteral("stringList"), QString::fromUtf8(fuzz::bytes(data, size)));
    if (!stored)
        return 0;
    const QStringList entries = std::get<QStringList>(*stored);
    const QList<MoviePtr> movies = Store::moviesFromEntries(entries);
    if (movies.size() > entries.size())
        std::abort();
    // A title that was read back is stored again in the same form.
    for (const MoviePtr &movie : movies) {
        const Movie again = Movie::fromJson(movie->toJson());
        if (again.id != movie->id || again.source != movie->source || again.name != movie->name)
            std::abort();
    }
    return 0;
}
