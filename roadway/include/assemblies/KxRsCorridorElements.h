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

// The code list and identity every element has.
class KxRsCorridorElement : public KxRsObject {
public:
  int codesCount() const;
  // An index outside the list gives an empty code.
  CString codeAt(int index) const;
  void addCode(const CString& code);
  void addCode(const ZcArray<CString>& codes);
  void removeAllCodes();
  long number() const;
  KxRsAppliedSubassembly* ownerAppliedSubassembly() const;
  void setOwnerAppliedSubassembly(KxRsAppliedSubassembly* owner);

protected:
  friend class KxRsAppliedSubassembly;
  friend class KxCrCalculatedState;
  friend class KxRsAppliedAssembly;
  explicit KxRsCorridorElement(long number) : m_number(number) {}
  void setNumber(long number);
  int hasCodeNoCase(const CString& code) const;
  // Codes and their count as filed; the read replaces the list only whole.
  void writeCodes(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus readCodes(ZcDbDwgFiler* filer, ZcArray<CString>& codes) const;

  ZcArray<CString> m_codes = ZcArray<CString>(0, 8);
  long m_number;
  KxRsAppliedSubassembly* m_ownerApplied = nullptr;
};

class KxRsCorridorPoint : public KxRsCorridorElement {
public:
  static const unsigned int kCurrentVersionNumber;
  KxRsCorridorPoint() : KxRsCorridorElement(0) {}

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
  int hasCode(const CString& code) const { return hasCodeNoCase(code); }
  // Exact coordinates, codes (case counts), number and connect flag.
  int isEqualTo(const KxRsCorridorPoint* other) const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  double m_offset = 0.0;
  double m_elevation = 0.0;
  double m_station = 0.0;
  int m_useToConnect = 0;
};

class KxRsCorridorLink : public KxRsCorridorElement {
public:
  static const unsigned int kCurrentVersionNumber;
  // Numbered -1 until its creator numbers it.
  KxRsCorridorLink() : KxRsCorridorElement(-1) {}

  KxRsCorridorPoint* startPoint() const;
  KxRsCorridorPoint* endPoint() const;
  void setStartPoint(KxRsCorridorPoint* point);
  void setEndPoint(KxRsCorridorPoint* point);
  void getCodes(ZcArray<CString>& out) const;
  void setCodes(const ZcArray<CString>& codes);
  int hasCode(const CString& code) const { return hasCodeNoCase(code); }

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // Points are found by number in the owner applied subassembly.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  KxRsCorridorPoint* m_start = nullptr;
  KxRsCorridorPoint* m_end = nullptr;
};

class KxRsCorridorShape : public KxRsCorridorElement {
public:
  static const unsigned int kCurrentVersionNumber;
  // Numbered -1 until its creator numbers it.
  KxRsCorridorShape() : KxRsCorridorElement(-1) {}

  int codeContains(const CString& code) const { return hasCodeNoCase(code); }
  const ZcArray<KxRsCorridorPoint*>& points() const;
  void addPoint(KxRsCorridorPoint* point);
  void addPoint(const ZcArray<KxRsCorridorPoint*>& points);
  void insertPointAt(int index, KxRsCorridorPoint* point);
  // An index outside the list changes nothing.
  void setPointAt(int index, KxRsCorridorPoint* point);
  void removeAllPoints();
  // The closed outline: the points' (offset, elevation), the first again
  // at the end unless the last already equals it.
  void getPolyline(ZcArray<ZcGePoint2d>& out) const;
  void getPolyline(ZcGePolyline2d& out) const;
  double area() const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  ZcArray<KxRsCorridorPoint*> m_points = ZcArray<KxRsCorridorPoint*>(0, 8);
};
