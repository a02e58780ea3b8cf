#pragma once

#include <QString>

namespace demo {

// A handful of short clips shared by every episode: episode N plays clip N mod kClipCount.
constexpr int kClipCount = 3;

inline QString clipName(int clip)
{
    return QStringLiteral("clip%1").arg(clip);
}
inline QString hlsPath(int clip)
{
    return QStringLiteral("/media/%1/index.m3u8").arg(clipName(clip));
}
inline QString mp4Path(int clip)
{
    return QStringLiteral("/media/%1/video.mp4").arg(clipName(clip));
}

// Makes the clips with ffmpeg into `dir` unless they are already there. Returns false when
// some clip could not be made; the service still runs, its media addresses then answer 404.
bool prepareMedia(const QString &dir);

} // namespace demo
