/*
 * Reads one folder with readdir, turns each raw name into UTF-8 text and a joined path, then sorts
 * folders first and by a lower-cased key. `unicode_lower` supplies that key: ASCII names are
 * lowered byte by byte, others through a per-thread ICU case map in the root locale, and any ICU
 * failure answers the text unchanged.
 */
#include "fs/dir_listing.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include <unicode/ucasemap.h>

#include "fs/file_io.h"
#include "fs/path_text.h"
#include "fs/utf8_text.h"

namespace marlune {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

bool entry_is_dir(DIR* dir, const dirent* entry) {
  // The listing's own type is used when given; a link reports DT_LNK there, so a link to a folder
  // counts as a non-folder.
  if (entry->d_type != DT_UNKNOWN) return entry->d_type == DT_DIR;
  // Some file systems leave the type out of the listing; ask for the entry itself.
  struct stat st;
  // AT_SYMLINK_NOFOLLOW keeps links from counting as folders; a failed stat also counts as a
  // non-folder.
  if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return S_ISDIR(st.st_mode);
}

}  // namespace

Json to_json(const DirEntry& entry) {
  Json out = Json::object();
  out["name"] = entry.name;
  out["path"] = entry.path;
  out["is_dir"] = entry.is_dir;
  return out;
}

std::string unicode_lower(const std::string& text) {
  // Most names are ASCII, where lower-casing is a table look-up.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string out = text;
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  UErrorCode status = U_ZERO_ERROR;
  // The root locale: no Turkish or Lithuanian special cases, whatever the user's locale.
  thread_local std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status),
                                                                        ucasemap_close);
  if (!map) return text;
  // Lowering can lengthen the text, so 16 spare bytes are allowed; on overflow ICU reports the
  // needed length `n`, the buffer is resized to exactly that and the second round fits.
  std::string out(text.size() + 16, '\0');
  for (int round = 0; round < 2; ++round) {
    status = U_ZERO_ERROR;
    int32_t n = ucasemap_utf8ToLower(map.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                                     static_cast<int32_t>(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(n), '\0');
      continue;
    }
    if (U_FAILURE(status)) return text;
    out.resize(static_cast<std::size_t>(n));
    return out;
  }
  return text;
}

Result<std::vector<DirEntry>> list_dir(const std::string& path) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
  if (!dir) return last_system_error();
  std::vector<DirEntry> entries;
  std::string folder = lossy_utf8(path);
  for (;;) {
    // Cleared so that a null from readdir can tell the end of the folder (errno still 0) from a
    // read error.
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (!entry) {
      if (errno != 0) return last_system_error();
      break;
    }
    std::string_view raw = entry->d_name;
    if (raw == "." || raw == "..") continue;
    std::string name = lossy_utf8(raw);
    std::string full = path_join(folder, name);
    entries.push_back(DirEntry{std::move(name), std::move(full), entry_is_dir(dir.get(), entry)});
  }

  struct Keyed {
    std::string key;
    DirEntry* entry;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(entries.size());
  // Each key is computed once here rather than in every comparison of the sort.
  for (auto& e : entries) keyed.push_back({unicode_lower(e.name), &e});
  // std::string compares bytes as unsigned values, which is code-point order for UTF-8.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.entry->is_dir != b.entry->is_dir) return a.entry->is_dir;
    return a.key < b.key;
  });
  std::vector<DirEntry> sorted;
  sorted.reserve(entries.size());
  // `keyed` points into `entries`, which is not resized after the pointers are taken, so moving
  // through them is sound.
  for (auto& k : keyed) sorted.push_back(std::move(*k.entry));
  return sorted;
}

bool is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace marlune
