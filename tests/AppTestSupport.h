#pragma once

// What the screen and player tests share: a service client of their own behind Api::instance(),
// and the process store opened empty.

#include "ServiceStubs.h"
#include "core/api/Api.h"
#include "core/store/Store.h"

#include <QFile>
#include <QTest>

#include <chrono>
#include <utility>

namespace velmo::test {

constexpr int kWaitMs = 10000;

// Timeouts a test never meets unless it means to, and a retry that does not keep it waiting.
inline ApiSettings quickSettings()
{
    using namespace std::chrono_literals;
    ApiSettings settings;
    settings.timeouts = HttpTimeouts { 5000ms, 5000ms, 5000ms };
    settings.retryDelay = 10ms;
    return settings;
}

// The process store, emptied and opened. A test binary keeps its home between runs, so every run
// starts from a fresh file.
inline bool openEmptyStore()
{
    const QString path = Store::instance().databasePath();
    for (const char *suffix : { "", "-wal", "-shm", "-journal" })
        QFile::remove(path + QLatin1String(suffix));
    return stubs::run(stubs::asValue(Store::instance().init())).ok() && Store::instance().isOpen();
}

// A client of its own on a service stub (or on another origin), reached through Api::instance()
// for as long as the rig lives; on the real store, and on the given clock if there is one.
class ApiRig {
public:
    explicit ApiRig(const QString &origin = {}, const ApiSettings &settings = quickSettings(),
        Api::Clock clock = {})
        : api(origin.isEmpty() ? service.origin() : origin, &Store::instance(), settings,
            std::move(clock))
    {
        Api::setInstanceForTest(&api);
    }
    ~ApiRig()
    {
        // Requests still under way end while the client is alive.
        api.cancelAll();
        QTest::qWait(20);
        Api::setInstanceForTest(nullptr);
    }
    ApiRig(const ApiRig &) = delete;
    ApiRig &operator=(const ApiRig &) = delete;

    stubs::ServiceStub service;
    Api api;
};

// Store keys are per title, so a case that stores anything plays a title no other case touched.
inline QString freshId()
{
    static int serial = 1000;
    return QString::number(++serial);
}

// A home feed answer with one banner, the given rows and sections, and the catalogue counts.
inline QByteArray feed(int movies, int episodes,
    const QByteArray &rows = R"([{"name":"r","items":[{"id":1}]}])",
    const QByteArray &sections = "[]")
{
    return R"({"banners":[{"velmoId":"1","title":"b"}],"rows":)" + rows + R"(,"sections":)"
        + sections + R"(,"announcements":[],"stats":{"movies":)" + QByteArray::number(movies)
        + R"(,"episodes":)" + QByteArray::number(episodes) + "}}";
}

} // namespace velmo::test
