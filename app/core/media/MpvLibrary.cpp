/*
 * Fills a table of function pointers from the libmpv shared library at run time, so that callers
 * reach libmpv through the table. The first use of instance() runs load(), which opens the
 * library, looks up one symbol after another with resolve(), and checks the API version last,
 * through a pointer it has just filled. Each step that goes wrong ends in fail(), which throws, so
 * a caller gets either a complete table or a MediaError, never a partly filled one.
 */
#include "core/media/MpvLibrary.h"

#include "core/media/MediaPlayer.h"

#include <QLibrary>

namespace velmo {

namespace {

[[noreturn]] void fail(const char *soname, const QString &why)
{
    throw MediaError(MediaError::Kind::LibraryMissing,
        QStringLiteral("the media library %1 could not be loaded: %2")
            .arg(QString::fromUtf8(soname), why));
}

// F is deduced from the table's field, so the cast always yields the signature the libmpv header
// declares for that field. The symbol is only a string to the compiler: name and field must be
// kept in step by hand.
template<typename F>
void resolve(QLibrary &library, const char *soname, const char *symbol, F &target)
{
    const QFunctionPointer address = library.resolve(symbol);
    if (!address)
        fail(soname, library.errorString());
    target = reinterpret_cast<F>(address);
}

} // namespace

const MpvLibrary &MpvLibrary::instance()
{
    // A throwing initialiser leaves the static uninitialised, so the next call tries again.
#if defined(Q_OS_WIN)
    static const MpvLibrary library = load("libmpv-2.dll");
#else
    // The language serialises the initialisation of a local static, so threads arriving together
    // share one load.
    static const MpvLibrary library = load("libmpv.so.2");
#endif
    return library;
}

MpvLibrary MpvLibrary::load(const char *soname)
{
    // Portable loading (Windows has no dlopen); QLibrary never unloads on destruction.
    QLibrary library(QString::fromUtf8(soname));
    if (!library.load())
        fail(soname, library.errorString());

    MpvLibrary f {};
    resolve(library, soname, "mpv_client_api_version", f.client_api_version);
    resolve(library, soname, "mpv_error_string", f.error_string);
    resolve(library, soname, "mpv_create", f.create);
    resolve(library, soname, "mpv_initialize", f.initialize);
    resolve(library, soname, "mpv_terminate_destroy", f.terminate_destroy);
    resolve(library, soname, "mpv_set_option_string", f.set_option_string);
    resolve(library, soname, "mpv_set_property_async", f.set_property_async);
    resolve(library, soname, "mpv_get_property_async", f.get_property_async);
    resolve(library, soname, "mpv_observe_property", f.observe_property);
    resolve(library, soname, "mpv_unobserve_property", f.unobserve_property);
    resolve(library, soname, "mpv_command_async", f.command_async);
    resolve(library, soname, "mpv_command_node_async", f.command_node_async);
    resolve(library, soname, "mpv_request_log_messages", f.request_log_messages);
    resolve(library, soname, "mpv_wait_event", f.wait_event);
    resolve(library, soname, "mpv_set_wakeup_callback", f.set_wakeup_callback);
    resolve(library, soname, "mpv_render_context_create", f.render_context_create);
    resolve(library, soname, "mpv_render_context_set_update_callback",
        f.render_context_set_update_callback);
    resolve(library, soname, "mpv_render_context_update", f.render_context_update);
    resolve(library, soname, "mpv_render_context_render", f.render_context_render);
    resolve(library, soname, "mpv_render_context_report_swap", f.render_context_report_swap);
    resolve(library, soname, "mpv_render_context_free", f.render_context_free);

    // The event and node layouts used here are those of client API 2.x.
    const unsigned long version = f.client_api_version();
    // The major version sits above the low 16 bits: 0x20003 gives 2 and 3 and passes, while
    // 0x1006D gives 1.109 and is refused.
    if ((version >> 16) != 2)
        fail(soname,
            QStringLiteral("client API %1.%2, expected 2.x")
                .arg(version >> 16)
                .arg(version & 0xffff));
    return f;
}

} // namespace velmo
