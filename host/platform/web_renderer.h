#pragma once
// How the web view draws its frames on this machine.

#include <string>

namespace marlune {

/// Whether `dri_dir` holds a render node (renderD*), the device WebKit's DMA-BUF renderer draws with.
bool has_render_node(const std::string& dri_dir);

/// Without a render node (no GPU, or none the user may open) WebKit's DMA-BUF renderer draws with
/// software GL into buffers that are then copied through shared memory, and every changed frame
/// costs several times what the older drawing path costs. On such a machine the older path is
/// chosen. Must run before the first web view exists; a choice already in the environment is kept.
void choose_web_renderer(const std::string& dri_dir = "/dev/dri");

}  // namespace marlune
