#pragma once
// The watcher of the workspace folders: every relevant change anywhere below them is
// reported as `dir-changed` with the path it names, unfiltered and unmerged.

#include <memory>
#include <string>
#include <vector>

#include "core/host_channels.h"
#include "core/result.h"
#include "core/watcher.h"

namespace marlune {

/// A watcher of `paths`, each watched recursively in list order (folders created later
/// included). Fails with the system text of the first path that cannot be watched.
/// `events` must outlive the watcher.
Result<std::unique_ptr<Watcher>> create_folder_watcher(const std::vector<std::string>& paths, EventSink* events);

}  // namespace marlune
