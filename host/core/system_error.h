#pragma once
// The system text of a failed file-system call: the system's description of the
// error number followed by the number, e.g. "No such file or directory (os error 2)".

#include <string>

namespace marlune {

std::string system_error_text(int errnum);

}  // namespace marlune
