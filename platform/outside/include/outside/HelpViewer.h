// The product's help viewer, an outside program "ebk.exe" in the help
// folder, started with an argument vector (never through a shell).
//
// A topic "book.chm::/page" opens the page of "book.ebk"; any other topic
// is a page of the product's book "LORVANE.ebk". An unconfigured help
// folder or a missing viewer is reported with a clear message (through the
// message box sink, and in the result); nothing is started from the search
// path in its place.
#pragma once

#include <win/Process.h>

#include <string>
#include <vector>

namespace kxp {

inline constexpr wchar_t kHelpViewerFile[] = L"ebk.exe";
inline constexpr wchar_t kHelpBook[] = L"LORVANE.ebk";

// The viewer's arguments for a topic.
std::vector<std::wstring> HelpViewerArguments(const std::wstring& topic);

struct HelpViewerStart {
  StartStatus status = StartStatus::NotFound;
  std::wstring program;             // the viewer's path
  std::vector<std::wstring> args;   // what it was (or would have been) given
  std::wstring message;             // why it did not start; empty when it did
  bool started() const { return status == StartStatus::Ok; }
};

// Starts the viewer of `helpFolder` for the topic, with the help folder as
// its working folder, without waiting. `quiet` keeps the message out of the
// message box sink.
HelpViewerStart StartHelpViewer(const std::wstring& helpFolder, const std::wstring& topic, bool quiet = false);
// The same with the configured help folder (ConfiguredHelpFolder).
HelpViewerStart StartProductHelp(const std::wstring& topic, bool quiet = false);

}  // namespace kxp
