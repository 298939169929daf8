// KxStStationEquations: the stationing of one alignment plan: start station,
// order, plan length, the switch that applies station equations, and the
// station equations of the five block units (10, 100, 1000, 10000, 100000 m).
// The alignment keeps it as a plain member, calls set() whenever its plan or
// stationing changes and files it inline in its own record.
#pragma once

#include <appearance/KxStStationEquation.h>

class KxStStationEquations {
public:
  KxStStationEquations();
  // Copies the scalars and every unit's digit and entries; the unit objects
  // keep pointing to their own set.
  KxStStationEquations(const KxStStationEquations& other);
  KxStStationEquations& operator=(const KxStStationEquations& other);

  // Start, order (UInt8), length, then the five units; the switch is not filed.
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);
  virtual ~KxStStationEquations();
  // 1 only when all five units succeed.
  int serialize(CArchive& archive);

  void set(double startStation, KxSt::StationOrderType order, double length, int useEquations);

  // The unit object of a digit; a digit other than 0, 2, 3, 4 gives the
  // 100 m unit.
  KxStStationEquation& operator[](KxSt::StationDelimiterDigitType digit);
  const KxStStationEquation& operator[](KxSt::StationDelimiterDigitType digit) const;
  KxStStationEquation& at(KxSt::StationDelimiterDigitType digit) { return (*this)[digit]; }
  const KxStStationEquation& at(KxSt::StationDelimiterDigitType digit) const { return (*this)[digit]; }

  double startStation() const { return m_startStation; }
  KxSt::StationOrderType stationOrder() const { return m_order; }
  double length() const { return m_length; }
  int useEquations() const { return m_useEquations; }
  double endStation() const;
  double lengthToStation(double length) const;
  double stationToLength(double station) const;

  // Empties the entries of all five units; the scalars stay.
  void removeAll();

  // Block number and remainder for a caller-given block length, without
  // equations, of the station at that length (start + length, or start -
  // length for decreasing stations). 0 when the block count has no int value.
  int externalStation(double length, int& block, double& remainder, double blockLength, const ZcGeTol& tol) const;
  // Block boundaries along the plan for a caller-given block length, with
  // intermediate points every `step` as negated lengths when `withSteps`.
  // 0 and an empty list for a block length or step that never reaches the
  // plan's end, or a list longer than a list can count.
  int getStationLength(ZcArray<double>& lengths, double blockLength, int withSteps, double step) const;

private:
  void adopt();

  double m_startStation = 0.0;
  KxSt::StationOrderType m_order = KxSt::kStationIncreasing;
  double m_length = 0.0;
  int m_useEquations = 0;
  KxStStationEquation m_equations[5];
};
