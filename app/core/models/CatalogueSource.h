#pragma once

#include <QLatin1String>
#include <QString>

namespace velmo {

// The service mixes two catalogues; a title's "source" names the one it comes from.
inline constexpr QLatin1String kVelmoSource("velmo");
inline constexpr QLatin1String kMarloSource("marlo");

// Titles of the "marlo" catalogue carry an id that begins with "t": service paths, cache keys and
// store keys rely on it.
inline constexpr char16_t kMarloIdPrefix = u't';

inline bool isMarloId(const QString &id)
{
    return id.startsWith(kMarloIdPrefix);
}

} // namespace velmo
