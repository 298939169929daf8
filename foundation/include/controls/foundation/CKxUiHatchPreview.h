// CKxUiHatchPreview: a static control that shows a hatch pattern in a small
// square. The pattern's definition is scaled so that its largest offset or
// dash is 1, handed to a real host hatch over a 5 x 5 square through a
// temporary pattern file, and the hatch's computed lines are painted.
#pragma once

#include <mfc/CString.h>
#include <mfc/Controls.h>


class ZcDbHatch;

class CKxUiHatchPreview : public CStatic {
public:
  CKxUiHatchPreview();
  ~CKxUiHatchPreview() override;

  // Shows the pattern named by the path's file part. With an extension the
  // path is the pattern file; with only a folder the file is the folder's
  // hatch file; a bare name uses the host's hatch file from its support
  // folders. Returns the host status: 76 (file missing), 72 (not readable),
  // 3 (a pattern line of fewer than five numbers) leave the previous
  // picture; otherwise the status of setting and evaluating the hatch.
  int SetHatch(const wchar_t* path, double angleDegrees);

protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

private:
  int Rebuild();

  CString m_strPatternName;
  ZcDbHatch* m_pHatch;  // the hatch last computed (owned; never in a drawing)
  double m_dAngle;
};
