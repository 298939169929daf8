// KxStStationEquation: the station equations (chainage breaks) of one block
// unit of an alignment, and the conversions between lengths along the plan
// and external stations (block number and remainder) with them applied.
//
// A station reads as a block number and a remainder within the block. Where a
// block is longer or shorter than the unit, or the numbering jumps, an entry
// records the stretch: from `lengthBack` (numbered `numberBack`) to
// `lengthAhead`, where regular numbering resumes with `numberAhead`. Entries
// are kept sorted along the plan, never overlap and touch only where the
// shared position carries the same number on both sides.
//
// Start station, order, plan length and the switch that turns equations on
// come from the owning set (KxStStationEquations); an object without an owner
// reads start 0, increasing order, length 0 and equations off.
#pragma once

#include <cstdint>

#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

class CArchive;
class ZcDbDwgFiler;
class ZcGeTol;
class KxStStationEquations;

namespace KxSt {

// The block unit of a station text: 0 = 10 m, 1 = 100 m, 2 = 1000 m,
// 3 = 10000 m, 4 = 100000 m.
enum StationDelimiterDigitType : int {
  kStationDelimiter10 = 0,
  kStationDelimiter100 = 1,
  kStationDelimiter1000 = 2,
  kStationDelimiter10000 = 3,
  kStationDelimiter100000 = 4
};

// Whether stations grow (0) or shrink (1) along the plan.
enum StationOrderType : int { kStationIncreasing = 0, kStationDecreasing = 1 };

}  // namespace KxSt

class KxStStationEquation {
public:
  // One equation; lengths in metres along the plan from its start.
  struct Value {
    double lengthBack = 0.0;
    int32_t numberBack = 0;
    double lengthAhead = 0.0;
    int32_t numberAhead = 0;
    int isImplicit = 0;
    // Zero-terminated; at most 255 characters are kept.
    wchar_t note[256] = {};
  };

  KxStStationEquation();
  // Copies the digit and the entries; the owner link is not copied (a copy
  // has none, an assigned object keeps its own).
  KxStStationEquation(const KxStStationEquation& other);
  KxStStationEquation& operator=(const KxStStationEquation& other);
  virtual ~KxStStationEquation();

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  // Archive form; 1 on success, archive errors throw the archive's exception.
  int serialize(CArchive& archive);

  KxStStationEquations* parent() const { return m_parent; }
  KxSt::StationDelimiterDigitType delimiterDigit() const { return m_digit; }
  double startStation() const;
  double endStation() const;
  KxSt::StationOrderType stationOrder() const;
  int count() const { return m_equations.length(); }

  // The entry at an index (0 <= index < count()).
  Value at(int index) const { return m_equations[index]; }

  // Inserts an entry in its place along the plan; 0 (nothing changed) when
  // it breaks the ordering or overlaps a neighbour.
  int append(const Value& value);
  // Replaces the entry at an index, then fills the gaps; 0 restores the list.
  int setAt(int index, const Value& value);
  void removeAt(int index);
  void removeAll();
  void removeImplicitlyEquations();
  // Adds the implicit entries that absorb the difference where the distance
  // between entries is not a whole number of blocks; 0 when one is refused.
  int appendImplicitlyEquations();
  // Removes entries reaching beyond the plan's length or before its start.
  void removeIncorrectValues();

  // Block number and remainder of a length along the plan.
  int externalStation(double length, int& number, double& remainder, const ZcGeTol& tol) const;
  // Length along the plan of a block number and remainder; 0 when no such
  // station exists.
  int internalStation(int number, double remainder, double& length) const;
  // Every length at which the external station reads `station` (block
  // number x unit + remainder).
  int internalStation(double station, ZcArray<double>& lengths) const;
  // Lengths of the block boundaries along the plan in increasing order, with
  // intermediate points every `step` as negated lengths when `withSteps`.
  int getStationLength(ZcArray<double>& out, int withInnerBoundaries, int withSteps, double step);

  // How much longer the entry's stretch is than the blocks it numbers.
  double lengthDifference(int index) const;
  // The sum over all entries once the gaps are filled.
  double lengthDifference() const;

private:
  // The owning set gives each of its objects its digit and itself as parent.
  friend class KxStStationEquations;
  void setParent(KxStStationEquations* parent) { m_parent = parent; }
  void setDelimiterDigit(KxSt::StationDelimiterDigitType digit) { m_digit = digit; }

  struct Stationing;
  Stationing stationing() const;

  void convertIntStaToLength(Value& value) const;
  void convertLengthToIntSta(Value& value) const;
  double getIntStaByLength(double length) const;
  double getLengthByIntSta(double station) const;
  int getIntDelimiterDigit() const;
  int getIntOrger() const;
  void fixStationTolerance(int& number, double& remainder, const ZcGeTol& tol) const;

  // The gap-filled walk list shared by the conversions.
  struct Walk;
  int makeWalk(Walk& walk) const;

  KxSt::StationDelimiterDigitType m_digit = KxSt::kStationDelimiter100;
  ZcArray<Value> m_equations;
  KxStStationEquations* m_parent = nullptr;
};
