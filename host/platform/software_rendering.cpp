/*
 * Looks in a device folder for a render node the process may read and write, and combines that
 * with Mesa's software switch to decide whether drawing is done by the CPU.
 */
#include "platform/software_rendering.h"

#include <dirent.h>
#include <unistd.h>

#include <strings.h>

#include <cstring>

namespace marlune {

bool has_gpu_render_node(const std::string& dri_folder) {
  DIR* folder = opendir(dri_folder.c_str());
  if (!folder) return false;
  bool found = false;
  while (dirent* entry = readdir(folder)) {
    // Only names starting with "renderD" count; "card0" and the like are skipped.
    if (std::strncmp(entry->d_name, "renderD", 7) != 0) continue;
    // A node the process cannot both read and write is passed over and the search goes on.
    if (access((dri_folder + "/" + entry->d_name).c_str(), R_OK | W_OK) == 0) {
      found = true;
      break;
    }
  }
  closedir(folder);
  return found;
}

bool software_rendering(const char* always_software, bool render_node) {
  // Mesa reads the variable as a boolean: "1", "y", "yes" or "true", in any case.
  bool forced = false;
  for (const char* yes : {"1", "y", "yes", "true"})
    forced = forced || (always_software && strcasecmp(always_software, yes) == 0);
  // Either reason is enough; an unset or unrecognised switch leaves the answer to the render node.
  return forced || !render_node;
}

}  // namespace marlune
