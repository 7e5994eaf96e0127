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
#include "fs/utf8_text.h"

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

// Permission bits of the regular file at `target`, if there is one.
std::optional<mode_t> existing_permissions(const std::string& target) {
  struct stat st;
  if (stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return st.st_mode & 0777;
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

Result<void> write_file_safely(const std::string& target, std::string_view bytes) {
  if (auto parent = path_parent(target); parent && !parent->empty()) {
    if (auto made = create_folder_chain(*parent); !made) return made;
  }
  auto sibling = create_temporary_sibling(target);
  if (!sibling) return error(sibling.error());
  std::string& path = sibling->path;
  UniqueFd& file = sibling->file;

  auto finish = [&]() -> Result<void> {
    if (auto written = write_all(file.get(), bytes); !written) return written;
    // A save should not quietly drop a script's executable bit or a private file's
    // restricted mode; not being able to keep them is no reason to refuse the save.
    if (auto mode = existing_permissions(target)) (void)fchmod(file.get(), *mode);
    if (fsync(file.get()) != 0) return last_system_error();
    if (auto closed = file.close(); !closed) return closed;
    return replace_file(path, target);
  };
  auto done = finish();
  if (!done) {
    file.reset();
    unlink(path.c_str());
  }
  return done;
}

}  // namespace marlune
