#pragma once
// The encoding a document was read in and is written back in.

#include <string>

#include "core/json.h"

namespace marlune {

struct TextEncoding {
  std::string name;  // "UTF-8", "UTF-16LE", "UTF-16BE" or a WHATWG canonical name
  bool bom = false;  // the file starts with a byte order mark
};

inline Json to_json(const TextEncoding& encoding) {
  Json out = Json::object();
  out["name"] = encoding.name;
  out["bom"] = encoding.bom;
  return out;
}

}  // namespace marlune
