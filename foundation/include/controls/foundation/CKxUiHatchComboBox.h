// CKxUiHatchComboBox: a combo box listing the pattern names of the host's
// hatch-pattern file in a folder.
#pragma once

#include <mfc/CString.h>
#include <mfc/Controls.h>

#include <cstddef>
#include <string_view>
#include <vector>

class CKxUiHatchComboBox : public CComboBox {
public:
  CKxUiHatchComboBox() = default;

  // Empties the list, adds one entry per line of <folder><hatch file name>
  // that begins with "*" (the text after the asterisk up to the first comma
  // or blank) and shows `name` in the edit part. A file that cannot be read
  // leaves the list empty.
  void Init(const CString& name, const wchar_t* folder);
};

namespace kxbs {

// The names Init lists, read from the text of a pattern file, in file
// order, repeats kept. At most kMaxHatchNames names are returned (and files
// above the pattern reader's size bound are not read), so that a damaged
// file cannot fill the list without bound and stall the dialog.
inline constexpr std::size_t kMaxHatchNames = 100000;
std::vector<CString> HatchComboNames(std::wstring_view text);

}  // namespace kxbs
