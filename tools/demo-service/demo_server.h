#pragma once

#include "catalogue.h"
#include "image_painter.h"
#include "json_answers.h"

#include <QAbstractHttpServer>
#include <QRandomGenerator>

namespace demo {

struct ServerOptions {
    int delayMs = 0; // every API answer waits this long
    double failRate = 0; // this fraction of API answers fails with 500
    QString mediaDir;
    bool verbose = false;
};

// Routes /api/..., /img/... and /media/... and writes the answers.
class DemoServer : public QAbstractHttpServer {
public:
    DemoServer(const Catalogue &catalogue, const ServerOptions &options);

    // Used for absolute addresses when a request has no usable Host header.
    void setFallbackOrigin(const QString &origin) { m_fallbackOrigin = origin; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Call {
        QString path;
        QUrlQuery query;
        QString origin;
        QByteArray range;
        bool headOnly = false;
        bool close = false;
    };

    void answerApi(QTcpSocket *socket, const Call &call);
    void answerImage(QTcpSocket *socket, const Call &call);
    void answerMedia(QTcpSocket *socket, const Call &call);
    QString originOf(const QHttpServerRequest &request) const;

    const Catalogue &m_catalogue;
    JsonAnswers m_answers;
    ImagePainter m_painter;
    ServerOptions m_options;
    QRandomGenerator m_failures;
    QString m_fallbackOrigin;
};

} // namespace demo
