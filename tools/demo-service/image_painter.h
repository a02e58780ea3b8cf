#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace demo {

// Draws posters (2:3) and banners (16:9) as JPEG: a gradient seeded by the key and the title
// written over it. Drawn images are kept, so each is drawn once per run.
class ImagePainter {
public:
    QByteArray poster(const QString &id, const QString &title, const QString &caption, bool vip);
    QByteArray banner(int index, const QString &title, const QString &caption, bool isAd);

private:
    QHash<QString, QByteArray> m_cache;
};

} // namespace demo
