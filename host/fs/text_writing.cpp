/*
 * Implements the save paths. write_text_file encodes, optionally confirms the file still holds the
 * expected text, replaces the file through write_file_safely and answers the file's identity
 * afterwards. write_file hands raw content to the same helper, while write_binary only ever
 * creates a new file. The order of steps in write_text_file decides which failure a caller sees
 * when several apply.
 */
#include "fs/text_writing.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "core/system_error.h"
#include "fs/file_io.h"
#include "fs/path_text.h"
#include "fs/safe_write.h"
#include "text/text_decoding.h"
#include "text/regular_file.h"
#include "text/text_encoder.h"

namespace marlune {
namespace {

// The conflict check: the file must still decode to exactly the text the caller expects.
Result<void> check_unchanged(const std::string& path, const std::string& expected) {
  // Opening through open_regular_file means a non-regular path such as a pipe is refused (tests
  // expect not_a_regular_file) instead of being read. A missing file becomes file_not_found; other
  // failures keep their text.
  auto opened = open_regular_file(path);
  if (!opened.ok()) {
    if (opened.errnum == ENOENT) return error("file_not_found");
    return error(opened.failure());
  }
  UniqueFd file(opened.fd);
  auto bytes = read_all(file.get());
  if (!bytes) return error(bytes.error());
  auto decoded = decode_text_bytes(std::move(bytes.value()));
  if (!decoded) return error(decoded.error());
  // The comparison is on decoded text, so a different encoding on disk is no conflict. Any
  // character difference, including "\r\n" against "\n", is.
  if (decoded->text != expected) return error("file_changed");
  return {};
}

}  // namespace

Result<std::optional<std::string>> write_text_file(const std::string& path, std::string_view content,
                                                   const TextEncoding& encoding,
                                                   const std::optional<std::string>& expected_content) {
  // Encoding first: an unusable encoding is reported before the file is looked at.
  auto bytes = encode_text(content, encoding);
  if (!bytes) return error(bytes.error());
  if (expected_content) {
    if (auto unchanged = check_unchanged(path, *expected_content); !unchanged) return error(unchanged.error());
  }
  if (auto written = write_file_safely(path, bytes.value()); !written) return error(written.error());
  // The identity is read after the write, so it describes the replacement; through a symlink the
  // tests expect the target's identity.
  return read_file_identity(path);
}

Result<void> write_file(const std::string& path, std::string_view content) {
  return write_file_safely(path, content);
}

Result<void> write_binary(const std::string& path, std::string_view data) {
  if (auto parent = path_parent(path); parent && !parent->empty()) {
    if (auto made = create_folder_chain(*parent); !made) return made;
  }
  // O_EXCL makes anything already at the path, including a folder, fail with EEXIST, so nothing is
  // truncated or replaced.
  auto opened = open_file(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (!opened.fd) {
    if (opened.errnum == EEXIST) return error("file_exists");
    return error(system_error_text(opened.errnum));
  }
  Result<void> done = write_all(opened.fd.get(), data);
  // Data is synced before close, and each step runs only while the earlier ones succeeded, so done
  // holds the first failure.
  if (done && fsync(opened.fd.get()) != 0) done = last_system_error();
  if (done) done = opened.fd.close();
  if (!done) {
    // The descriptor is released before unlinking; O_EXCL means the removed file is one this call
    // created.
    opened.fd.reset();
    unlink(path.c_str());
  }
  return done;
}

}  // namespace marlune
