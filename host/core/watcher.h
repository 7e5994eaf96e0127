#pragma once
// What `AppState` keeps of a running file-system watcher: ending it when dropped.

namespace marlune {

class Watcher {
 public:
  virtual ~Watcher() = default;
};

}  // namespace marlune
