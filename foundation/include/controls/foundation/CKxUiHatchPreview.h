// CKxUiHatchPreview: a static control that shows a hatch pattern in a small
// square. The pattern's definition is scaled so that its largest offset or
// dash is 1, handed to a real host hatch over a 5 x 5 square through a
// temporary pattern file, and the hatch's computed lines are painted.
#pragma once

#include <mfc/CString.h>
#include <mfc/Controls.h>

#include <string>
#include <vector>

class ZcDbHatch;

class CKxUiHatchPreview : public CStatic {
public:
  CKxUiHatchPreview();
  ~CKxUiHatchPreview() override;
  CKxUiHatchPreview(const CKxUiHatchPreview&) = delete;
  CKxUiHatchPreview& operator=(const CKxUiHatchPreview&) = delete;

  // Shows the pattern named by the path's file part. With an extension the
  // path is the pattern file; with only a folder the file is the folder's
  // hatch file; a bare name uses the host's hatch file from its support
  // folders. Returns the host status: 76 (file missing), 72 (not readable),
  // 3 (a pattern line of fewer than five numbers) leave the previous
  // picture; otherwise the status of setting and evaluating the hatch.
  int SetHatch(const wchar_t* path, double angleDegrees);

  const CString& GetPatternName() const { return m_strPatternName; }
  double GetPatternAngle() const { return m_dAngle; }
  // The hatch last computed (owned by the preview; never in a drawing).
  const ZcDbHatch* GetHatch() const { return m_pHatch; }

  // The preview's pixel of a point of the 5 x 5 square in a w x h client area.
  static CPoint MapPoint(double x, double y, int w, int h);

protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
  void Paint();
  int Rebuild();

  CString m_strPatternName;
  ZcDbHatch* m_pHatch;
  double m_dAngle;
  std::wstring m_tempFile;  // the temporary pattern file of the last load
  CString m_tempName;       // its pattern name, "temp" + counter
};
