#pragma once
// Whether the web view would draw with the CPU: no GPU render node the program may open, or
// Mesa told to render in software. Composited drawing on a software GL then costs more CPU
// time and memory than WebKit's plain drawing, and gains nothing.

#include <string>

namespace marlune {

/// Whether `dri_folder` holds a render node ("renderD*") this process may read and write.
bool has_gpu_render_node(const std::string& dri_folder = "/dev/dri");

/// Whether rendering is in software: no render node, or LIBGL_ALWAYS_SOFTWARE (`always_software`,
/// null when unset) set to a true value.
bool software_rendering(const char* always_software, bool render_node);

}  // namespace marlune
