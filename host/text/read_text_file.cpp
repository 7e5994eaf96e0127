/*
 * Opens the path only when it is a regular file, reads every byte through that descriptor, decodes
 * them into UTF-8 text with the encoding found, and takes the device and inode of the same
 * descriptor as the file's identity. The FileDescriptor guard closes the descriptor on every
 * return after the open, decoding failures included. to_json builds the command's answer with the
 * fields content, encoding and fileIdentity in that order.
 */
#include "text/read_text_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/system_error.h"
#include "text/file_identity.h"
#include "text/regular_file.h"
#include "text/text_decoding.h"

namespace marlune {
namespace {

// Owns one descriptor and closes it on destruction unless it is negative; copying is deleted so no
// two guards close the same number.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

Json to_json(const TextFileContent& file) {
  Json out = Json::object();
  out["content"] = file.content;
  out["encoding"] = to_json(file.encoding);
  // A missing identity becomes JSON null rather than an absent key, so every answer has the same
  // three fields.
  out["fileIdentity"] = file.file_identity ? Json(*file.file_identity) : Json(nullptr);
  return out;
}

Result<std::string> read_whole_file(int fd) {
  // The size is a hint: the file may grow or shrink while it is read.
  struct stat info {};
  std::size_t expected = 0;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    expected = static_cast<std::size_t>(info.st_size);
  std::string bytes;
  bytes.resize(expected + 1);  // one spare byte shows end of file without another call
  std::size_t filled = 0;
  for (;;) {
    // For a 10-byte file the buffer is 11 bytes: the first read returns 10, the second returns 0
    // into the spare byte and the loop stops without growing. The buffer fills only if the file
    // grew, and then grows to 2*11+65536 bytes.
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2 + 65536);
    ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      return error(system_error_text(errno));
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  bytes.resize(filled);
  return bytes;
}

Result<TextFileContent> read_text_file(const std::string& path) {
  auto opened = open_regular_file(path);
  if (!opened.ok()) {
    if (opened.errnum == ENOENT) return error("file_not_found");
    return error(opened.failure());
  }
  int fd = opened.fd;
  FileDescriptor file(fd);
  auto bytes = read_whole_file(fd);
  if (!bytes) return error(bytes.error());
  auto decoded = decode_text_bytes(std::move(bytes).value());
  if (!decoded) return error(decoded.error());

  TextFileContent content{std::move(decoded->text), std::move(decoded->encoding), std::nullopt};
  struct stat info {};
  // The identity comes from the descriptor that was read, so a link reports its target; a failed
  // fstat only leaves the identity null.
  if (::fstat(fd, &info) == 0) {
    content.file_identity = format_file_identity(static_cast<std::uint64_t>(info.st_dev),
                                                 static_cast<std::uint64_t>(info.st_ino));
  }
  return content;
}

}  // namespace marlune
