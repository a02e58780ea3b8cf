#pragma once

// libmpv's functions, looked up at run time: linking libmpv would load some 180 more shared
// libraries before main() in every binary, player or not.

#include <mpv/client.h>
#include <mpv/render.h>

namespace velmo {

struct MpvLibrary {
    decltype(&mpv_client_api_version) client_api_version;
    decltype(&mpv_error_string) error_string;
    decltype(&mpv_create) create;
    decltype(&mpv_initialize) initialize;
    decltype(&mpv_terminate_destroy) terminate_destroy;
    decltype(&mpv_set_option_string) set_option_string;
    decltype(&mpv_set_property_async) set_property_async;
    decltype(&mpv_get_property_async) get_property_async;
    decltype(&mpv_observe_property) observe_property;
    decltype(&mpv_unobserve_property) unobserve_property;
    decltype(&mpv_command_async) command_async;
    decltype(&mpv_command_node_async) command_node_async;
    decltype(&mpv_request_log_messages) request_log_messages;
    decltype(&mpv_wait_event) wait_event;
    decltype(&mpv_set_wakeup_callback) set_wakeup_callback;
    decltype(&mpv_render_context_create) render_context_create;
    decltype(&mpv_render_context_set_update_callback) render_context_set_update_callback;
    decltype(&mpv_render_context_update) render_context_update;
    decltype(&mpv_render_context_render) render_context_render;
    decltype(&mpv_render_context_report_swap) render_context_report_swap;
    decltype(&mpv_render_context_free) render_context_free;

    // The process's table, loaded from libmpv.so.2 (libmpv-2.dll on Windows) on first use. Throws
    // MediaError (LibraryMissing) when it cannot be loaded; a later call tries again.
    static const MpvLibrary &instance();

    // Loads a table from the named library; the library stays loaded for the life of the process.
    static MpvLibrary load(const char *soname);
};

} // namespace velmo
