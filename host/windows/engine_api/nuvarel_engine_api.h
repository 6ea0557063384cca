/*
 * The engine API: everything the Windows host program uses of the UI engine library and of the
 * three native plugin libraries, and nothing more.
 *
 * An engine library (the engine that runs the application, or the test engine in test_engine/)
 * exports the nuvarel_engine_* and nuvarel_view_* functions as "nuvarel_engine.dll"; each plugin
 * library exports its one registration function. All functions are called on the thread that owns
 * the host's window.
 */
#ifndef NUVAREL_ENGINE_API_H
#define NUVAREL_ENGINE_API_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifndef NUVAREL_ENGINE_EXPORT
#define NUVAREL_ENGINE_EXPORT __declspec(dllimport)
#endif
#ifndef NUVAREL_PLUGIN_EXPORT
#define NUVAREL_PLUGIN_EXPORT __declspec(dllimport)
#endif

/* Opaque objects owned by the engine library. */
typedef struct NuvarelViewController NuvarelViewController; /* owns the engine and its view */
typedef struct NuvarelEngine NuvarelEngine;
typedef struct NuvarelView NuvarelView;
typedef struct NuvarelPluginRegistrar NuvarelPluginRegistrar;

/* Where the application's files lie and how the engine starts it. All paths are absolute. */
typedef struct NuvarelEngineProjectDesc {
  const wchar_t* assets_path;       /* the application's assets folder */
  const wchar_t* unicode_data_path; /* the Unicode data file */
  const wchar_t* app_library_path;  /* the application library */
  const char* entry_point_name;     /* "" starts the application at its usual entry routine */
  int entry_argument_count;
  const char* const* entry_arguments; /* UTF-8 texts, entry_argument_count of them */
  int options[2];                   /* engine options; 0 keeps the engine's default */
} NuvarelEngineProjectDesc;

typedef void (*NuvarelFrameCallback)(void* user_data);

/* Creates and starts the engine with the project, and its view controller, for a view of width
 * by height physical pixels. NULL when the engine cannot be started. */
NUVAREL_ENGINE_EXPORT NuvarelViewController* nuvarel_view_controller_create(
    int width, int height, const NuvarelEngineProjectDesc* project);

/* Ends the engine and releases its view. */
NUVAREL_ENGINE_EXPORT void nuvarel_view_controller_destroy(NuvarelViewController* controller);

/* The controller's engine, or NULL when it has none. */
NUVAREL_ENGINE_EXPORT NuvarelEngine* nuvarel_view_controller_engine(NuvarelViewController* controller);

/* The controller's view, or NULL when it has none. */
NUVAREL_ENGINE_EXPORT NuvarelView* nuvarel_view_controller_view(NuvarelViewController* controller);

/* Lets the controller see a message of the top-level window first. Non-zero when it handled the
 * message; *result is then the value to return from the window procedure. */
NUVAREL_ENGINE_EXPORT BOOL nuvarel_view_controller_handle_top_level_message(
    NuvarelViewController* controller, HWND window, UINT message, WPARAM wparam, LPARAM lparam,
    LRESULT* result);

/* Has the view draw a new frame even when nothing changed. */
NUVAREL_ENGINE_EXPORT void nuvarel_view_controller_force_redraw(NuvarelViewController* controller);

/* The view's native child window. */
NUVAREL_ENGINE_EXPORT HWND nuvarel_view_native_window(NuvarelView* view);

/* Runs callback once, when the next frame has been drawn. */
NUVAREL_ENGINE_EXPORT void nuvarel_engine_set_next_frame_callback(
    NuvarelEngine* engine, NuvarelFrameCallback callback, void* user_data);

/* Reloads the system fonts after they changed. */
NUVAREL_ENGINE_EXPORT void nuvarel_engine_reload_system_fonts(NuvarelEngine* engine);

/* The registrar through which the plugin of the given name registers with the engine. */
NUVAREL_ENGINE_EXPORT NuvarelPluginRegistrar* nuvarel_engine_plugin_registrar(
    NuvarelEngine* engine, const char* plugin_name);

/* The DPI of a monitor, as the engine scales for it. */
NUVAREL_ENGINE_EXPORT UINT nuvarel_engine_monitor_dpi(HMONITOR monitor);

/* Makes the engine's own output streams follow the process's standard streams again, after the
 * console changed. */
NUVAREL_ENGINE_EXPORT void nuvarel_engine_resync_output_streams(void);

/* The plugin libraries, one registration function each: nuvarel_printing_plugin.dll,
 * nuvarel_share_plugin.dll and nuvarel_url_launcher_plugin.dll. After registration the application
 * reaches the plugin over the engine's message channels. */
NUVAREL_PLUGIN_EXPORT void nuvarel_printing_plugin_register(NuvarelPluginRegistrar* registrar);
NUVAREL_PLUGIN_EXPORT void nuvarel_share_plugin_register(NuvarelPluginRegistrar* registrar);
NUVAREL_PLUGIN_EXPORT void nuvarel_url_launcher_plugin_register(NuvarelPluginRegistrar* registrar);

#ifdef __cplusplus
}
#endif

#endif /* NUVAREL_ENGINE_API_H */
