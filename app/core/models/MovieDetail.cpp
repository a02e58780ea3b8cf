/*
 * Decodes a title's detail answer: the title itself, its episodes, related titles and whether it
 * can play. readDetail makes one pass over the members, noting faults instead of stopping at them,
 * and picks the one to report once everything has been seen. The marlo flag comes from the caller
 * rather than from the decoded title, and affects nothing but how playReady is judged.
 */
#include "core/models/MovieDetail.h"

#include "core/models/RecordReaders.h"

namespace velmo {

using namespace Qt::Literals::StringLiterals;

namespace {

MovieDetail readDetail(json::Value &object, json::Fault &fault, bool marlo)
{
    // Kept apart so that the fault can say what was wrong; a null "movie" counts as missing, like
    // an absent one.
    enum class MovieState { Missing, NotAnObject, Read };
    MovieState movieState = MovieState::Missing;
    Movie movie;
    json::Slot<QList<Episode>> episodes;
    json::Slot<QList<MoviePtr>> related;
    json::Scalar playReady;
    object.forEachMember([&](const json::Key &key, json::Value &value) {
        if (key == "movie") {
            // Taken before the value is read or skipped, because the choice of message below still
            // needs it.
            const json::Value::Type type = value.type();
            if (type == json::Value::Type::Object) {
                // Satisfies the reader's signature; reading a title reports no fault, so nothing
                // is lost by dropping it.
                json::Fault never;
                movie = json::readMovie(value, never);
                movieState = MovieState::Read;
            } else {
                value.skip();
                movieState = type == json::Value::Type::Null ? MovieState::Missing
                                                             : MovieState::NotAnObject;
            }
        } else if (key == "episodes") {
            episodes = json::listOf<Episode>(value, "episodes"_L1, &json::readEpisode);
        } else if (key == "related") {
            related = json::listOf<MoviePtr>(value, "related"_L1, &json::readSharedMovie);
        } else if (key == "playReady") {
            playReady = value.scalar();
        } else {
            return false;
        }
        return true;
    });

    // A bad "movie" outranks a bad list wherever the two stand in the text, so the reported fault
    // does not depend on member order.
    if (movieState == MovieState::Missing)
        fault.emplace(u"movie"_s, u"missing"_s);
    else if (movieState == MovieState::NotAnObject)
        fault.emplace(u"movie"_s, u"not an object"_s);
    else
        fault = json::firstFault(episodes, related);

    MovieDetail d;
    d.movie = std::move(movie);
    // Moving the lists out comes after firstFault has looked at their slots.
    d.episodes = std::move(episodes.value);
    // The second catalogue only plays what it says is ready; the own catalogue plays unless told
    // otherwise.
    d.playReady = marlo ? json::isTrue(playReady)
                        : !(playReady.kind == json::Scalar::Kind::Bool && !playReady.boolean);
    d.related = std::move(related.value);
    return d;
}

} // namespace

MovieDetail MovieDetail::fromJson(const QJsonObject &json, bool marlo)
{
    return fromJsonText(json::compactText(json), marlo);
}

MovieDetail MovieDetail::fromJsonText(QByteArrayView text, bool marlo, JsonParser *parser)
{
    json::Document document(text, parser);
    // The flag travels in the capture, as the reader's signature has no place for it.
    return document.readObject<MovieDetail>([marlo](json::Value &object, json::Fault &fault) {
        return readDetail(object, fault, marlo);
    });
}

} // namespace velmo
