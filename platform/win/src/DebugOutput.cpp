/*
 * Passes debug text to an installed sink or, without one, writes it to standard error as UTF-8 if
 * KX_DEBUG_OUTPUT is set, even to an empty value.
 */
#include <win/DebugOutput.h>

#include <mfc/Utf16.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

kxp::DebugOutputSink& DebugSink() {
  static kxp::DebugOutputSink sink;
  return sink;
}

}  // namespace

void OutputDebugStringW(const wchar_t* text) {
  const std::wstring value = text != nullptr ? text : L"";
  if (DebugSink()) {
    DebugSink()(value);
    return;
  }
  if (std::getenv("KX_DEBUG_OUTPUT") == nullptr) return;
  const std::string bytes = kxp::WideToUtf8(value);
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

namespace kxp {

// Returns the old sink so that the caller can put it back.
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink) {
  DebugOutputSink previous = std::move(DebugSink());
  DebugSink() = std::move(sink);
  return previous;
}

}  // namespace kxp
