#pragma once

#include "catalogue.h"

#include <QByteArray>
#include <QJsonObject>
#include <QUrlQuery>

namespace demo {

struct ApiAnswer {
    int status = 200;
    QByteArray json; // serialised by hand where member order matters
};

// Builds the JSON answers of the paths under /api. `origin` ("http://host:port") is put in front
// of image and some media addresses.
class JsonAnswers {
public:
    explicit JsonAnswers(const Catalogue &catalogue)
        : m_catalogue(catalogue)
    {
    }

    // `path` is the part after "/api".
    ApiAnswer answer(const QString &path, const QUrlQuery &query, const QString &origin) const;

    static QString posterPath(const QString &id);
    static QString bannerPath(int index);

private:
    QJsonObject movie(const Title &t, const QString &origin, bool withNotes) const;
    ApiAnswer home(const QString &origin) const;
    ApiAnswer listing(const QUrlQuery &query, const QString &origin) const;
    ApiAnswer velmoFilters() const;
    ApiAnswer marloFilters() const;
    ApiAnswer detail(const Title &t, const QString &origin) const;
    ApiAnswer play(const Title &t, const QUrlQuery &query, const QString &origin) const;

    const Catalogue &m_catalogue;
};

} // namespace demo
