#pragma once
// What `AppState` keeps of a running file-system watcher: ending it when dropped.

namespace marlune {

class Watcher {
 public:
  virtual ~Watcher() = default;

  /// Whether something of what it was asked to watch could not be watched when it was
  /// made (a folder that did not exist yet); asking for the same paths again is then
  /// worth a new watcher instead of being nothing to do.
  bool incomplete() const { return incomplete_; }
  void set_incomplete() { incomplete_ = true; }

 private:
  bool incomplete_ = false;
};

}  // namespace marlune
