// What the base services need from the host's window model: the main frame's
// control bars, the drawing window, combo boxes and frame windows' modal
// state. The platform runs without windows; a window model (or a test)
// installs these operations, and each kxbs window service that finds its
// operation missing does nothing (kxbsRedrawDwgWindow then answers 0).
#pragma once

#include <mfc/Geometry.h>
#include <mfc/WinTypes.h>

#include <functional>
#include <vector>

class CFrameWnd;
class CControlBar;
class CComboBox;

namespace kxbs {

// What kxbsSetMaxDroppedWidth measures of a combo box.
struct ComboBoxMetrics {
  std::vector<int> itemTextWidths;  // every item's text width in the box's font
  int averageCharWidth = 0;         // the font's average character width
  int edgeWidth = 0;                // SM_CXEDGE
  int vscrollWidth = 0;             // SM_CXVSCROLL
  int imageWidth = 0;               // width of image 0 of an extended box's image list; 0 when none
};

struct WindowServices {
  std::function<void(CFrameWnd*)> beginModalState;
  std::function<void(CFrameWnd*)> endModalState;
  std::function<void(CControlBar*, BOOL show, BOOL delay)> showControlBar;  // of the main frame
  std::function<void(CControlBar*, CPoint, DWORD style)> floatControlBar;   // of the main frame
  std::function<BOOL()> redrawDrawingWindow;
  std::function<bool(CComboBox*, ComboBoxMetrics&)> measureComboBox;
  std::function<void(CComboBox*, int width)> setDroppedWidth;
};

// Installs the operations; returns the previous set.
WindowServices SetWindowServices(WindowServices services);

// The drop-down width for the metrics: the widest item text plus the average
// character width, plus twice the edge, the scroll bar and the image width.
int MaxDroppedWidth(const ComboBoxMetrics& metrics);

}  // namespace kxbs
