#pragma once

// What the screen and player tests share: a service client of their own behind Api::instance(),
// the process store opened empty, and a way to see that a destroyed controller is never touched.

#include "ServiceStubs.h"
#include "core/api/Api.h"
#include "core/store/Store.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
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
        api.http().cancelAll();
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

// Keeps the memory of a destroyed object zeroed, so that any later write through a stale pointer
// shows up, and a later call through one trips over null members instead of passing by chance.
template<typename T>
class Graveyard {
public:
    template<typename... Args>
    T *raise(Args &&...args)
    {
        m_object = new (m_bytes) T(std::forward<Args>(args)...);
        return m_object;
    }
    void bury()
    {
        m_object->~T();
        m_object = nullptr;
        std::memset(m_bytes, kMark, sizeof m_bytes);
    }
    bool untouched() const
    {
        return std::all_of(
            std::begin(m_bytes), std::end(m_bytes), [](unsigned char b) { return b == kMark; });
    }
    ~Graveyard()
    {
        if (m_object)
            m_object->~T();
    }

private:
    static constexpr unsigned char kMark = 0;
    alignas(T) unsigned char m_bytes[sizeof(T)];
    T *m_object = nullptr;
};

} // namespace velmo::test
