// KxGsViewer: the preview viewer of the base module's controls. What the base
// services use of it: the count of previews being drawn (kxbsIsDrawPreview).
#pragma once

class KxGsViewer {
public:
  // Non-zero while a preview viewer is drawing.
  static int sm_nDrawPreviewCount;
};
