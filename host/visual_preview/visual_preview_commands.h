#pragma once
// The preview-window commands: `open_visual_preview` (from the main window only) and
// `get_visual_preview` (the calling window's data). Opening the native window is the
// shell's work, handed in as `PreviewWindowOpener`.

#include <functional>
#include <string>

#include "core/dispatcher.h"
#include "visual_preview/preview_table.h"

namespace marlune {

/// How a preview window is made.
struct PreviewWindowSpec {
  std::string label;
  std::string title;
  bool dark = false;
  int width = 1100;
  int height = 760;
  int min_width = 480;
  int min_height = 320;
  /// The page it loads, relative to the program's origin.
  std::string page = "index.html?visual-preview=1";
};

/// Opens a window as described, or answers the shell's error text. Called from a worker
/// thread; the window must drop its table entry when it is destroyed.
using PreviewWindowOpener = std::function<Result<void>(const PreviewWindowSpec&)>;

/// The answer to a request that is not from the main window or of another kind.
inline constexpr const char* kInvalidPreviewRequest = "invalid preview request";
/// The answer to a window that has no preview data.
inline constexpr const char* kPreviewUnavailable = "preview unavailable";

/// Commands the preview windows' pages may use besides `get_visual_preview`: writing the
/// clipboard, full screen and closing their own window. Shell services are named "shell:NAME".
bool preview_window_may_call(const std::string& command);

void register_visual_preview_commands(Dispatcher& d, PreviewTable& table, PreviewWindowOpener opener);

}  // namespace marlune
