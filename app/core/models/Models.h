#pragma once

// Immutable catalogue records as the service sends them. Decoding is lenient about scalar types
// and strict about structure: a structural mismatch throws DecodeError naming the member.

#include "DecodeError.h"
#include "Episode.h"
#include "FilterGroup.h"
#include "HomeData.h"
#include "Movie.h"
#include "MovieDetail.h"
#include "MoviePage.h"
