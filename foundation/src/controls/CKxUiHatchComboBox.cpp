#include <foundation/CKxUiHatchComboBox.h>
#include <foundation/KxBsServices.h>

#include <db/LinetypeFile.h>

#include <limits>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

// The names Init lists, read from the text of a pattern file, in file order,
// repeats kept: the text after the "*" of each line that begins with one, up
// to the first comma or blank.
std::vector<CString> HatchComboNames(std::wstring_view text) {
  std::vector<CString> names;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of(L"\r\n", start);
    if (end == std::wstring::npos) end = text.size();
    if (end > start && text[start] == L'*') {
      const std::wstring_view line = text.substr(start + 1, end - start - 1);
      const std::size_t stop = line.find_first_of(L", \t");
      names.emplace_back(line.substr(0, stop == std::wstring_view::npos ? line.size() : stop));
    }
    start = end + 1;
  }
  return names;
}

}  // namespace

void CKxUiHatchComboBox::Init(const CString& name, const wchar_t* folder) {
  ResetContent();
  const CString path = CString(folder != nullptr ? folder : L"") + kxbsGetHatchesFileName();
  std::vector<CString> names;
  // A file larger than the memory cannot be held (the whole text, or one line of it, is one
  // allocation): the failed allocation is a file that cannot be read, so the list stays empty.
  // Letting std::bad_alloc out would stop the host, as no caller expects an exception here.
  try {
    std::wstring text;
    if (kxp::LinetypeFile::readText(path, std::numeric_limits<std::size_t>::max(), text) == Zcad::eOk)
      names = HatchComboNames(text);
  } catch (const std::bad_alloc&) {
    names.clear();
  } catch (const std::length_error&) {
    names.clear();
  }
  for (const CString& n : names) AddString(n);
  SetWindowText(name);
}
