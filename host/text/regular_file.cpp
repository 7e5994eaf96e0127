#include "text/regular_file.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/system_error.h"

namespace marlune {
namespace {

RegularFileOpening refused(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return {-1, EISDIR, false};
  return {-1, 0, true};
}

}  // namespace

std::string RegularFileOpening::failure() const {
  return not_regular ? std::string(kNotARegularFile) : system_error_text(errnum);
}

RegularFileOpening open_regular_file(const std::string& path, int flags) {
  // Looked at first, so that a device is never opened at all (opening some has effects).
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return {-1, errno, false};
  if (!S_ISREG(st.st_mode)) return refused(st);

  int fd;
  do {
    fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {-1, errno, false};
  if (fstat(fd, &st) != 0) {
    int err = errno;
    close(fd);
    return {-1, err, false};
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return refused(st);
  }
  // Regular files ignore the flag; cleared so the descriptor behaves as an ordinary one.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return {fd, 0, false};
}

}  // namespace marlune
