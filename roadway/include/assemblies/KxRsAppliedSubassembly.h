// KxRsAppliedSubassembly: the result of one subassembly evaluated at one
// place (its points, links, shapes and output values) together with the
// user's edits that survive every new evaluation (changed parameter
// values, codes recorded per element number, grip-point values, target
// descriptions). A plain record inside its owner object, filed inline with
// it; the archive form carries the edits and the base subassembly id only.
#pragma once

#include "KxRsCorridorElements.h"

#include <base/KxCrTypes.h>
#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <mfc/CMap.h>
#include <mfc/Geometry.h>

#include <map>

class CArchive;
class KxDbSubassembly;
class KxRsParamValue;
class ZcGePoint2d;

using KxCrParamValueMap = CTypedPtrMap<CMapStringToPtr, CString, KxRsParamValue*>;

class KxRsAppliedSubassembly : public KxRsObject {
public:
  static const unsigned long kCurrentVersionNumber;

  KxRsAppliedSubassembly();
  KxRsAppliedSubassembly(const KxRsAppliedSubassembly& other);
  // The deep copy: links and shapes refer to the copied points.
  KxRsAppliedSubassembly& operator=(const KxRsAppliedSubassembly& other);
  ~KxRsAppliedSubassembly() override;

  void setOwnerDbObject(ZcDbObject* owner) override;

  // --- elements ---
  const ZcArray<KxRsCorridorPoint*>& points() const;
  const ZcArray<KxRsCorridorLink*>& links() const;
  const ZcArray<KxRsCorridorShape*>& shapes() const;
  // The first point numbered n, else the last numbered 10000, else null.
  KxRsCorridorPoint* pointByNumber(int number);
  KxRsCorridorPoint* pointByNumber(int number) const;
  KxRsCorridorPoint* pointByOffsetElevation(double offset, double elevation) const;
  KxRsCorridorLink* linkByNumber(int number);
  KxRsCorridorLink* linkByNumber(int number) const;
  KxRsCorridorPoint* addPoint(double offset, double elevation, int number, const ZcArray<CString>& codes);
  int addLink(int startNumber, int endNumber, int number, const ZcArray<CString>& codes);
  int addShape(const ZcArray<int>& pointNumbers, const ZcArray<CString>& codes);
  // Takes the record over (and owns it from then on).
  void addPoint(KxRsCorridorPoint* point, int setOwner);
  void addLink(KxRsCorridorLink* link, int setOwner);
  void addShape(KxRsCorridorShape* shape, int setOwner);
  void removePoint(int index, int deleteIt);
  void removeLink(int index, int deleteIt);
  void removeShape(int index, int deleteIt);
  void removePoints();
  void removeLinks();
  void removeShapes();

  // --- codes recorded per element number ---
  void setPointCodes(int number, const ZcArray<CString>& codes);
  int getPointCodes(int number, ZcArray<CString>& out) const;
  void setLinkCodes(int number, const ZcArray<CString>& codes);
  int getLinkCodes(int number, ZcArray<CString>& out) const;
  void setShapeCodes(int number, const ZcArray<CString>& codes);
  int getShapeCodes(int number, ZcArray<CString>& out) const;
  void setCodesChangedFromAppliedSubassembly(KxRsAppliedSubassembly* other);

  // --- parameter values ---
  KxRsParamValue* changedParamByKey(const CString& key) const;
  int getChangedParamByKey(const CString& key, KxRsParamValue& out, int fromSubassembly) const;
  int getChangedDoubleParamByKey(const CString& key, double& out, int fromSubassembly) const;
  void addParamChanged(KxRsParamValue* value, int copy);
  void setParamsChanged(const KxCrParamValueMap& values, int copy);
  void removeParamChanged(const CString& key);
  void getParamsChanged(KxCrParamValueMap& out, int clearFirst, int onlyRedefined) const;
  POSITION getStartСhangedParamPosition() const;
  void getNextСhangedParamAssoc(POSITION& position, CString& key, KxRsParamValue*& value) const;
  KxRsParamValue* outputParamByKey(const CString& key) const;
  void addParamsOutput(const KxCrParamValueMap& values);
  void setParamsOutput(const KxCrParamValueMap& values);
  KxRsParamValue* gripPointParamByKey(const CString& key) const;
  void addParamGripPoints(KxRsParamValue* value, int copy);
  void getParamsGripPoints(KxCrParamValueMap& out, int clearFirst, int onlyRedefined) const;
  // 1 right, -1 left (the "side" value), 0 unknown.
  int direction() const;

  // --- base subassembly ---
  ZcDbObjectId idBaseSubassembly() const;
  void setBaseSubassemblyId(const ZcDbObjectId& id);
  KxDbSubassembly* baseSubassembly(ZcDb::OpenMode mode) const;
  CString name() const;

  // --- target descriptions ---
  int getChangedTargetDescription(const CString& key, CString& out) const;
  void setChangedTargetDescription(const CString& key, const CString& text);
  void removeChangedTargetDescription(const CString& key);

  // --- queries ---
  void getInformationOfClosestElementTo(const ZcGePoint2d& p, KxCr::SubassemblyElementType& type, CString& text,
                                        double& distance) const;
  RECT geomExtents(ZcArray<ZcGePoint2d>& points) const;
  bool isUpdated() const { return m_updated; }
  void setUpdated(bool updated) { m_updated = updated; }

  // --- filing ---
  virtual int serialize(CArchive& ar);
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // A newer version gives 301 and changes nothing. An older one keeps the
  // grip values and target descriptions it does not carry.
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

protected:
  virtual int serializeIn(CArchive& ar);
  virtual int serializeOut(CArchive& ar);
  static KxRsCorridorPoint* findPointAtNum(int number, const ZcArray<KxRsCorridorPoint*>& list);
  void clearAll();

private:
  using CodeMap = std::map<int, ZcArray<CString>>;
  void copyFrom(const KxRsAppliedSubassembly& other);
  Zcad::ErrorStatus readRecord(ZcDbDwgFiler* filer, std::uint32_t version);

  ZcArray<KxRsCorridorPoint*> m_points;
  ZcArray<KxRsCorridorLink*> m_links;
  ZcArray<KxRsCorridorShape*> m_shapes;
  ZcDbObjectId m_baseId;
  KxCrParamValueMap m_paramsChanged;
  KxCrParamValueMap m_paramsOutput;
  KxCrParamValueMap m_paramsGripPoints;
  CodeMap m_pointCodes;
  CodeMap m_linkCodes;
  CodeMap m_shapeCodes;
  std::map<CString, CString> m_targetDescriptions;
  bool m_updated = false;
};
