// KxRsCorridorSurfaceDescription: a named rule of an alignment's corridor
// data saying from which intervals (each optionally with in-memory design
// sections at its implicit stations) and which point and link codes a
// corridor surface is built, how its contour is taken and which style draws
// it. Held by value in the corridor data and filed inline in its record.
#pragma once

#include "KxCrSelectedCode.h"

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <map>

class KxDbCorridorData;
class KxRsCorridorLink;
class KxRsCorridorPoint;
class ZcDbDwgFiler;
class ZcGePoint3d;

class KxRsCorridorSurfaceDescription : public KxRsObject {
public:
  // The contour through the outermost points of every section (0) or of the
  // coded points (1).
  enum BoundaryType : int { kBoundaryAllPoints = 0, kBoundaryCodedPoints = 1 };
  enum DirectionType : int { kDirectionBoth = 0, kDirectionLeft = 1, kDirectionRight = 2 };
  // The upper (0) or lower (1) envelope of the coded links.
  enum LinkPriority : int { kPriorityUpper = 0, kPriorityLower = 1 };
  static const unsigned long kCurrentVersionNumber;

  explicit KxRsCorridorSurfaceDescription(KxDbCorridorData* data);
  // A copy keeps the owner and the corridor data of its source.
  KxRsCorridorSurfaceDescription(const KxRsCorridorSurfaceDescription& other);
  KxRsCorridorSurfaceDescription& operator=(const KxRsCorridorSurfaceDescription& other);
  ~KxRsCorridorSurfaceDescription() override;

  // A corridor data owner also becomes the owning corridor data.
  void setOwnerDbObject(ZcDbObject* owner) override;
  KxDbCorridorData* corridorData() const { return m_data; }

  CString name() const;
  // Unique among the corridor data's surface descriptions by " (n)".
  void setName(const CString& text);
  void setNameNoCheck(const CString& text);
  CString description() const;
  void setDescription(const CString& text);

  int intervalCount() const;
  int intervalNumberAt(int index) const;
  void addInterval(int number, int useImplicitStations);
  void removeIntervalAt(int index);
  void removeIntervalAtNumber(int number);
  int isIntervalExists(int number) const;
  void updateIntervals();
  int useImplicitStationsAt(int index) const;
  int useImplicitStationsAtNumber(int number) const;
  void setUseImplicitStationsAtNumber(int number, int flag);

  int numCodes() const;
  const KxCrSelectedCode& getCodeAt(int index) const;
  void getCodes(ZcArray<KxCrSelectedCode>& codes) const;
  void setCodeAt(int index, const KxCrSelectedCode& code);
  void appendCode(const KxCrSelectedCode& code);
  void appendCode(const ZcArray<KxCrSelectedCode>& codes);
  void removeCodeAt(int index);
  void removeAllCodes();

  int drawBreaklines() const;
  void setDrawBreaklines(int draw);
  ZcDbObjectId styleId() const;
  void setStyleId(const ZcDbObjectId& id);
  BoundaryType boundaryType() const;
  void setBoundaryType(BoundaryType type);
  DirectionType directionType() const;
  void setDirectionType(DirectionType type);
  LinkPriority priorityLink() const;
  void setPriorityLink(LinkPriority priority);
  int autoUpdate() const;
  void setAutoUpdate(int update);
  int useDifferentTypeLinks() const;
  void setUseDifferentTypeLinks(int use);

  // The sample lines of the entered intervals, in the alignment's order.
  ZcDbObjectIdArray getSampleLines() const;

  // Lines along the corridor (drawing coordinates), one per coded point and
  // two per coded link end, joined from section to section over the design
  // sections of the entered intervals and the in-memory sections at their
  // implicit stations. The caller owns the lines. With fewer than two
  // design sections `lines` is left as it was; else it is replaced.
  void createCharacteristicLines(ZcArray<ZcArray<ZcGePoint3d>*>& lines) const;
  // Appends one line per section through the ends of its coded links.
  void createLinesByLinkCodes(ZcArray<ZcArray<ZcGePoint3d>*>& lines) const;
  // The outermost point of every section on the side of greatest offset
  // and on the side of least offset; with `toIntervalEnds` also in-memory
  // sections at the first interval's start and the last one's end.
  void getCorridorContour(ZcArray<ZcGePoint3d>& maxSide, ZcArray<ZcGePoint3d>& minSide, int toIntervalEnds) const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // Any stored version reads with the one layout there is; a damaged record
  // keeps what was read before the damage.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

protected:
  // 1 when an entered interval that interpolates contains the station (its
  // ends included).
  int isInterpolated(double station) const;

  // The open lines of a section by element index.
  using SampleLineMap = std::map<long, ZcArray<ZcGePoint3d>*>;

  // The index in the previous section's list of the same element: of a
  // subassembly of the same name and type, with the same number (links of
  // subassemblies that both have a "side" also on the same side); -1 when
  // there is none or the element's subassembly does not open.
  int getPointIndexForCharacteristicLines(KxRsCorridorPoint* point, ZcArray<KxRsCorridorPoint*>& points) const;
  int getLinkIndexForCharacteristicLines(KxRsCorridorLink* link, ZcArray<KxRsCorridorLink*>& links) const;
  // The indices of the elements of the list that carry one of the element's
  // codes among `codes` (letter case aside); links of another side refused.
  void getPointIndexForCharacteristicLines(const ZcArray<CString>& codes, KxRsCorridorPoint* point,
                                           const ZcArray<KxRsCorridorPoint*>& points, ZcArray<int>& indices) const;
  void getLinkIndexForCharacteristicLines(const ZcArray<CString>& codes, KxRsCorridorLink* link,
                                          const ZcArray<KxRsCorridorLink*>& links, ZcArray<int>& indices) const;
  // 0, with that line in `found`, when a line of the section's maps with
  // more than one point ends with the segment from the last point of `line`
  // to `point`; else 1 (at once for a line without points).
  int isSampleLineUnique(const SampleLineMap& startLines, const SampleLineMap& endLines,
                         const SampleLineMap& pointLines, ZcArray<ZcGePoint3d>* line, const ZcGePoint3d& point,
                         ZcArray<ZcGePoint3d>*& found) const;
  // 1, with that line in `found`, when a start line with more than two
  // points or an end line with more than one ends with the last two points
  // of `line` (it was continued in this section already); else 0.
  int startNewSampleLine(const SampleLineMap& startLines, const SampleLineMap& endLines,
                         const SampleLineMap& pointLines, ZcArray<ZcGePoint3d>* line, const ZcGePoint3d& point,
                         ZcArray<ZcGePoint3d>*& found) const;

private:
  struct LineJoiner;
  CString m_name;
  CString m_description;
  KxDbCorridorData* m_data = nullptr;
  ZcArray<int> m_intervalNumbers;
  ZcArray<int> m_useImplicitStations;
  ZcArray<KxCrSelectedCode> m_codes;
  int m_drawBreaklines = 0;
  ZcDbObjectId m_styleId;
  BoundaryType m_boundaryType = kBoundaryAllPoints;
  DirectionType m_directionType = kDirectionBoth;
  LinkPriority m_priorityLink = kPriorityUpper;
  int m_autoUpdate = 1;
  int m_useDifferentTypeLinks = 1;
};
