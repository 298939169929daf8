// KxRsAppliedAssembly: an assembly evaluated at one station of an
// alignment. It keeps one applied subassembly per subassembly of the
// assembly (the points, links, shapes and output values its type made
// there, with the user's edits) and, once the user takes the geometry over
// (edited mode), one extra applied subassembly with a null subassembly id
// holding the flattened, editable geometry. A plain record filed inline by
// its owner (the design section).
//
// Evaluation walks the assembly offsets by index, their groups by index and
// the groups' subassembly ids by index (the walking order), in passes until
// a pass stores nothing: a subassembly hanging on a point of another one
// waits until that one is evaluated. Before the passes the superelevation
// in force at the station is handed to every type, with the shift of the
// roadway's rotation point.
#pragma once

#include "KxCrCalculatedState.h"

#include <appearance/KxStNoValue.h>
#include <base/KxCrTypes.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <mfc/CMap.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <map>
#include <unordered_map>
#include <vector>

class KxDbAssembly;
class KxDbSubassembly;
class KxRsTarget;
class ZcDbDwgFiler;
class ZcGeMatrix3d;
class ZcGePoint3d;
class ZcGeVector3d;

class KxRsAppliedAssembly : public KxRsObject {
public:
  static const unsigned long kCurrentVersionNumber;  // 3

  KxRsAppliedAssembly();
  // The assembly (held open by the caller) is evaluated and owns the record.
  explicit KxRsAppliedAssembly(KxDbAssembly*& assembly);
  // A copy without owning object.
  KxRsAppliedAssembly(const KxRsAppliedAssembly& other);
  // Copies the results, shifts, mode, station, alignment and superelevation
  // switch; keeps the own owning object. Subassemblies this record held
  // open are closed first.
  KxRsAppliedAssembly& operator=(const KxRsAppliedAssembly& other);
  ~KxRsAppliedAssembly() override;

  void setOwnerDbObject(ZcDbObject* owner) override;

  // --- evaluation (1 done, 0 without assembly; edited mode: 1, nothing changes) ---
  int create(const ZcArray<KxRsTarget*>& targets);
  // Parameters the user redefined on this record's applied subassemblies
  // take part.
  int update(const ZcArray<KxRsTarget*>& targets);
  // Evaluates up to the subassembly and answers its type's distance to a
  // surface; 1e20 when it is not evaluated or has none.
  double distanceToSurface(const ZcArray<KxRsTarget*>& targets, ZcDbObjectId subassemblyId);

  // --- subassembly entities, opened for read ---
  int openSubassemblies();
  int closeSubassemblies();
  int areSubassembliesOpened() const { return m_opened; }
  KxDbSubassembly* findOpenedDbSubassembly(ZcDbObjectId id) const;

  // --- lookups ---
  // The edited geometry for the null id.
  KxRsAppliedSubassembly* appliedSubassembly(ZcDbObjectId id) const;
  // Among the opened subassemblies (null when they are not open).
  KxRsAppliedSubassembly* appliedSubassembly(const CString& name, CString& typeName,
                                             KxDbSubassembly*& subassembly) const;
  KxRsAppliedSubassembly* appliedSubassembly(const CString& name) const;
  void appliedSubassemblies(const CString& typeName, ZcArray<void*>& out) const;
  // Type -1: every opened subassembly's.
  void appliedSubassemblies(KxCr::SubassemblyType type, ZcArray<void*>& out) const;
  void appliedSubassemblies(ZcArray<ZcDbObjectId>& out) const;
  // With `replace` 0 the caller makes sure none is registered under the id.
  void addAppliedSubassembly(KxRsAppliedSubassembly* applied, int replace);
  // The first candidate on the side (1 right, -1 left, by its "side"
  // value); the first candidate for direction 0.
  KxRsAppliedSubassembly* selectAppliedSubassemblyByDirection(ZcArray<void*>& candidates, int direction) const;

  // --- accessors ---
  double station() const;
  void setStation(double station);
  ZcDbObjectId alignmentId() const;
  void setAlignmentId(const ZcDbObjectId& id);
  KxDbAssembly* dbAssembly() const { return m_assembly; }
  void setDbAssembly(KxDbAssembly* assembly);
  int isCreated() const;
  int appliedSubassembliesCount() const;
  // Shifts replace an assembly offset's own (offset, elevation); they are
  // keyed by the assembly offset's number, so removing an offset moves no
  // other offset's shift.
  void setAssemblyShiftOffsetElevation(int number, const ZcGePoint2d& offsetElevation);
  void removeAssemblyShiftOffsetElevation(int number);
  void clearAssemblyShiftOffsetElevation();
  int getAssemblyShiftOffsetElevation(int number, ZcGePoint2d& out) const;
  // The caller owns the targets appended.
  void GetAllTargets(ZcArray<KxRsTarget*>& out);

  // --- modes ---
  int isModeCalculated() const;
  // Edited mode flattens the calculated geometry into the edited one
  // (points at one place merged); calculated mode drops the edits.
  void setModeCalculated(int calculated);
  void clearAppliedSubassAdditionalForNoncalculatedMode();

  // --- element queries (the geometry of the current mode) ---
  void getPoints(ZcArray<KxRsCorridorPoint*>& out) const;
  void getLinks(ZcArray<KxRsCorridorLink*>& out) const;
  void getShapes(ZcArray<KxRsCorridorShape*>& out) const;
  // Elements carrying one of the codes (any case), each once.
  void getPointsWithCodes(const ZcArray<CString>& codes, ZcArray<KxRsCorridorPoint*>& out) const;
  void getLinksWithCodes(const ZcArray<CString>& codes, ZcArray<KxRsCorridorLink*>& out) const;
  // Transforms the points of the current mode in place: (offset * b,
  // elevation * a, station) in the frame given by the origin and the axes;
  // `out` receives them.
  void getPoints(const ZcGePoint3d& origin, const ZcGeVector3d& xAxis, const ZcGeVector3d& yAxis,
                 const ZcGeVector3d& zAxis, ZcArray<KxRsCorridorPoint*>& out, double a, double b);
  void getInformationOfClosestElementTo(const ZcGePoint2d& at, KxCr::SubassemblyElementType& kind,
                                        CString& elementText, double& distance, CString& subassemblyName,
                                        CString& libraryItemName, CString& typeName) const;
  int haveChangedParams() const;
  POSITION getStartAppliedSubassemblyPosition() const;
  void getNextAppliedSubassemblyAssoc(POSITION& pos, ZcDbObjectId& id, KxRsAppliedSubassembly*& applied) const;

  // --- editing ---
  // Take the record over and give it the first free number from 100.
  void addPoint(KxRsCorridorPoint* point);
  void addLink(KxRsCorridorLink* link);
  // Edited mode: splits the link at the fraction t of its length.
  void breakLink(int linkNumber, double t);
  // Edited mode: the point with its links and shapes.
  void removePoint(KxRsCorridorPoint* point);
  void removeLink(KxRsCorridorLink* link);

  // --- clearing ---
  void clearElements();
  void clearAll();

  // --- geometry ---
  void transformBy(const ZcGeMatrix3d& matrix, double elevationScale, double offsetScale);

  // --- filing ---
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // A later version is read as the current one; a damaged record gives an
  // error status and leaves the record as it was.
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);
  // The results and shifts only, with no version in front (older design
  // sections).
  virtual Zcad::ErrorStatus dwgInFieldsNoVersion(ZcDbDwgFiler* filer);

protected:
  int calculate(const ZcArray<KxRsTarget*>& targets, int createMode, int singleSubassembly,
                ZcDbObjectId subassemblyId, KxCrCalculatedState* state);
  int containsSuperElevationElements();
  void calculateSuperElevationParams(KxCrCalculatedState& state);
  void getPointsByOffsetElevation(ZcGePoint2d at, const ZcArray<KxRsCorridorPoint*>& points,
                                  ZcArray<KxRsCorridorPoint*>& found, ZcArray<int>& indices);

private:
  // The design section drops the result of a subassembly taken out of its
  // assembly.
  friend class KxDbRedSection;
  // Deletes the applied subassembly of that subassembly, if any.
  void removeAppliedSubassembly(const ZcDbObjectId& subassemblyId);
  using AppliedMap = CMap<ZcDbObjectId, const ZcDbObjectId&, KxRsAppliedSubassembly*, KxRsAppliedSubassembly*>;
  struct Walked {
    ZcDbObjectId id;
    int offsetIndex = 0;
  };
  void walkingOrder(std::vector<Walked>& out) const;
  KxRsAppliedSubassembly* registered(const ZcDbObjectId& id) const;
  void unregisterAndDelete(const ZcDbObjectId& id);
  void deleteApplied();
  void resetAdditional();
  void growTable();
  Zcad::ErrorStatus readBody(ZcDbDwgFiler* filer, unsigned long version, bool versioned);
  void collect(ZcArray<KxRsCorridorPoint*>* points, ZcArray<KxRsCorridorLink*>* links,
               ZcArray<KxRsCorridorShape*>* shapes) const;
  // The results in the order of their subassemblies' handles (null first):
  // the same in every session, unlike the map's own order.
  std::vector<std::pair<ZcDbObjectId, KxRsAppliedSubassembly*>> inHandleOrder() const;
  // The applied subassembly a point or link of this owner goes into.
  KxRsAppliedSubassembly* editTarget(const KxRsAppliedSubassembly* owner) const;

  KxDbAssembly* m_assembly = nullptr;
  int m_opened = 0;
  AppliedMap m_applied;
  std::vector<std::pair<ZcDbObjectId, KxDbSubassembly*>> m_openedList;
  std::unordered_map<ZcDbObjectId, KxDbSubassembly*> m_openedIndex;
  std::map<int, ZcGePoint2d> m_shifts;
  KxRsAppliedSubassembly* m_additional = nullptr;
  int m_calculated = 1;
  double m_station = 0.0;
  ZcDbObjectId m_alignmentId;
  double m_lastDistance = KxSt::kNoValueAbove;
  int m_useSuperElevation = 1;
};
