/*
 * Returns the documents folder when it is given, non-empty and confirmed by is_folder, else home,
 * which is returned without any check.
 */
#include "platform/save_folder.h"

namespace marlune {

std::string default_save_folder(const std::optional<std::string>& documents_folder, const std::string& home,
                                const std::function<bool(const std::string&)>& is_folder) {
  if (documents_folder && !documents_folder->empty() && is_folder(*documents_folder)) return *documents_folder;
  return home;
}

}  // namespace marlune
