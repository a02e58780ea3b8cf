/*
 * Derives the display texts of a movie record and wraps lists of records for QML.
 */
#include "widgets/RecordValues.h"

#include <cmath>

namespace velmo {

QString MovieValue::metaLine() const
{
    if (!m_movie)
        return {};
    QStringList parts;
    for (const QString *part : { &m_movie->yilName, &m_movie->turiName }) {
        if (!part->trimmed().isEmpty())
            parts << *part;
    }
    return parts.join(QStringLiteral(" · "));
}

// The 1e-9 lifts products that binary fractions leave a hair under a half, which floor would
// otherwise round down.
QString MovieValue::oneDecimal(double value)
{
    // Half rounds up (8.45 -> 8.5), as people read scores.
    const double rounded = std::floor(value * 10.0 + 0.5 + 1e-9) / 10.0;
    return QString::number(rounded, 'f', 1);
}

QVariantList movieValues(const QList<MoviePtr> &movies)
{
    QVariantList list;
    list.reserve(movies.size());
    for (const MoviePtr &m : movies)
        list.append(QVariant::fromValue(MovieValue(m)));
    return list;
}

} // namespace velmo
