/*
 * Copies open a regular source, create the destination exclusively or as a temporary sibling, fill
 * it in the kernel or by reading, sync it and give it the source's permission bits; a failed copy
 * is unlinked. The name is chosen by `available_destination`, refused when taken, or replaced
 * through the sibling and `replace_file`. Moving tries a non-replacing rename first and falls back
 * to copy then unlink.
 */
#include "fs/file_copies.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/system_error.h"
#include "fs/entry_names.h"
#include "fs/file_io.h"
#include "fs/file_operations.h"
#include "fs/path_text.h"
#include "fs/safe_write.h"
#include "text/regular_file.h"

namespace marlune {
namespace {

Result<void> copy_by_reading(int in, int out) {
  // Reads 64 KiB at a time, retries after EINTR and stops at 0, the end of the file.
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_system_error();
    }
    if (n == 0) return {};
    if (auto written = write_all(out, std::string_view(buffer, static_cast<std::size_t>(n))); !written)
      return written;
  }
}

// All bytes from `in` (at its start) to `out`: in the kernel where the file systems
// allow it (no data through user space, reflinks where supported), else by reading.
Result<void> copy_bytes(int in, int out) {
  bool copied_any = false;
  for (;;) {
    // Null offsets advance both files' own offsets, so each call continues where the last ended;
    // each asks for at most 1 GiB.
    ssize_t n = copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
    if (n > 0) {
      copied_any = true;
      continue;
    }
    if (n == 0) {
      if (copied_any) return {};
      // Some special files report 0 here although they hold data; read to be sure.
      return copy_by_reading(in, out);
    }
    if (errno == EINTR) continue;
    bool unsupported = errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                       errno == EBADF || errno == ETXTBSY || errno == EPERM;
    // An errno that marks the call as unsupported falls back to reading only while nothing has
    // gone through the kernel yet; after that, or for any other errno, the system text is
    // returned.
    if (!unsupported || copied_any) return last_system_error();
    return copy_by_reading(in, out);
  }
}

// Copies the open `in` into the open `out`: bytes, sync, then `in`'s permission bits.
Result<void> fill_copy(int in, int out) {
  if (auto copied = copy_bytes(in, out); !copied) return copied;
  if (fsync(out) != 0) return last_system_error();
  struct stat st;
  if (fstat(in, &st) != 0) return last_system_error();
  // Only the rwx bits are kept (mode & 0777), so setuid, setgid and sticky bits are not copied;
  // this sets the final bits whatever the umask did at creation.
  if (fchmod(out, st.st_mode & 0777) != 0) return last_system_error();
  return {};
}

// The file to copy, open for reading; a pipe or device is refused rather than waited on.
Result<UniqueFd> open_source(const std::string& src) {
  auto opened = open_regular_file(src);
  // The failure text, such as "not_a_regular_file" for a pipe, becomes the error.
  if (!opened.ok()) return error(opened.failure());
  return UniqueFd(opened.fd);
}

}  // namespace

Result<std::string> available_destination(const std::string& dest_dir, const std::string& src,
                                          unsigned max_number) {
  auto name = path_file_name(src);
  if (!name) return error("invalid_source_file");
  std::string candidate = path_join(dest_dir, *name);
  // In the source's own folder the plain name is `src` itself, so "notes.md" there becomes "notes
  // (1).md".
  if (!entry_exists(candidate) && !same_path(candidate, src)) return candidate;
  for (unsigned n = 1; n <= max_number; ++n) {
    candidate = path_join(dest_dir, numbered_name(*name, n));
    if (!entry_exists(candidate)) return candidate;
  }
  return error("destination_name_exhausted");
}

Result<void> copy_file_without_overwrite(const std::string& src, const std::string& dest) {
  auto in = open_source(src);
  if (!in) return error(in.error());
  // O_EXCL fails with EEXIST if the name was taken after it was chosen, so no file is overwritten.
  auto out = open_file(dest, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (!out.fd) {
    if (out.errnum == EEXIST) return error("file_exists");
    return error(system_error_text(out.errnum));
  }
  Result<void> done = fill_copy(in->get(), out.fd.get());
  // Closing can report a write error, so its result counts too.
  if (done) done = out.fd.close();
  if (!done) {
    // The descriptor is closed before the partial copy is unlinked.
    out.fd.reset();
    unlink(dest.c_str());
  }
  return done;
}

Result<std::string> copy_file_to_dir(const std::string& src, const std::string& dest_dir) {
  auto dest = available_destination(dest_dir, src);
  if (!dest) return dest;
  if (auto copied = copy_file_without_overwrite(src, dest.value()); !copied) return error(copied.error());
  return dest;
}

Result<std::string> copy_file_to_dir_strict(const std::string& src, const std::string& dest_dir) {
  auto name = path_file_name(src);
  if (!name) return error("invalid_source_file");
  std::string dest = path_join(dest_dir, *name);
  if (entry_exists(dest) || same_path(dest, src)) return error("file_exists");
  if (auto copied = copy_file_without_overwrite(src, dest); !copied) return error(copied.error());
  return dest;
}

Result<std::string> copy_file_to_dir_overwrite(const std::string& src, const std::string& dest_dir) {
  auto name = path_file_name(src);
  if (!name) return error("invalid_source_file");
  std::string dest = path_join(dest_dir, *name);
  if (same_path(dest, src)) return error("invalid_source_file");
  auto in = open_source(src);
  if (!in) return error(in.error());
  auto sibling = create_temporary_sibling(dest);
  if (!sibling) return error(sibling.error());
  Result<void> done = fill_copy(in->get(), sibling->file.get());
  if (done) done = sibling->file.close();
  // The sibling takes the place of `dest` only after its bytes are synced and closed, so any
  // earlier failure leaves the old `dest` whole.
  if (done) done = replace_file(sibling->path, dest);
  if (!done) {
    sibling->file.reset();
    unlink(sibling->path.c_str());
    return error(done.error());
  }
  return dest;
}

Result<std::string> move_file_to_dir(const std::string& src, const std::string& dest_dir) {
  auto dest = available_destination(dest_dir, src);
  if (!dest) return dest;
  // Any nonzero result falls through to copying, whatever errno says.
  if (rename_no_replace(src, dest.value()) == 0) return dest;
  // Typically another file system: copy, then delete the source.
  if (auto copied = copy_file_without_overwrite(src, dest.value()); !copied) return error(copied.error());
  if (unlink(src.c_str()) != 0) {
    Error failure = last_system_error();
    // The copy is removed so the file exists only at `src`.
    unlink(dest->c_str());
    return failure;
  }
  return dest;
}

}  // namespace marlune
