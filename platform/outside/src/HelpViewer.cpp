/*
 * Turns a help topic into an argument vector, looks for the viewer's file in the help folder, and
 * starts it with that vector. StartProductHelp only supplies the configured folder;
 * StartHelpViewer does the work and returns the record it filled in on the way. The arguments are
 * built before any check, so a failed start still shows what would have been passed.
 */
#include <outside/HelpViewer.h>
#include <outside/ProductSettings.h>

#include <win/FileSystem.h>
#include <win/MessageBox.h>

namespace kxp {

std::vector<std::wstring> HelpViewerArguments(const std::wstring& topic) {
  static const std::wstring marker = L".chm::/";
  // The first marker splits the topic, and the match is case sensitive: "roads.chm::/intro" gives
  // "roads.ebk" and "intro", while a plain "intro" stays whole.
  std::size_t at = topic.find(marker);
  if (at == std::wstring::npos) return {kHelpBook, topic};
  // "book.chm::/page": the book "book.ebk" and its page.
  return {topic.substr(0, at) + L".ebk", topic.substr(at + marker.size())};
}

HelpViewerStart StartHelpViewer(const std::wstring& helpFolder, const std::wstring& topic, bool quiet) {
  HelpViewerStart result;
  result.args = HelpViewerArguments(topic);
  if (helpFolder.empty()) {
    result.status = StartStatus::NotFound;
    result.message = L"Help cannot be shown: the product's help folder is not configured.";
  } else {
    std::wstring folder = helpFolder;
    if (folder.back() != L'/' && folder.back() != L'\\') folder += L'/';
    result.program = folder + kHelpViewerFile;
    DWORD attributes = GetFileAttributesW(result.program.c_str());
    // A directory that bears the viewer's name counts as missing too, so StartProcess is reached
    // only with a path that named a file.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      result.status = StartStatus::NotFound;
      result.message = L"Help cannot be shown: the help viewer \"" + result.program + L"\" is not installed.";
    } else {
      result.status = StartProcess(result.program, result.args, false, nullptr, helpFolder);
      if (result.status != StartStatus::Ok)
        result.message = L"Help cannot be shown: the help viewer \"" + result.program + L"\" did not start (" +
                         StartStatusText(result.status) + L").";
    }
  }
  if (!result.message.empty() && !quiet) MessageBoxW(nullptr, result.message.c_str(), L"LORVANE ZIVEV", MB_OK | MB_ICONEXCLAMATION);
  return result;
}

HelpViewerStart StartProductHelp(const std::wstring& topic, bool quiet) {
  return StartHelpViewer(ConfiguredHelpFolder(), topic, quiet);
}

}  // namespace kxp
