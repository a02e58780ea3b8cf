#pragma once

// Immutable catalogue records as the service sends them. Decoding is lenient about scalar types
// and strict about structure: a structural mismatch throws DecodeError naming the member.

#include "core/models/DecodeError.h"
#include "core/models/Episode.h"
#include "core/models/FilterGroup.h"
#include "core/models/HomeData.h"
#include "core/models/Movie.h"
#include "core/models/MovieDetail.h"
#include "core/models/MoviePage.h"
