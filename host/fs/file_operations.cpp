/*
 * Creates, renames and removes entries of the file tree, checking names through entry_path and
 * mapping errno to the texts the commands answer. Creation refuses an existing name twice: once
 * with an lstat check, and once at the system call through O_EXCL or mkdir. Renaming goes through
 * rename_no_replace, so the kernel refuses to replace an existing target where it can. Removal
 * walks folders by descriptor without following links, recursing one open directory stream per
 * level.
 */
#include "fs/file_operations.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/system_error.h"
#include "fs/entry_names.h"
#include "fs/file_io.h"
#include "fs/path_text.h"

namespace marlune {
namespace {

// Removes everything inside the folder open as `fd` (which this takes over), without
// following links. Answers the errno of the first failure, or 0.
int remove_folder_contents(int fd) {
  // On success fdopendir takes over fd, and the closedir at the end closes it; on failure the
  // descriptor is closed here instead.
  DIR* dir = fdopendir(fd);
  if (!dir) {
    int err = errno;
    close(fd);
    return err;
  }
  int failure = 0;
  for (;;) {
    // readdir returns null both at the end and on error, so errno is cleared first and only a
    // non-zero value afterwards counts as a failure.
    errno = 0;
    dirent* entry = readdir(dir);
    if (!entry) {
      failure = errno;
      break;
    }
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool is_dir = entry->d_type == DT_DIR;
    // When the file system leaves d_type unknown, fstatat without following links decides, so a
    // link to a folder is unlinked as a link.
    if (entry->d_type == DT_UNKNOWN) {
      struct stat st;
      if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        failure = errno;
        break;
      }
      is_dir = S_ISDIR(st.st_mode);
    }
    if (is_dir) {
      int child = openat(dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child < 0) {
        failure = errno;
        break;
      }
      // The child descriptor passes to the recursive call, which closes it; the emptied folder is
      // then removed by the unlinkat below with AT_REMOVEDIR.
      if ((failure = remove_folder_contents(child)) != 0) break;
    }
    if (unlinkat(dirfd(dir), entry->d_name, is_dir ? AT_REMOVEDIR : 0) != 0) {
      failure = errno;
      break;
    }
  }
  closedir(dir);
  return failure;
}

}  // namespace

int rename_no_replace(const std::string& from, const std::string& to) {
  // RENAME_NOREPLACE makes the existence check and the rename a single step, answering EEXIST when
  // the target is taken.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int err = errno;
  // Only EINVAL and ENOSYS fall back; in that case the existence check and the plain rename are
  // two separate steps.
  if (err != EINVAL && err != ENOSYS) return err;
  // EINVAL also means "a folder into itself"; the plain rename then answers the same.
  if (entry_exists(to)) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

Result<void> create_dir(const std::string& parent_dir, const std::string& name) {
  auto path = entry_path(parent_dir, name);
  if (!path) return error(path.error());
  // entry_exists uses lstat, so a dangling link counts as taken and answers directory_exists
  // rather than a system text.
  if (entry_exists(path.value())) return error("directory_exists");
  if (mkdir(path->c_str(), 0777) != 0) return last_system_error();
  return {};
}

Result<void> create_file(const std::string& parent_dir, const std::string& name, std::string_view content) {
  auto path = entry_path(parent_dir, name);
  if (!path) return error(path.error());
  if (entry_exists(path.value())) return error("file_exists");
  // O_EXCL catches a name that appears between the check above and the open, and it also keeps the
  // open from writing through a link.
  auto opened = open_file(path.value(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (!opened.fd) {
    if (opened.errnum == EEXIST) return error("file_exists");
    return error(system_error_text(opened.errnum));
  }
  if (auto written = write_all(opened.fd.get(), content); !written) return written;
  // Syncs before closing so the content reaches storage; the close that follows still reports a
  // late write failure.
  if (fsync(opened.fd.get()) != 0) return last_system_error();
  return opened.fd.close();
}

Result<void> rename_path(const std::string& old_path, const std::string& new_name) {
  auto parent = path_parent(old_path);
  if (!parent) return error("parent_directory_missing");
  // new_name is joined to the parent of old_path, so the entry keeps its folder; entry_path
  // rejects names such as x/y.
  auto path = entry_path(*parent, new_name);
  if (!path) return error(path.error());
  if (entry_exists(path.value())) return error("file_exists");
  int err = rename_no_replace(old_path, path.value());
  if (err == EEXIST) return error("file_exists");
  if (err != 0) return error(system_error_text(err));
  return {};
}

Result<void> remove_path(const std::string& path) {
  struct stat st;
  // lstat, so a link to a folder takes the unlink branch and its target stays untouched.
  if (lstat(path.c_str(), &st) != 0) return last_system_error();
  if (!S_ISDIR(st.st_mode)) {
    if (unlink(path.c_str()) != 0) return last_system_error();
    return {};
  }
  // If the path became a link after the lstat, O_NOFOLLOW makes this open fail instead of emptying
  // the link's target.
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return last_system_error();
  if (int failure = remove_folder_contents(fd); failure != 0) return error(system_error_text(failure));
  if (rmdir(path.c_str()) != 0) return last_system_error();
  return {};
}

}  // namespace marlune
