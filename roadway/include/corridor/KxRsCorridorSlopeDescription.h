// KxRsCorridorSlopeDescription: a named record of an alignment's corridor
// data that marks the corridor's slopes in plan: the intervals it covers,
// the point codes and counting rules that pick a point of the slope's first
// edge (min) and of its second edge (max) at every design section, and the
// slope style that draws it. Held by value in the corridor data and filed
// inline in its record.
#pragma once

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>


class KxDbCorridorData;
class KxRsCorridorPoint;
class ZcDbDwgFiler;
class ZcGePoint3d;

class KxRsCorridorSlopeDescription : public KxRsObject {
public:
  enum DirectionType : int { kDirectionBoth = 0, kDirectionLeft = 1, kDirectionRight = 2 };
  enum LinkPriority : int { kPriorityUpper = 0, kPriorityLower = 1 };
  // From which end of the candidate list an edge point is counted.
  enum SlopeCalculateDirection : int { kFromOutside = 0, kFromInside = 1, kFromBoth = 2 };
  static const unsigned long kCurrentVersionNumber;

  explicit KxRsCorridorSlopeDescription(KxDbCorridorData* data = nullptr);
  KxRsCorridorSlopeDescription(const KxRsCorridorSlopeDescription& other);
  KxRsCorridorSlopeDescription& operator=(const KxRsCorridorSlopeDescription& other);
  ~KxRsCorridorSlopeDescription() override;

  void setOwnerDbObject(ZcDbObject* owner) override;
  KxDbCorridorData* corridorData() const { return m_data; }

  CString name() const;
  // Unique among the corridor data's slope descriptions by " (n)".
  void setName(const CString& text);
  CString description() const;
  void setDescription(const CString& text);

  int intervalCount() const;
  int intervalNumberAt(int index) const;
  int useImplicitStationsAt(int index) const;
  void addInterval(int number, int useImplicitStations);
  void removeIntervalAt(int index);
  void removeIntervalAtNumber(int number);
  int isIntervalExists(int number) const;
  void setUseImplicitStationsAtNumber(int number, int flag);
  int useImplicitStationsAtNumber(int number) const;
  void updateIntervals();

  DirectionType directionType() const;
  void setDirectionType(DirectionType type);
  LinkPriority priorityLink() const;
  void setPriorityLink(LinkPriority priority);
  ZcDbObjectId styleId() const;
  void setStyleId(const ZcDbObjectId& id);
  int autoUpdate() const;
  void setAutoUpdate(int update);

  // Codes of the first edge (min) and the second (max). `setSlopeCode...At`
  // inserts before `index` (0..count; count appends); the code at an index
  // outside the list is "".
  int numSlopeCodesMin() const;
  CString slopeCodeMinAt(int index) const;
  void setSlopeCodeMinAt(int index, const CString& code);
  void appendSlopeCodeMin(const CString& code);
  void appendSlopeCodeMin(const ZcArray<CString>& codes);
  void removeSlopeCodeMinAt(int index);
  void removeAllSlopeCodesMin();
  int numSlopeCodesMax() const;
  CString slopeCodeMaxAt(int index) const;
  void setSlopeCodeMaxAt(int index, const CString& code);
  void appendSlopeCodeMax(const CString& code);
  void appendSlopeCodeMax(const ZcArray<CString>& codes);
  void removeSlopeCodeMaxAt(int index);
  void removeAllSlopeCodesMax();

  DirectionType slopeDirectionTypeMin() const;
  void setSlopeDirectionTypeMin(DirectionType type);
  SlopeCalculateDirection slopeCalculateDirectionMin() const;
  void setSlopeCalculateDirectionMin(SlopeCalculateDirection direction);
  int slopeLineNumberMin() const;
  void setSlopeLineNumberMin(int number);
  DirectionType slopeDirectionTypeMax() const;
  void setSlopeDirectionTypeMax(DirectionType type);
  SlopeCalculateDirection slopeCalculateDirectionMax() const;
  void setSlopeCalculateDirectionMax(SlopeCalculateDirection direction);
  int slopeLineNumberMax() const;
  void setSlopeLineNumberMax(int number);

  ZcDbObjectIdArray getSampleLines() const;
  // Draws the slope's edges and strokes into model space on the layer of
  // the description's name and its style's prefix, after erasing every
  // entity on that layer (when the style asks). Strokes come every 1.5
  // output scales.
  void drawSlope() const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // Any stored version reads with the one layout there is; a damaged record
  // keeps what was read before the damage.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

protected:
  int isInterpolated(double station) const;
  // The point lists of the first edge (isMin not 0) or the second, in
  // drawing coordinates, one list per run of design sections that give a
  // point; the caller owns the lists. `largest` (when given) receives the
  // largest absolute offset of the points picked.
  void createCharacteristicLinesForSlope(ZcArray<ZcArray<ZcGePoint3d>*>& lines, int isMin,
                                         double* largest = nullptr) const;
  // The point of the first edge (isMin not 0) or the second among a
  // section's points left of the alignment (leftmost first) and right of it
  // (rightmost first); null when the settings name no point there.
  KxRsCorridorPoint* getPointForSlopeFromOneSection(ZcArray<KxRsCorridorPoint*>& left,
                                                    ZcArray<KxRsCorridorPoint*>& right, int isMin) const;

private:
  CString m_name;
  CString m_description;
  ZcArray<int> m_intervalNumbers;
  ZcArray<int> m_useImplicitStations;
  DirectionType m_directionType = kDirectionBoth;
  LinkPriority m_priorityLink = kPriorityUpper;
  ZcDbObjectId m_styleId;
  int m_autoUpdate = 1;
  ZcArray<CString> m_codesMin;
  DirectionType m_directionTypeMin = kDirectionBoth;
  SlopeCalculateDirection m_calculateDirectionMin = kFromBoth;
  int m_lineNumberMin = 0;
  ZcArray<CString> m_codesMax;
  DirectionType m_directionTypeMax = kDirectionBoth;
  SlopeCalculateDirection m_calculateDirectionMax = kFromBoth;
  int m_lineNumberMax = 0;
  KxDbCorridorData* m_data = nullptr;
};
