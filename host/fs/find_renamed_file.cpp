/*
 * Looks for a document that vanished from its path by scanning the path's folder for the regular
 * file whose device-and-inode identity, formatted by format_file_identity, equals the one the
 * caller kept. Only an absent path is searched, and only a single match is answered.
 */
#include "fs/find_renamed_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

#include "core/system_error.h"
#include "fs/file_io.h"
#include "fs/path_text.h"
#include "fs/utf8_text.h"
#include "text/file_identity.h"

namespace marlune {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

bool is_regular_entry(DIR* dir, const dirent* entry) {
  // When readdir already knows the type, that decides; only DT_UNKNOWN costs an fstatat, which
  // does not follow links, so a link to a file is never a match.
  if (entry->d_type != DT_UNKNOWN) return entry->d_type == DT_REG;
  struct stat st;
  return fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

Result<std::optional<std::string>> find_renamed_file(const std::string& path, const std::string& identity) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return std::optional<std::string>();
  // ENOTDIR or EACCES, for example, fail the command; only ENOENT starts the search.
  if (errno != ENOENT) return last_system_error();

  auto parent = path_parent(path);
  // Only "" and "/" give none here; a bare name like "a.txt" gives "", whose opendir fails with
  // ENOENT and so also answers none.
  if (!parent) return std::optional<std::string>();
  std::unique_ptr<DIR, DirCloser> dir(opendir(parent->c_str()));
  if (!dir) {
    if (errno == ENOENT) return std::optional<std::string>();
    return last_system_error();
  }
  std::optional<std::string> found;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (!entry) break;  // an unreadable entry ends the search like the end of the folder
    if (!is_regular_entry(dir.get(), entry)) continue;
    int fd = openat(dirfd(dir.get()), entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    UniqueFd file(fd);
    struct stat file_st;
    if (fstat(file.get(), &file_st) != 0) continue;
    if (format_file_identity(file_st.st_dev, file_st.st_ino) != identity) continue;
    // A second file with the same identity (a hard link) makes the answer ambiguous.
    if (found) return std::optional<std::string>();
    found = path_join(lossy_utf8(*parent), lossy_utf8(entry->d_name));
  }
  return found;
}

}  // namespace marlune
