// The coded elements a subassembly type makes in the cross-section plane: a
// point (offset, elevation, station), a link between two points and a
// shape, a closed outline through a list of points. An applied subassembly
// lists and owns them; links and shapes refer to its points, never own
// them, and file them by number.
#pragma once

#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

class KxRsAppliedSubassembly;
class KxCrCalculatedState;
class ZcDbDwgFiler;
class ZcGePoint2d;
class ZcGePoint3d;
class ZcGePolyline2d;
class ZcGeVector2d;

class KxRsCorridorPoint : public KxRsObject {
public:
  static const unsigned int kCurrentVersionNumber;
  KxRsCorridorPoint() = default;

  int codesCount() const;
  // `index` within 0 to codesCount() - 1.
  CString codeAt(int index) const;
  void addCode(const CString& code);
  void addCode(const ZcArray<CString>& codes);
  void removeAllCodes();
  long number() const;
  KxRsAppliedSubassembly* ownerAppliedSubassembly() const;
  void setOwnerAppliedSubassembly(KxRsAppliedSubassembly* owner);

  double offset() const;
  double elevation() const;
  double station() const;
  void setOffset(double offset);
  void setElevation(double elevation);
  void setStation(double station);
  void set(double offset, double elevation);
  void set(double offset, double elevation, double station);
  ZcGePoint2d asPoint2d() const;
  ZcGePoint3d asPoint3d() const;
  void move(const ZcGeVector2d& by);
  int useToConnect() const;
  void setUseToConnect(int use);
  void getCodes(ZcArray<CString>& out) const;
  void setCodes(const ZcArray<CString>& codes);
  // A code equal to `code` with letter case aside.
  int hasCode(const CString& code) const;
  // Exact coordinates, codes (case counts), number and connect flag.
  int isEqualTo(KxRsCorridorPoint* other) const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

protected:
  // Numbered by the calculated state, the applied subassembly and the
  // applied assembly.
  friend class KxRsAppliedSubassembly;
  friend class KxCrCalculatedState;
  friend class KxRsAppliedAssembly;
  void setNumber(long number);

private:
  double m_offset = 0.0;
  double m_elevation = 0.0;
  double m_station = 0.0;
  ZcArray<CString> m_codes = ZcArray<CString>(0, 8);
  long m_number = 0;
  KxRsAppliedSubassembly* m_ownerApplied = nullptr;
  int m_useToConnect = 0;
};

class KxRsCorridorLink : public KxRsObject {
public:
  static const unsigned int kCurrentVersionNumber;
  KxRsCorridorLink() = default;

  int codesCount() const;
  // `index` within 0 to codesCount() - 1.
  CString codeAt(int index) const;
  void addCode(const CString& code);
  void addCode(const ZcArray<CString>& codes);
  void removeAllCodes();
  long number() const;
  KxRsAppliedSubassembly* ownerAppliedSubassembly() const;
  void setOwnerAppliedSubassembly(KxRsAppliedSubassembly* owner);

  KxRsCorridorPoint* startPoint() const;
  KxRsCorridorPoint* endPoint() const;
  void setStartPoint(KxRsCorridorPoint* point);
  void setEndPoint(KxRsCorridorPoint* point);
  void getCodes(ZcArray<CString>& out) const;
  void setCodes(const ZcArray<CString>& codes);
  int hasCode(const CString& code) const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // Points are found by number in the owner applied subassembly.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

protected:
  // Numbered by the calculated state, the applied subassembly and the
  // applied assembly.
  friend class KxRsAppliedSubassembly;
  friend class KxCrCalculatedState;
  friend class KxRsAppliedAssembly;
  void setNumber(long number);

private:
  KxRsCorridorPoint* m_start = nullptr;
  KxRsCorridorPoint* m_end = nullptr;
  ZcArray<CString> m_codes = ZcArray<CString>(0, 8);
  KxRsAppliedSubassembly* m_ownerApplied = nullptr;
  // Numbered -1 until its creator numbers it.
  long m_number = -1;
};

class KxRsCorridorShape : public KxRsObject {
public:
  static const unsigned int kCurrentVersionNumber;
  KxRsCorridorShape() = default;

  int codesCount() const;
  // `index` within 0 to codesCount() - 1.
  CString codeAt(int index) const;
  void addCode(const CString& code);
  void addCode(const ZcArray<CString>& codes);
  void removeAllCodes();
  long number() const;
  KxRsAppliedSubassembly* ownerAppliedSubassembly() const;
  void setOwnerAppliedSubassembly(KxRsAppliedSubassembly* owner);

  int codeContains(const CString& code) const;
  const ZcArray<KxRsCorridorPoint*>& points() const;
  void addPoint(KxRsCorridorPoint* point);
  void addPoint(const ZcArray<KxRsCorridorPoint*>& points);
  // Before `index` (0 to the list length); a negative index does nothing.
  void insertPointAt(int index, KxRsCorridorPoint* point);
  // `index` within the list.
  void setPointAt(int index, KxRsCorridorPoint* point);
  void removeAllPoints();
  // The closed outline: the points' (offset, elevation), the first again
  // at the end unless the last already equals it.
  void getPolyline(ZcArray<ZcGePoint2d>& out) const;
  void getPolyline(ZcGePolyline2d& out) const;
  double area() const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

protected:
  // Numbered by the calculated state, the applied subassembly and the
  // applied assembly.
  friend class KxRsAppliedSubassembly;
  friend class KxCrCalculatedState;
  friend class KxRsAppliedAssembly;
  void setNumber(long number);

private:
  ZcArray<KxRsCorridorPoint*> m_points = ZcArray<KxRsCorridorPoint*>(0, 8);
  ZcArray<CString> m_codes = ZcArray<CString>(0, 8);
  KxRsAppliedSubassembly* m_ownerApplied = nullptr;
  // Numbered -1 until its creator numbers it.
  long m_number = -1;
};
