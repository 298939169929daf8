// KxBsDlgSelectHatch: the hatch-pattern pick dialog (resource 113,
// "Штриховка"): a pattern list from the hatch-pattern file of a folder, with
// a preview of the pattern chosen or typed.
#pragma once

#include <foundation/CKxUiDialog.h>
#include <foundation/CKxUiHatchComboBox.h>
#include <foundation/CKxUiHatchPreview.h>

#include <cstddef>
#include <vector>

class KxBsDlgSelectHatch : public CKxUiDialog {
  DECLARE_DYNAMIC(KxBsDlgSelectHatch)
public:
  enum { IDD = 113, IDC_PATTERNS = 2053, IDC_PREVIEW = 2054 };

  explicit KxBsDlgSelectHatch(CWnd* pParent = nullptr);

  CKxUiHatchPreview m_wndPreview;
  CKxUiHatchComboBox m_wndPatterns;
  // In/out: the pattern name ("SOLID" at construction).
  CString m_strPatternName;
  // In: the folder of the pattern file; blank means the product folder.
  CString m_strFolder;

  // Registers template 113 (once).
  static void RegisterTemplate();

  BOOL OnInitDialog() override;
  void OnOK() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSelChangePatterns();
  afx_msg void OnKillFocusPatterns();
  DECLARE_MESSAGE_MAP()

private:
  void TakeName(const CString& text);
};

namespace kxbs {

enum class PatternFileStatus { kOk, kNotFound, kTooLarge, kUnreadable };

// The pattern names of a hatch-pattern file (lines "*NAME[,description]"), in
// file order, without repeats (letter case ignored), each a valid symbol
// name. Files are UTF-16 with its byte-order mark, UTF-8 or code page 1251;
// at most 16 MiB are read and at most 100000 names kept.
PatternFileStatus ReadHatchPatternNames(const CString& path, std::vector<CString>& names);
// The same over a file's bytes.
std::vector<CString> ParseHatchPatternNames(const unsigned char* bytes, std::size_t size);

}  // namespace kxbs
