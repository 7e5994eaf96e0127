/*
 * Sets WEBKIT_DISABLE_DMABUF_RENDERER to "1" when the device folder holds no render node, unless
 * the variable is already set.
 */
#include "platform/web_renderer.h"

#include <glib.h>

#include <cstdlib>

namespace marlune {

bool has_render_node(const std::string& dri_dir) {
  g_autoptr(GDir) dir = g_dir_open(dri_dir.c_str(), 0, nullptr);
  if (!dir) return false;
  while (const char* name = g_dir_read_name(dir))
    if (g_str_has_prefix(name, "renderD")) return true;
  return false;
}

void choose_web_renderer(const std::string& dri_dir) {
  constexpr const char* kDisableDmabuf = "WEBKIT_DISABLE_DMABUF_RENDERER";
  if (std::getenv(kDisableDmabuf)) return;
  // Overwrite 0 also keeps a value set since the check above.
  if (!has_render_node(dri_dir)) setenv(kDisableDmabuf, "1", 0);
}

}  // namespace marlune
