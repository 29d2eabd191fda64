/*
 * Starts the program without waiting for it and then queues `quit` on the default main loop,
 * whether or not the start worked.
 */
#include "restart.h"

#include <glib.h>

#include <cstdio>
#include <string>

namespace dw {

namespace {

gboolean run_once(gpointer fn) {
  (*static_cast<std::function<void()>*>(fn))();
  return G_SOURCE_REMOVE;
}

void drop(gpointer fn) { delete static_cast<std::function<void()>*>(fn); }

}  // namespace

void restart_program(const std::filesystem::path& program, std::function<void()> quit) {
  const std::string path = program.string();
  gchar* argv[] = {const_cast<gchar*>(path.c_str()), nullptr};
  GError* failure = nullptr;
  if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &failure)) {
    // The new version is installed all the same; it starts next time.
    std::fprintf(stderr, "update install: %s could not be started again: %s\n", path.c_str(), failure->message);
    g_clear_error(&failure);
  }
  // The function has to outlive this call, so it moves to the heap; run_once removes its source
  // after one run, and GLib then calls drop to delete it.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_once, new std::function<void()>(std::move(quit)), drop);
}

}  // namespace dw
