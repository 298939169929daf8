// KxDbAssembly: the cross-section template of a corridor, drawn in plan as
// a base point with its assembly offsets. It owns the offsets (and their
// groups, which list the subassemblies in evaluation order) and refers to
// its subassembly entities by id.
#pragma once

#include "KxCrCalculatedState.h"
#include "KxDbSubassembly.h"
#include "KxRsAssemblyOffset.h"

#include <appearance/KxDbStyleEntity.h>
#include <ge/Point2d.h>

#include <dbent/GripData.h>

#include <map>

class CArchive;
class KxDbSubassembly;
class KxRsTarget;

class KxDbAssembly : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbAssembly);
  static const unsigned long kCurrentVersionNumber;

  // Starts with offset 0, the base point itself.
  KxDbAssembly();
  KxDbAssembly(const KxDbAssembly& other);
  KxDbAssembly& operator=(const KxDbAssembly& other);
  ~KxDbAssembly() override;

  ZcDbObjectId corridorStyleSet() const;
  void setCorridorStyleSet(const ZcDbObjectId& id);
  ZcGePoint2d position() const;
  void setPosition(const ZcGePoint2d& point);

  int offsetsCount() const;
  // No bounds check: the caller keeps the index in range.
  KxRsAssemblyOffset* offsetAt(int index) const;
  KxRsAssemblyOffset* offsetAtNumber(int number) const;
  // The position plus the offset's offset and elevation; the position for
  // a number no offset has.
  ZcGePoint2d assemblyOffsetPosition(int number) const;
  int numberOfClosestAssemblyOffsetTo(const ZcGePoint2d& point) const;
  // Takes the offset over; it gets the number after the last offset's.
  void appendAssemblyOffset(KxRsAssemblyOffset* offset);

  void getAllSubassemblies(ZcArray<ZcDbObjectId>& ids) const;
  void getAllSubassemblies(std::map<ZcDbObjectId, ZcDbObjectId>& ids) const;
  void getCodes(ZcArray<CString>& pointCodes, ZcArray<CString>& linkCodes, ZcArray<CString>& shapeCodes) const;
  void getMarkerPoints(ZcArray<KxCrMarkerPoint>& markers) const;
  // The caller owns the targets appended.
  void getAllTargets(ZcArray<KxRsTarget*>& targets, ZcDbObject* owner) const;
  ZcGePoint2d acadLocationPoint(int anchor) const;
  void recalcAllSubassemblies(bool update) const;

  // In a database the name is made unique among the drawing's assemblies
  // (its own current name included) and the object tree follows it; offset
  // 0 takes the name too.
  void setName(const CString& name) override;
  void setNameWithoutCheck(const CString& name);

  // --- host protocol ---
  // A copy made by the copy constructor.
  ZcRxObject* clone() const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  // Every stored version is read with the one layout; a failed read keeps
  // the fields read before it.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& matrix) override;
  // Every offset's point, the base point included, in any mode.
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker marker, const ZcGePoint3d& pick,
                                   const ZcGePoint3d& last, const ZcGeMatrix3d& view, ZcGePoint3dArray& snaps,
                                   ZcDbIntArray& geomIds) const override;
  // Grips: the base point (tag kind 0) and every offset after the first
  // (kind 1 with the offset's index); a move sets the recalculation flag.
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double viewUnitSize, int gripSize,
                                  const ZcGeVector3d& viewDirection, int flags) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& tags, const ZcGeVector3d& offset, int flags) override;
  void gripStatus(ZcDb::GripStat status) override;
  static bool grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                             ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, double gripSize);
  static void grip_viewportDraw(ZcDbGripData* grip, ZcGiViewportDraw* draw, const ZcDbObjectId& entityId,
                                ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, int gripSize);
  // The tag a grip carries: kind 0 the base point, 1 an offset by index.
  struct GripTag {
    int kind = 0;
    int index = 0;
  };

  // Erasing takes the assembly out of the object tree and erases its
  // design sections and subassemblies; unerasing does nothing more.
  Zcad::ErrorStatus subErase(bool erasing) override;
  bool isPlanar() const override { return true; }
  Zcad::ErrorStatus getClassID(GUID* classId) const override;

  // In plan view only: the base point with the title and every offset
  // after the first, through the assembly style. Always complete.
  bool worldDraw(ZcGiWorldDraw* draw) override;
  void viewportDraw(ZcGiViewportDraw* draw) override;
  // True when written or read; false for an archive newer than 2 (nothing
  // read). Creation and modification dates are stored year, day, month.
  bool serialize(CArchive& ar);
  // --- editing (KxDbAssemblyEdit.cpp); design sections of the assembly
  // follow through the design-section operations ---
  // A new offset after the last, named by its side ("Смещение лево (n)" or
  // "Смещение право (n)"); its two targets go to the design sections.
  void appendAssemblyOffset(const ZcGePoint2d& point);
  // Erases the offset's subassemblies; offset 0 and missing numbers: 0.
  int removeAssemblyOffset(int number);
  // Into the group its link asks for: a new group "Группа n" (first free n)
  // on an offset, or after its base subassembly; 0 when that is missing.
  int addSubassemblyId(const ZcDbObjectId& id);
  // Out of its group; what hung on it takes over its link. 0 when the
  // assembly does not hold it. The design sections drop it only when the
  // corridor settings update them automatically.
  int removeSubassembly(const KxDbSubassembly* subassembly);
  void removeAllSubassemblies();
  // Moves the subassembly with everything that hangs on it to the place the
  // link names and recalculates it. Refused (nothing changed) when the
  // assembly does not hold it or the new base is missing or moves with it.
  void cahngeSubassemblyBasePointLink(const ZcDbObjectId& id, const KxDbSubassembly::BasePointLink& link);

protected:
  // A host grip at the point carrying the tag, which the assembly records.
  ZcDbGripData* grip_create(const ZcGePoint3d& point, GripTag* tag) const;

private:
  // The corridor database reactor puts an unerased subassembly back through
  // addSubassemblyOpen: see there.
  friend class KxCrDatabaseReactor;
  // addSubassemblyId for a subassembly its caller holds open (for write,
  // during its unerase notification), which addSubassemblyId cannot open.
  int addSubassemblyOpen(const KxDbSubassembly* subassembly);
  // Steps 2 to 7 of adding: the group, then the design sections' targets from
  // `open`, or from the subassembly opened for read per section when null.
  int addSubassemblyWithLink(const ZcDbObjectId& id, const KxDbSubassembly::BasePointLink& link,
                             const KxDbSubassembly* open);
  void copyFrom(const KxDbAssembly& other);
  // Erases every design section of the working drawing that applies this
  // assembly.
  void eraseRedSections();
  void deleteOffsets();

  ZcDbObjectId m_styleSetId;
  ZcGePoint2d m_position;
  ZcArray<KxRsAssemblyOffset*> m_offsets;
  int m_recalc = 0;
  mutable ZcArray<GripTag*> m_gripTags;
};

namespace kxcr {
// The assembly whose setName is checking its new name, while it does (null
// otherwise). Open for write then, it does not open for the existence test
// of names, which reads its current name from here.
const KxDbAssembly* assemblyBeingNamed();
}  // namespace kxcr
