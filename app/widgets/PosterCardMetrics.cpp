/*
 * Computes poster card sizes from the width, with text heights measured from the very fonts the
 * card is given.
 */
#include "widgets/PosterCardMetrics.h"

#include "core/theme/TextStyle.h"

#include <QFontMetricsF>

#include <cmath>

namespace velmo {

namespace {

bool large(qreal width)
{
    // A width of exactly 150 still gets the small fonts.
    return width > 150;
}

qreal lineHeight(const QFont &font)
{
    return std::ceil(QFontMetricsF(font).height());
}

} // namespace

qreal PosterCardMetrics::posterHeight(qreal width)
{
    return 1.46 * width;
}

QFont PosterCardMetrics::titleFont(qreal width)
{
    return AppFont::ug(large(width) ? 14.5 : 12.5, 600);
}

QFont PosterCardMetrics::metaFont(qreal width)
{
    return AppFont::ug(large(width) ? 11.5 : 10.5);
}

qreal PosterCardMetrics::titleHeight(qreal width)
{
    return lineHeight(titleFont(width));
}

qreal PosterCardMetrics::metaHeight(qreal width)
{
    return lineHeight(metaFont(width));
}

qreal PosterCardMetrics::height(qreal width, bool withMeta)
{
    const qreal text = textGap() + titleHeight(width);
    // At width 100 this is 146 + 8 + the title line, plus 2 + the second line when shown.
    return posterHeight(width) + text + (withMeta ? metaGap() + metaHeight(width) : 0);
}

qreal PosterCardMetrics::bandHeight(qreal width)
{
    // Counts the second line even for cards without it, so bands of equal width match.
    return headroom() + height(width, true);
}

} // namespace velmo
