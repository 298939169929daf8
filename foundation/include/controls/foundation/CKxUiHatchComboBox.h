// CKxUiHatchComboBox: a combo box listing the pattern names of the host's
// hatch-pattern file in a folder.
#pragma once

#include <mfc/CString.h>
#include <mfc/Controls.h>

class CKxUiHatchComboBox : public CComboBox {
public:
  CKxUiHatchComboBox() = default;

  // Empties the list, adds one entry per line of <folder><hatch file name>
  // that begins with "*" (the text after the asterisk up to the first comma
  // or blank) and shows `name` in the edit part. A file that cannot be read
  // leaves the list empty.
  void Init(const CString& name, const wchar_t* folder);
};
