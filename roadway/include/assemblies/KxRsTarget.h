// KxRsTarget: what steers a subassembly or an assembly offset from the
// drawing: an offset to, or an elevation difference from, its target
// objects, or a surface section. It holds the objects, codes and surface
// entries (filed), the selection rule, and the value found at the section
// being calculated (not filed).
#pragma once

#include <db/ObjectId.h>
#include <ge/Polyline2d.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

class KxRsAlignmentPlan;
class KxDbNet;
class KxDbProfile;
class ZcDbDwgFiler;
class ZcDbEntity;
class ZcDbObject;
class ZcGePlane;
class ZcGePoint3d;

struct KxTargetSurface {
  CString surfaceName;
  int isSurface = 0;
};

class KxRsTarget : public KxRsObject {
public:
  enum TargetType : int {
    kTargetNone = -1,
    kTargetOffset = 0,
    kTargetElevation = 1,
    kTargetSurface = 2,
    kTargetOffsetOfAssemblyOffset = 3,
    kTargetElevationOfAssemblyOffset = 4,
  };
  enum TargetSelectionType : int {
    kSelectNearest = 0,
    kSelectFarthest = 1,
    kSelectOffsetMinimum = 2,
    kSelectOffsetMaximum = 3,
    kSelectElevationMinimum = 4,
    kSelectElevationMaximum = 5,
  };
  static const unsigned long kCurrentVersionNumber;

  KxRsTarget() = default;
  KxRsTarget(const CString& name, const CString& description, TargetType type, const CString& key);
  KxRsTarget(const KxRsTarget& other);
  KxRsTarget& operator=(const KxRsTarget& other);
  ~KxRsTarget() override;
  // Assigns and keeps the own owner object.
  void copyFrom(const KxRsTarget* other);

  CString name() const;
  void setName(const CString& name);
  CString description() const;
  void setDescription(const CString& description);
  CString key() const;
  void setKey(const CString& key) { m_key = key; }
  TargetType type() const;
  void setType(TargetType type);
  TargetSelectionType selectionType() const;
  void setSelectionType(TargetSelectionType type);
  ZcDbObjectId subassemblyId() const;
  void setSubassemblyId(const ZcDbObjectId& id);
  void setSampleLineId(const ZcDbObjectId& id) { m_sampleLineId = id; }
  void set(const CString& name, const CString& description, TargetType type);

  int addObjectId(const ZcDbObjectId& id);
  int objectIdCount() const;
  ZcDbObjectId objectIdAt(int index) const;
  void removeObjectId(const ZcDbObjectId& id);
  void removeObjectIdAt(int index);
  void setObjectIdArray(const ZcArray<ZcDbObjectId>& ids);
  void getObjectIdArray(ZcArray<ZcDbObjectId>& ids) const;
  int openObjectsCount() const { return objectIdCount(); }

  void addCode(const CString& code);
  void setCodesArray(const ZcArray<CString>& codes);
  void getCodesArray(ZcArray<CString>& codes) const;
  // Empties the codes and the surface entries.
  void removeAllCodes();
  void setSurfaceNamesArray(const ZcArray<KxTargetSurface>& surfaces);
  void getSurfaceNamesArray(ZcArray<KxTargetSurface>& surfaces) const;

  // Opens the target objects (and the sample line, last) for read; 0 when
  // none opens.
  int open();
  void close();
  // The value at the section through `basePoint` (the plane's normal the
  // reverse of the alignment's direction); opens and closes by itself when
  // the target is not open. 1 when a value was found.
  int calculate(const ZcGePoint3d& basePoint, const ZcGePlane& sectionPlane);

  int isCalculated() const;
  int getOffset(double& value) const;
  int getElevation(double& value) const;
  int getSurfacePoly(ZcGePolyline2d& section) const;
  void setCalculatedOffsetElevation(double value);
  void setSurfacePoly(const ZcGePolyline2d& section);
  // The assembly offset number of a key "O12" / "E12"; -1 when the key has
  // no number after its first letter.
  int offsetNumber() const;

  // Same codes and surface entries, in any order.
  int isEqualTo(const KxRsTarget& other) const;

  // Appends the stations on `plan` where the object of an offset or
  // elevation target has vertices or element ends (alignment elements,
  // profile PVIs and their curves' ends, the integer parameters of a curve);
  // nothing when the object does not open.
  static void getTargetGeometryPoints(TargetType type, const KxRsAlignmentPlan& plan, const ZcDbObjectId& objectId,
                                      ZcArray<double>& stations);

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // A newer version gives 301 with the target untouched; otherwise the
  // target is closed and uncalculated, and a damaged record leaves its
  // filed fields as they were.
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

protected:
  int getOffset(const ZcGePoint2d& point, const ZcGePlane& plane, double& value);
  int getElevation(const ZcGePoint3d& point, const ZcGePlane& plane, double& value);
  int getSurfacePoly(const ZcGePoint3d& point, const ZcGePlane& plane, ZcGePolyline2d& section);
  int getAligOffsetTo(const ZcGePoint2d& point, const ZcGePlane& plane, const KxRsAlignmentPlan& alignmentPlan,
                      double& value);
  int getPolyOffsetTo(const ZcGePoint2d& point, const ZcGePlane& plane, ZcDbEntity* entity, ZcArray<double>& values);
  int getAligElevationTo(const ZcGePoint3d& point, const ZcGePlane& plane, KxDbProfile* profile, double& value);
  int getPolyElevationTo(const ZcGePoint3d& point, const ZcGePlane& plane, ZcDbEntity* entity,
                         ZcArray<double>& values);
  // Networks take the curve route of getPolyOffsetTo: nothing here.
  int getNetOffsetTo(const ZcGePoint2d&, const ZcGePlane&, KxDbNet*, ZcArray<double>&) { return 1; }
  // Offers a candidate against the current value by the selection rule
  // (offsets within the corridor settings' left and right limits).
  void setOffset(double candidate, double& current) const;
  void setElevation(double candidate, double& current) const;

private:
  void assignFrom(const KxRsTarget& other);

  CString m_name;
  CString m_description;
  CString m_key;
  TargetType m_type = kTargetNone;
  TargetSelectionType m_selectionType = kSelectNearest;
  ZcDbObjectId m_subassemblyId;
  ZcArray<ZcDbObjectId> m_objectIds;
  ZcDbObjectId m_sampleLineId;
  ZcArray<ZcDbObject*> m_openObjects;
  int m_isOpen = 0;
  ZcArray<CString> m_codes;
  ZcArray<KxTargetSurface> m_surfaces;
  int m_isCalculated = 0;
  double m_value = 0.0;
  ZcGePolyline2d m_surfacePoly;
};
