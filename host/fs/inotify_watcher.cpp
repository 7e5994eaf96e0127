/*
 * Runs one inotify instance per watcher with a thread that polls it alongside an eventfd used only
 * to stop. watch() adds kernel watches under mutex_ and records each descriptor's path in
 * watches_; the thread maps each event's descriptor back to that path, keeps recursive trees
 * current as folders arrive or leave, and calls the handler outside the lock. The destructor
 * signals the eventfd and joins the thread.
 */
#include "fs/inotify_watcher.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <utility>

#include "core/system_error.h"
#include "fs/path_text.h"

namespace marlune {
namespace {

// Creation, modification (contents, metadata, either half of a rename) and removal;
// access (open, read, close) is left out.
constexpr std::uint32_t kRelevant = IN_CREATE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO |
                                    IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;

// Failures below a watched folder that only mean "this sub-folder cannot be watched".
bool skippable(int err) { return err == EACCES || err == ENOENT || err == ENOTDIR || err == ELOOP; }

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

Result<std::unique_ptr<InotifyWatcher>> InotifyWatcher::create(Handler handler) {
  UniqueFd inotify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!inotify) return last_system_error();
  UniqueFd wakeup(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  if (!wakeup) return last_system_error();
  std::unique_ptr<InotifyWatcher> watcher(
      new InotifyWatcher(std::move(inotify), std::move(wakeup), std::move(handler)));
  // The thread gets a raw pointer; the object lives on the heap and the destructor joins the
  // thread before it is freed.
  watcher->thread_ = std::thread([w = watcher.get()] { w->run(); });
  return watcher;
}

InotifyWatcher::InotifyWatcher(UniqueFd inotify, UniqueFd wakeup, Handler handler)
    : inotify_(std::move(inotify)), wakeup_(std::move(wakeup)), handler_(std::move(handler)) {}

InotifyWatcher::~InotifyWatcher() {
  std::uint64_t one = 1;
  // Any nonzero count makes the eventfd readable, which run() takes as the signal to return; EINTR
  // is retried so the signal is not lost.
  while (write(wakeup_.get(), &one, sizeof one) < 0 && errno == EINTR) {
  }
  if (thread_.joinable()) thread_.join();
}

Result<void> InotifyWatcher::watch(const std::string& path, bool recursive) {
  std::lock_guard<std::mutex> lock(mutex_);
  int err = recursive ? add_tree(path, true, nullptr) : add_one(path, false, true);
  if (err != 0) return error(system_error_text(err));
  return {};
}

int InotifyWatcher::add_one(const std::string& path, bool recursive, bool follow) {
  std::uint32_t mask = kRelevant | IN_EXCL_UNLINK | (follow ? 0 : IN_DONT_FOLLOW);
  int wd = inotify_add_watch(inotify_.get(), path.c_str(), mask);
  if (wd < 0) return errno;
  // For an inode already watched inotify answers the same descriptor, so adding it again under
  // another path replaces the recorded path and flag.
  watches_[wd] = Watch{path, recursive};
  return 0;
}

int InotifyWatcher::add_tree(const std::string& root, bool follow_root, std::vector<std::string>* found) {
  if (int err = add_one(root, true, follow_root); err != 0) return err;
  struct stat st;
  // A root that is not a folder, or cannot be examined, stays watched as a single item with
  // nothing to walk.
  if ((follow_root ? stat(root.c_str(), &st) : lstat(root.c_str(), &st)) != 0 || !S_ISDIR(st.st_mode)) return 0;

  // Folders already met in this walk: a bind mount can make a tree contain itself.
  std::set<std::pair<dev_t, ino_t>> visited{{st.st_dev, st.st_ino}};
  std::vector<std::string> pending{root};
  while (!pending.empty()) {
    std::string folder = std::move(pending.back());
    pending.pop_back();
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) continue;  // vanished or unreadable: nothing below it to watch
    for (;;) {
      errno = 0;
      const dirent* entry = readdir(dir.get());
      if (!entry) break;
      std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      std::string child = path_join(folder, name);
      if (found) found->push_back(child);
      // Only entries that may be folders go on; DT_UNKNOWN is settled by fstatat, which sees a
      // link as a link, so links to folders are never descended.
      if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
      struct stat child_st;
      if (fstatat(dirfd(dir.get()), entry->d_name, &child_st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (!S_ISDIR(child_st.st_mode) || !visited.insert({child_st.st_dev, child_st.st_ino}).second) continue;
      if (int err = add_one(child, true, false); err != 0) {
        if (skippable(err)) continue;
        return err;  // the kernel's watch limit, out of memory
      }
      pending.push_back(std::move(child));
    }
  }
  return 0;
}

void InotifyWatcher::forget_tree(const std::string& path) {
  // Matching by text with a trailing "/": forgetting "/w/a" drops "/w/a" and "/w/a/b" but keeps
  // "/w/ab". Callers hold mutex_.
  std::string below = path + "/";
  for (auto it = watches_.begin(); it != watches_.end();) {
    if (it->second.path == path || it->second.path.starts_with(below)) {
      inotify_rm_watch(inotify_.get(), it->first);
      it = watches_.erase(it);
    } else {
      ++it;
    }
  }
}

void InotifyWatcher::run() {
  alignas(struct inotify_event) char buffer[64 * 1024];
  pollfd fds[2] = {{inotify_.get(), POLLIN, 0}, {wakeup_.get(), POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    for (;;) {
      ssize_t n = read(inotify_.get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      // The descriptor is non-blocking, so reading until EAGAIN drains every queued batch before
      // polling again.
      if (n <= 0) break;
      handle_events(buffer, static_cast<std::size_t>(n));
    }
  }
}

void InotifyWatcher::deliver(const std::string& path) {
  // A failed emission is no reason to stop watching.
  try {
    handler_(path);
  } catch (...) {
  }
}

void InotifyWatcher::handle_events(const char* buffer, std::size_t length) {
  for (std::size_t offset = 0; offset < length;) {
    const auto* ev = reinterpret_cast<const struct inotify_event*>(buffer + offset);
    // Each record is a fixed header followed by len bytes of name padded with NULs, so the next
    // record starts after both.
    offset += sizeof(struct inotify_event) + ev->len;
    if (ev->mask & IN_Q_OVERFLOW) continue;  // the kernel dropped events; nothing to name

    std::string path;
    std::vector<std::string> found;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = watches_.find(ev->wd);
      if (ev->mask & IN_IGNORED) {
        // The kernel has dropped this watch (its item was removed, its mount went away, or
        // forget_tree removed it); the record goes too and nothing is reported.
        if (it != watches_.end()) watches_.erase(it);
        continue;
      }
      if (it == watches_.end()) continue;
      path = ev->len ? path_join(it->second.path, ev->name) : it->second.path;
      if (it->second.recursive && ev->len && (ev->mask & IN_ISDIR)) {
        if (ev->mask & IN_MOVED_FROM) forget_tree(path);
        // A new folder may already hold entries made before its watch was in place;
        // they are reported as found so that nothing created in it goes unnoticed.
        if (ev->mask & (IN_CREATE | IN_MOVED_TO)) add_tree(path, false, &found);
      }
    }
    // Events outside kRelevant that the kernel sends unasked, such as IN_UNMOUNT, are dropped
    // here.
    if (!(ev->mask & kRelevant)) continue;
    deliver(path);
    // The handler runs without mutex_, first for the event's own path, then once per entry found
    // in a new folder.
    for (const auto& p : found) deliver(p);
  }
}

}  // namespace marlune
