// KxRsSuperElevation: the superelevation design of one alignment, embedded in
// it: one superelevation curve (KxRsSuperElevationCurve) for each banked
// circular element of its plan, in plan order, and the cross-section that
// holds at any station. The corridors module asks criticalDefaultAt (the
// normal section) and criticalInterpolatedAt (the superelevated section) at
// every station it builds; the outside user-interface modules rebuild the
// design with calculate, refresh and clearEmpty. Stations are plan lengths
// from the alignment's start.
//
// Between two curves the answer blends the lanes of their normal sections
// by the station's place between the end of the first and the start of the
// second, keeps the first one's shoulders, belongs to the first curve and
// carries the blend of the two normal sections' stations (which lie at the
// starts of the curves' elements) with the direction of the plan element
// there. Before the first curve and after the last it is that curve's
// normal section.
//
// Record (filed inline by the alignment): UInt32 version (1), UInt32
// identifier counter, UInt32 curve count, then each curve's record. A newer
// version fails with eMakeMeProxy (301) and changes nothing; otherwise the
// curves are replaced by those read, and a failed read keeps the curves
// read before the failure.
#pragma once

#include "KxRsSuperElevationCriticalStation.h"

#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbAlignment;
class KxRsAlignmentPlan;
class KxRsSuperElevationCurve;
class ZcDbDwgFiler;

class KxRsSuperElevation : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  // Owned by the alignment and designed on its plan.
  explicit KxRsSuperElevation(KxDbAlignment* alignment = nullptr);
  KxRsSuperElevation(const KxRsSuperElevation& other);
  // Copies of the other's curves, owned by this design's owner; the
  // alignment and the identifier counter are taken over, the owner is not.
  KxRsSuperElevation& operator=(const KxRsSuperElevation& other);
  ~KxRsSuperElevation() override;

  void setOwnerDbObject(ZcDbObject* owner) override;

  // --- the curves ---
  int count() const;
  KxRsSuperElevationCurve* atIndex(int index) const;
  KxRsSuperElevationCurve* first() const;
  KxRsSuperElevationCurve* last() const;
  // The curve of the plan element numbered `number`; null when none.
  KxRsSuperElevationCurve* atNumber(int number) const;
  // Takes the curve: it gets this design's owner and the next identifier
  // and goes before the curves that start where it starts or later.
  int append(KxRsSuperElevationCurve* curve);
  void removeAtIndex(int index);
  // Removing the first or the last curve marks the alignment's start or end
  // on the new first or last curve.
  void removeAtNumber(int number);
  void removeFirst();
  void removeLast();
  void removeAll();
  void clearAll();

  // The first curve's first station and the last curve's last; -1 without
  // curves.
  double stationStart() const;
  double stationEnd() const;

  // The cross-sections at a station (see above); without curves the normal
  // section of a new curve, with direction 0 and no curve.
  KxRsSuperElevationCriticalStation criticalDefaultAt(double station) const;
  KxRsSuperElevationCriticalStation criticalInterpolatedAt(double station) const;
  // Adds the interpolated section at the station to its curve (type 10 in
  // the first half of the curve's element, 110 in the second); 0 when the
  // station belongs to no curve or the curve's element is gone.
  int appendInterpolatedCriticalStation(double station);
  void drawTemp() const;

  // --- rebuilding from the plan ---
  // Every circular element of the plan gets a new curve with the
  // parameters of `parameters` (none: the defaults), after the norm tables
  // are read again from their folder.
  void calculate(KxRsSuperElevationCurve* parameters);
  // Brings the curves of the plan elements at the given indexes up to date,
  // with `replaceParameters` taking the parameters of `parameters`.
  void refresh(ZcArray<int> elementIndexes, int replaceParameters, KxRsSuperElevationCurve* parameters);
  // Removes curves whose element is gone or needs no superelevation.
  void clearEmpty();

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  // The alignment sets itself as the design's alignment after reading; the
  // curves reach it through their design.
  friend class KxDbAlignment;
  friend class KxRsSuperElevationCurve;
  KxDbAlignment* alignment() const { return m_pAlignment; }
  void setAlignment(KxDbAlignment* alignment) { m_pAlignment = alignment; }
  // The alignment's plan; an empty plan when the design has no alignment.
  const KxRsAlignmentPlan& plan() const;

  // Where a station lies among the curves: inside a curve, or to be blended
  // at a curve (before it, or after the last).
  struct Place {
    int index = -1;
    bool inside = false;
  };
  Place findPlace(double station) const;
  KxRsSuperElevationCriticalStation emptyAnswer() const;
  KxRsSuperElevationCriticalStation blendAt(int index, double station) const;
  // Blends the lane values and the station of `b` into `a` by `g`; `a`
  // takes the direction of the plan element at the blended station.
  void formatInterpolatedCriticalStation(KxRsSuperElevationCriticalStation& a,
                                         const KxRsSuperElevationCriticalStation& b, double g) const;
  void setDirectionAt(KxRsSuperElevationCriticalStation& record, double station) const;
  void addStartAndEndStations();
  void formatCurveErrorMessagePanorama(const KxRsSuperElevationCurve* curve, const ZcArray<int>& elementIndexes) const;
  void removeCurveAt(int index);

  ZcArray<KxRsSuperElevationCurve*> m_curves{0, 8};
  KxDbAlignment* m_pAlignment = nullptr;
  std::uint32_t m_identifierCounter = 0;
};
