// KxDbSubassembly: one element of an assembly's cross-section template,
// an instance of a registered subassembly type. It keeps the type name,
// its own parameter values (in its applied subassembly), how it hangs on
// its assembly (the base-point link) and the result of its last
// evaluation; the type's code is found in the registry by the type name.
#pragma once

#include "KxCrSubassembly.h"
#include "KxRsAppliedSubassembly.h"

#include <appearance/KxDbStyleEntity.h>
#include <dbent/GripData.h>
#include <ge/Point2d.h>

#include <map>
#include <memory>
#include <vector>

class CArchive;
class KxCrCalculatedState;
class KxDbCorridorCodeStyleSet;
class KxCrParam;
class KxRsParamValue;
class KxRsTarget;

class KxDbSubassembly : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSubassembly);
  static const unsigned long kCurrentVersionNumber;

  // Where the subassembly hangs: on a point of a base subassembly, or
  // (without one) on an assembly offset; the shift is added to that place.
  struct BasePointLink {
    ZcDbObjectId baseSubassemblyId;
    int pointNumber = 0;
    int assemblyOffsetNumber = 0;
    double shiftX = 0.0;
    double shiftY = 0.0;
  };
  // A selection marker of the last drawing: kind 0 point, 1 link, 2 shape,
  // and the element's index in its array.
  struct GsMarkerData {
    int marker = 0;
    int kind = 0;
    int index = 0;
  };

  KxDbSubassembly();
  KxDbSubassembly(const KxDbSubassembly& other);
  KxDbSubassembly& operator=(const KxDbSubassembly& other);
  ~KxDbSubassembly() override;

  // --- type ---
  // The library item name becomes the type's display name (the name itself
  // for a type that is not registered).
  void setSubassemblyBaseClassName(const CString& name);
  CString subassemblyBaseClassName() const;
  KxCrSubassembly* subassemblyBaseClass() const;

  // --- link and place ---
  ZcDbObjectId idAssembly() const;
  void setIdAssembly(const ZcDbObjectId& id);
  ZcGePoint2d position() const;
  void setPosition(const ZcGePoint2d& point);
  BasePointLink basePointLink() const;
  void setBasePointLink(const BasePointLink& link);
  CString libraryItemName() const;
  void setLibraryItemName(const CString& name);
  int isGripPointModified() const;
  void setGripPointModified(int modified);

  // --- evaluation ---
  void calculate();
  KxRsAppliedSubassembly* appliedSubassembly() const { return m_applied; }

  // --- parameters ---
  void getInputParams(ZcArray<KxCrParam>& params, int option) const;
  int getInputParamByKey(const CString& key, KxCrParam& param) const;
  int isParamExist(const CString& key) const;
  void getOutputParams(ZcArray<KxCrParam>& params) const;
  void getParamsGripPoints(ZcArray<KxCrParam>& params) const;
  // With `copy` 0 the applied subassembly takes the value object over.
  void setInputParamValue(KxRsParamValue* value, int copy);
  void setInputParamValue(const KxRsParamValue& value);
  void setGripPointsParamValue(KxRsParamValue* value, int copy);
  void setGripPointsParamValue(const KxRsParamValue& value);

  // --- codes ---
  void getCodes(ZcArray<CString>& pointCodes, ZcArray<CString>& linkCodes, ZcArray<CString>& shapeCodes,
                int clear) const;
  void copyCodes(const KxDbSubassembly& source);

  // --- targets ---
  // The caller owns the targets appended.
  void getTargets(ZcArray<KxRsTarget*>& targets, ZcDbObject* owner) const;
  int hasDistanceToSurface() const;

  // --- points of the result ---
  KxRsCorridorPoint* pointByNumber(int number) const;
  ZcGePoint2d point2dByNumber(int number) const;
  int numberOfClosestPointTo(const ZcGePoint2d& point) const;
  void getInformationOfClosestElementTo(const ZcGePoint2d& point, KxCr::SubassemblyElementType& kind,
                                        CString& text) const;

  // --- naming ---
  // In a database the name is made unique among the assembly's
  // subassemblies; when that check fails nothing changes.
  void setName(const CString& name) override;

  int getMarkerData(int marker, GsMarkerData& data) const;

  // --- drawing and archive copy ---
  // In plan view only, through the code style set of its assembly; a drag
  // draws links and points plainly. Selection markers count from 0:
  // shapes, links, then points. Always complete.
  bool worldDraw(ZcGiWorldDraw* draw) override;
  void viewportDraw(ZcGiViewportDraw* draw) override;
  // 1 when written or read; 0 for an archive newer than 5 (nothing read).
  // The base subassembly is kept as a token valid in this process.
  int serialize(CArchive& ar);

  // --- host protocol ---
  // A copy made by the copy constructor.
  ZcRxObject* clone() const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  // Every stored version is read with the one layout; a failed read keeps
  // the fields read before it.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  // The snaps of every link as a line; the result points too for end
  // point, node and nearest.
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker marker, const ZcGePoint3d& pick,
                                   const ZcGePoint3d& last, const ZcGeMatrix3d& view, ZcGePoint3dArray& snaps,
                                   ZcDbIntArray& geomIds) const override;
  // The entity follows its link: it recalculates instead of moving.
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& matrix) override;
  bool isPlanar() const override { return true; }
  Zcad::ErrorStatus getClassID(GUID* classId) const override;

  // --- grips and dynamic dimensions (KxDbSubassemblyGrips.cpp) ---
  // The record behind a grip: kind 1 the position, 0 the base point, 100 a
  // grip of the type, with the type registered under the entity's type name
  // when the grip was made (null when none). Records live until the host
  // deletes the grips.
  struct GripRecord {
    int kind = 0;
    KxCrSubassembly* type = nullptr;
    KxCrSubassembly::GripData gripData;
    ZcDbObjectId subassemblyId;
    ZcDbDimension* dimension = nullptr;
    BasePointLink link;
  };
  // The position and base-point grips and, when the corridor settings show
  // subassembly grips, the type's; only the own two in a drawing without
  // corridor settings.
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double viewUnitSize, int gripSize,
                                  const ZcGeVector3d& viewDirection, int flags) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& records, const ZcGeVector3d& offset, int flags) override;
  void gripStatus(ZcDb::GripStat status) override;
  static bool grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                             ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, double gripSize);
  static void grip_viewportDraw(ZcDbGripData* grip, ZcGiViewportDraw* draw, const ZcDbObjectId& entityId,
                                ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, int gripSize);
  static void dim_gripDimensionFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double viewUnitSize,
                                    ZcDbDimDataPtrArray& dimData);
  static ZcGeVector3d dim_setDimValueFunc(ZcDbDimData* dimData, ZcDbEntity* entity, double value,
                                          const ZcGeVector3d& offset);
  static const wchar_t* grip_toolTipFunc(ZcDbGripData* grip);

protected:
  void calculateCalcState(KxCrCalculatedState& state) const;
  void drawAll(const KxDbCorridorCodeStyleSet* styleSet, ZcGiWorldDraw* draw, int dragging);
  ZcDbGripData* grip_create(const ZcGePoint3d& point, GripRecord* record) const;

private:
  void copyFrom(const KxDbSubassembly& other);

  CString m_typeName;
  ZcDbObjectId m_assemblyId;
  CString m_libraryItemName;
  ZcGePoint2d m_position;
  BasePointLink m_link;
  KxRsAppliedSubassembly* m_applied = nullptr;
  int m_gripPointModified = 0;
  int m_recalcAssembly = 0;
  std::map<int, GsMarkerData> m_markers;
  mutable std::vector<std::unique_ptr<GripRecord>> m_gripRecords;
};
