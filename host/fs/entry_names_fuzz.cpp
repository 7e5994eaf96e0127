// libFuzzer target: the entry-name rules, numbered names and the UTF-8 helpers they use.
// Checks properties that must hold for every input, not just absence of crashes.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fs/entry_names.h"
#include "fs/path_text.h"
#include "fs/utf8_text.h"

using namespace marlune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string name(reinterpret_cast<const char*>(data), size);

  bool valid = is_valid_entry_name(name);
  if (valid) {
    // A valid name is one component of a path and stays valid when numbered.
    if (name.empty() || name.find('/') != std::string::npos || path_file_name(name) != name) std::abort();
    if (!is_valid_entry_name(numbered_name(name, 1)) || !is_valid_entry_name(numbered_name(name, 9999))) std::abort();
  }

  auto parts = split_file_name(name);
  std::string rejoined = parts.stem + (parts.extension ? "." + *parts.extension : "");
  if (rejoined != name) std::abort();

  std::string text = lossy_utf8(name);
  if (!is_valid_utf8(text)) std::abort();
  if (is_valid_utf8(name) && text != name) std::abort();
  auto chars = utf8_code_points(text);
  if (!chars) std::abort();
  std::size_t units = 0;
  for (char32_t c : *chars) units += c > 0xFFFF ? 2 : 1;
  if (units != utf16_length(text)) std::abort();

  // Taking a path apart by text never invents components.
  if (auto parent = path_parent(name); parent && parent->size() > name.size()) std::abort();
  if (!same_path(name, name)) std::abort();
  return 0;
}
