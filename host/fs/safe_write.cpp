#include "fs/safe_write.h"

#include <errno.h>
#include <limits.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <optional>

#include "core/system_error.h"
#include "fs/path_text.h"
#include "fs/save_target.h"
#include "fs/utf8_text.h"
#include "text/regular_file.h"

namespace marlune {
namespace {

// One counter for the whole process, so names stay unique even across threads; the
// process id keeps processes apart.
std::atomic<std::uint64_t> temporary_counter{1};

std::string temporary_name(const std::string& target, std::uint64_t counter) {
  auto name = path_file_name(target);
  std::string base = name && is_valid_utf8(*name) ? *name : "document";
  std::string suffix = ".marlune-" + std::to_string(getpid()) + "-" + std::to_string(counter) + ".tmp";
  // A file whose name is near the system's limit must still be savable: its sibling then
  // carries only as much of the name as fits, cut at a character boundary.
  std::size_t room = NAME_MAX - 1 - suffix.size();
  if (base.size() > room) {
    base.resize(room);
    while (!base.empty() && (static_cast<unsigned char>(base.back()) & 0xC0) == 0x80) base.pop_back();
    if (!base.empty() && static_cast<unsigned char>(base.back()) >= 0xC0) base.pop_back();
  }
  return "." + base + suffix;
}

// Makes a rename in `folder` durable: without it a power cut soon after a save can bring
// the old version back even though the new one was fully written.
void sync_folder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)fsync(fd);
  close(fd);
}

// Gives the new file the owner, group and permission bits of the file it replaces. Only
// root may give a file away; not being allowed to keep the owner is no reason to refuse
// the save, and the group alone may still be kept.
void keep_attributes(int fd, const struct stat& old) {
  if (fchown(fd, old.st_uid, old.st_gid) != 0) (void)fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  (void)fchmod(fd, old.st_mode & 0777);
}

// Writes `bytes` into the file `expected` itself, so that every other name it has (hard
// links) sees them too. Space is claimed first, so that a full disk shows before the
// file's content is touched.
Result<void> write_in_place(const std::string& target, const struct stat& expected, std::string_view bytes) {
  auto opened = open_regular_file(target, O_WRONLY);
  if (!opened.ok()) return error(opened.failure());
  UniqueFd file(opened.fd);
  struct stat st;
  if (fstat(file.get(), &st) != 0) return last_system_error();
  if (st.st_dev != expected.st_dev || st.st_ino != expected.st_ino) return error("replaced meanwhile");
  auto size = static_cast<off_t>(bytes.size());
  if (size > 0 && fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, size) != 0 && (errno == ENOSPC || errno == EDQUOT))
    return last_system_error();
  if (auto written = write_all(file.get(), bytes); !written) return written;
  if (ftruncate(file.get(), size) != 0 || fsync(file.get()) != 0) return last_system_error();
  return file.close();
}

}  // namespace

std::uint64_t peek_temporary_counter() { return temporary_counter.load(); }

Result<TemporarySibling> create_temporary_sibling(const std::string& target, int attempts) {
  auto parent = path_parent(target);
  if (!parent) return error("parent_directory_missing");
  for (int attempt = 0; attempt < attempts; ++attempt) {
    std::uint64_t counter = temporary_counter.fetch_add(1);
    std::string path = path_join(*parent, temporary_name(target, counter));
    auto opened = open_file(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (opened.fd) return TemporarySibling{std::move(path), std::move(opened.fd)};
    if (opened.errnum != EEXIST) return error(system_error_text(opened.errnum));
  }
  return error("temporary_file_name_exhausted");
}

Result<void> replace_file(const std::string& temporary, const std::string& target) {
  if (rename(temporary.c_str(), target.c_str()) != 0) return last_system_error();
  if (auto parent = path_parent(target)) sync_folder(parent->empty() ? "/" : *parent);
  return {};
}

Result<void> write_file_safely(const std::string& path, std::string_view bytes) {
  auto resolved = resolve_save_target(path);
  if (!resolved) return error(resolved.error());
  const std::string& target = resolved->path;
  const std::optional<struct stat>& existing = resolved->existing;
  if (auto parent = path_parent(target); parent && !parent->empty()) {
    if (auto made = create_folder_chain(*parent); !made) return made;
  }
  auto sibling = create_temporary_sibling(target);
  if (!sibling) return error(sibling.error());
  std::string& temporary = sibling->path;
  UniqueFd& file = sibling->file;

  auto finish = [&]() -> Result<void> {
    if (auto written = write_all(file.get(), bytes); !written) return written;
    if (existing) keep_attributes(file.get(), *existing);
    if (fsync(file.get()) != 0) return last_system_error();
    if (auto closed = file.close(); !closed) return closed;
    // A file with several names: a rename would give this name a new file and leave the
    // others with the old text. With the complete copy safely on disk the file itself is
    // rewritten; should that fail, the rename still gives this name the new text.
    if (existing && existing->st_nlink > 1 && write_in_place(target, *existing, bytes)) {
      unlink(temporary.c_str());
      return {};
    }
    return replace_file(temporary, target);
  };
  auto done = finish();
  if (!done) {
    file.reset();
    unlink(temporary.c_str());
  }
  return done;
}

}  // namespace marlune
