// Recording for the test plug-ins: appends one line per event to the file
// named by KX_TEST_PLUGIN_LOG, prefixed with the plug-in's name. Everything
// here has internal linkage, so plug-ins never bind to each other's copies.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

[[maybe_unused]] void PluginLog(const char* format, ...) {
  const char* path = std::getenv("KX_TEST_PLUGIN_LOG");
  if (path == nullptr || *path == '\0') return;
  std::FILE* f = std::fopen(path, "a");
  if (f == nullptr) return;
  std::fprintf(f, "%s ", KX_PLUGIN_NAME);
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fputc('\n', f);
  std::fclose(f);
}

[[maybe_unused]] bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

}  // namespace
