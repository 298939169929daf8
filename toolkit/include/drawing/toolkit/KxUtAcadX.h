// KxUtAcadX: the host's automation operations that commands use as a whole:
// zooming the view of the active document, regenerating, and inserting a
// block reference, a text or a multiline text into the space the user works
// in, with colour, layer, text style and rotation set the way the host's own
// insertion would. It works directly on the active document, its database
// and its view (there is no separate automation server on this platform).
//
// Colour texts are read by the host's index, RGB and colour-book readers
// (RGB components as kxedStringToColor gives them); "-1", a text none of
// them reads, or index -1 leaves the colour the new object was given.
#pragma once

#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Scale.h>
#include <mfc/CString.h>
#include <mfc/Variant.h>
#include <mfc/WinTypes.h>

class ZcApDocManager;
class ZcApDocument;
class ZcDbEntity;

class KxUtAcadX {
public:
  // Takes the application (document manager) and its active document.
  KxUtAcadX();
  virtual ~KxUtAcadX();
  KxUtAcadX(const KxUtAcadX&) = delete;
  KxUtAcadX& operator=(const KxUtAcadX&) = delete;

  // A point as VT_ARRAY|VT_R8 holding a one-dimensional array x, y, z (a 2D
  // point gets z = 0). result is overwritten, not cleared first.
  static void CreateVARIANTpoint(const ZcGePoint3d& point, VARIANT& result);
  static void CreateVARIANTpoint(const ZcGePoint2d& point, VARIANT& result);

  // Zooms so that the window between the corners (WCS) fills the view.
  void ZoomWindow(const ZcGePoint3d& first, const ZcGePoint3d& second);
  // Centres the view on center (WCS) with magnification as the view height;
  // exactly 0 keeps the current height (VIEWSIZE).
  void ZoomCenter(const ZcGePoint3d& center, double magnification);
  // Zooms to the extents of the entities of model space (nothing when there
  // are none).
  void ZoomExtents();
  void Regen();
  // Upper-left and lower-right corners of the current view (WCS); 0 when a
  // system variable cannot be read.
  int getScreenCorners(ZcGePoint3d& upperLeft, ZcGePoint3d& lowerRight) const;
  // Centres a paper-space viewport's view on the point, turns it to the
  // current UCS and sets its scale; 1, or 0 when the id (the viewport's
  // handle in the document's drawing) names no viewport.
  int ZoomCenterInPViewPort(long long viewportObjectId, const ZcGePoint2d& center, double scale);

  ZcDbObjectId InsertBlock(const CString& name, const ZcGePoint3d& point, double rotation, const ZcGeScale3d& scale,
                           CString colour, const CString& layer, const CString& textStyle);
  ZcDbObjectId InsertBlock(const CString& name, const ZcGePoint3d& point, double rotation, const ZcGeScale3d& scale,
                           int colourIndex, const CString& layer, const CString& textStyle);
  ZcDbObjectId InsertText(const CString& text, const ZcGePoint3d& point, double height, double rotation,
                          CString colour, const CString& layer, const CString& textStyle);
  ZcDbObjectId InsertText(const CString& text, const ZcGePoint3d& point, double height, double rotation,
                          int colourIndex, const CString& layer, const CString& textStyle);
  ZcDbObjectId InsertMText(const CString& contents, const ZcGePoint3d& point, double height, double rotation,
                           CString colour, const CString& layer, const CString& textStyle);

  ZcApDocManager* application() const { return m_pApplication; }
  ZcApDocument* activeDocument() const { return m_pDocument; }

private:
  ZcDbObjectId InsertBlockRef(const CString& name, const ZcGePoint3d& point, double rotation,
                              const ZcGeScale3d& scale, const CString* colour, int colourIndex, const CString& layer,
                              const CString& textStyle);
  ZcDbObjectId InsertTextEnt(const CString& text, const ZcGePoint3d& point, double height, double rotation,
                             const CString* colour, int colourIndex, const CString& layer, const CString& textStyle);

  ZcApDocManager* m_pApplication = nullptr;
  ZcApDocument* m_pDocument = nullptr;
};

// One insertion each through a KxUtAcadX; the rotation is taken as π -
// rotation when the current UCS is seen from below (its Z axis points down
// in world coordinates).
ZcDbObjectId kxdbInsertBlock(const CString& name, const ZcGePoint3d& point, double rotation, const ZcGeScale3d& scale,
                             CString colour, const CString& layer, const CString& textStyle);
ZcDbObjectId kxdbInsertText(const CString& text, const ZcGePoint3d& point, double height, double rotation,
                            CString colour, const CString& layer, const CString& textStyle);
ZcDbObjectId kxdbInsertMText(const CString& contents, const ZcGePoint3d& point, double height, double rotation,
                             CString colour, const CString& layer, const CString& textStyle);
// Sets the text of the reference's attributes whose tag equals tag (letter
// case significant); attribute gets the id of the last one. TRUE when one
// matched.
BOOL kxdbSetAttributeValue(const ZcDbObjectId& blockReference, const CString& tag, const CString& value,
                           ZcDbObjectId* attribute);
