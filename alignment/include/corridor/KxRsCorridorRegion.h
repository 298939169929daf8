// KxRsCorridorRegion: a station region of a coded corridor. It holds the
// region's coded strings and surface strips, a copy of the alignment's plan
// (along which the strips place their slope strokes) and its own code style
// set, which decides how each code is drawn. The region owns all of them;
// strings and strips get the region's owner object (the corridor) and the
// region as owner region when appended, copied in or read.
//
// The style set takes the owner object given to the region's constructor
// (the corridor, when the region is read with it) and keeps it;
// setOwnerDbObject does not pass the owner on to the set.
//
// Record (inline in the corridor's): UInt32 version (1), Int32 number, String
// name, String description, Boolean visibility, Int32 count and the strings,
// Int32 count and the strips, the plan, the style set's complete record. A
// newer version fails with eMakeMeProxy (301) and changes nothing; otherwise
// the strings, strips and plan are emptied first (a version-0 record holds
// nothing more), and a string, strip, plan or style set that cannot be read
// fails the read with eMakeMeProxy (301), keeping what was read before it.
#pragma once

#include <mfc/CString.h>
#include <primitives/KxRsObject.h>

#include "KxDbCorridorStyleSet.h"
#include "KxRsCorridorPolyline.h"
#include "KxRsCorridorSurface.h"

#include <appearance/KxRsAlignmentPlan.h>

class KxRsCorridorRegion : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  explicit KxRsCorridorRegion(ZcDbObject* owner = nullptr);
  // A deep copy without owner (its style set has none either).
  KxRsCorridorRegion(const KxRsCorridorRegion& other);
  // Deep copies of strings, strips, plan and style set; the owner and the
  // style set's owner stay.
  KxRsCorridorRegion& operator=(const KxRsCorridorRegion& other);
  ~KxRsCorridorRegion() override;

  void setOwnerDbObject(ZcDbObject* owner) override;
  // Assigns only a text that differs (compared with regard to case).
  virtual void setName(const CString& name);
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  int number() const;
  void setNumber(int number);
  CString name() const;
  CString description() const;
  void setDescription(const CString& description);

  int visibility() const;
  void setVisibility(int visibility);

  int polylineCount() const;
  // Takes ownership; returns the new index.
  int polylineAppend(KxRsCorridorPolyline* polyline);
  KxRsCorridorPolyline* polylineAt(int index) const;
  void polylineRemoveAt(int index);
  // Asserts nothing (the strip form neither).
  void polylineRemoveAll();
  int polylineContains(const CString& name) const;

  int surfaceCount() const;
  int surfaceAppend(KxRsCorridorSurface* surface);
  KxRsCorridorSurface* surfaceAt(int index) const;
  void surfaceRemoveAt(int index);
  void surfaceRemoveAll();
  int surfaceContains(const CString& name) const;

  KxRsAlignmentPlan& alignPlan();
  const KxRsAlignmentPlan& alignPlan() const;
  KxDbCorridorStyleSet& styleSet() const;
  KxDbCorridor* ownerCorridor() const;

  // Strings with markers 1, 2, ... and strips with 0x7FFFFFFF; nothing when
  // the region is not visible.
  void draw(ZcGiWorldDraw* draw) const;
  // The union of the strings' and strips' boxes (visible or not).
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const;

private:
  int m_nNumber = -1;
  CString m_strName;
  CString m_strDescription;
  int m_bVisibility = 1;
  ZcArray<KxRsCorridorPolyline*> m_polylines;
  ZcArray<KxRsCorridorSurface*> m_surfaces;
  KxRsAlignmentPlan m_plan;
  KxDbCorridorStyleSet* m_pStyleSet;
};
