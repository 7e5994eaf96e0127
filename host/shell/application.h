#pragma once

namespace marlune {

/// The process's entry: one instance per user session, the main window with the
/// interface, and the event loop. Returns when the loop has ended.
int run(int argc, char** argv);

}  // namespace marlune
