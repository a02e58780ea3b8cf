#pragma once

// Each record read from an object of the text being read. Internal to the record decoders.

#include "core/models/Episode.h"
#include "core/models/HomeData.h"
#include "core/models/JsonReader.h"
#include "core/models/Movie.h"

namespace velmo::json {

// Titles and episodes never fail; the fault is there for the list readers' sake.
Movie readMovie(Value &object, Fault &fault);
Episode readEpisode(Value &object, Fault &fault);
BannerItem readBanner(Value &object, Fault &fault);
HomeRow readHomeRow(Value &object, Fault &fault);

MoviePtr readSharedMovie(Value &object, Fault &fault);

} // namespace velmo::json
