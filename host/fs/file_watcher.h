#pragma once
// The watcher of the open documents: it watches the folders that hold them (so that a
// file replaced by a rename, as a safe save does, or deleted and created again is still
// noticed) and reports `file-changed` for the documents only.

#include <memory>
#include <string>
#include <vector>

#include "core/host_channels.h"
#include "core/result.h"
#include "core/watcher.h"

namespace marlune {

/// A watcher for `paths` that emits `file-changed` with a path as given here whenever a
/// relevant notification names it (compared by components). The distinct parent folders
/// that exist are watched; others are skipped and the watcher is marked incomplete. A path
/// that is a symbolic link is also reported for changes of the file it leads to, whose
/// folder is watched too. Fails with the system text of a watch that could not be added.
/// `events` must outlive the watcher.
Result<std::unique_ptr<Watcher>> create_file_watcher(const std::vector<std::string>& paths, EventSink* events);

}  // namespace marlune
