// Helpers of the workbook tests: the parts of an .xlsx file as a map, and
// a file made back from such a map (libzip directly, a second way into the
// container than the reader's).
#pragma once

#include <zip.h>

#include <map>
#include <string>

namespace kxtest {

inline std::map<std::string, std::string> ZipParts(const std::string& path) {
  std::map<std::string, std::string> parts;
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!z) return parts;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    std::string data;
    char buf[65536];
    zip_int64_t n;
    while (f && (n = zip_fread(f, buf, sizeof buf)) > 0) data.append(buf, static_cast<std::size_t>(n));
    if (f) zip_fclose(f);
    parts[zip_get_name(z, static_cast<zip_uint64_t>(i), 0)] = data;
  }
  zip_discard(z);
  return parts;
}

inline bool WriteZip(const std::string& path, const std::map<std::string, std::string>& parts) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return false;
  for (const auto& [name, data] : parts) {
    zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
    if (!src || zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(src);
      zip_discard(z);
      return false;
    }
  }
  return zip_close(z) == 0;
}

}  // namespace kxtest
