// KxRsPlanEntitySwitch: a railway turnout sitting at one point of a plan, with
// its kind, texts and four branches A to D. Branch A's angle is the absolute
// base direction; B to D are relative to it (direction = angleA - angleX).
#pragma once

#include <appearance/KxRsPlanEntity.h>

#include <mfc/CString.h>

class KxDbSwitch;

// Directions come from the branches, through directionA to directionD. The base queries for start
// and end direction, azimuth, station and offset of a point, and point location are not
// overridden, so a caller working through KxRsPlanEntity gets the base answers for them.
class KxRsPlanEntitySwitch : public KxRsPlanEntity {
public:
  static constexpr unsigned kCurrentVersionNumber = 1;

  struct KxStSwitchItem {
    double angle = 0.0;
    double length = 0.0;
    int blockAngle = 1;
    int blockLength = 1;
  };

  explicit KxRsPlanEntitySwitch(ZcDbObject* owner = nullptr);
  KxRsPlanEntitySwitch(const KxRsPlanEntitySwitch& other);
  explicit KxRsPlanEntitySwitch(const KxDbSwitch* entity);
  KxRsPlanEntitySwitch(const ZcGePoint2d& position, int transit);
  ~KxRsPlanEntitySwitch() override;

  ZcGePoint2d position() const;
  void setPosition(const ZcGePoint2d& point);
  double baseAngle() const;
  void setBaseAngle(double angle);
  // Gives a double although the flag is set and stored as an int; compare it with zero.
  double isTransit() const;
  void setTransit(int value);
  KxSt::SwitchType switchType() const;
  void setSwitchType(KxSt::SwitchType code);
  KxSt::SwitchTransferType switchTransferType() const;
  void setSwitchTransferType(KxSt::SwitchTransferType code);
  CString switchNumber() const;
  void setSwitchNumber(const CString& text);
  CString switchName() const;
  void setSwitchName(const CString& text);
  CString switchDescription() const;
  void setSwitchDescription(const CString& text);
  CString switchRailStation() const;
  void setSwitchRailStation(const CString& text);
  // Must agree with the size of m_items, as callers may loop up to it.
  int count() const { return 4; }
  // Gives a reference into m_items without a range check, so the index must be 0 to 3. Writing
  // through it does not by itself call assertWriteEnabled; that remains with the caller.
  KxStSwitchItem& at(int index) { return m_items[index]; }
  // Chosen for a const switch and returns a copy, so changes to the result do not reach the stored
  // branch.
  KxStSwitchItem at(int index) const;
  KxStSwitchItem& operator[](int index) { return m_items[index]; }
  KxStSwitchItem operator[](int index) const { return at(index); }
  double lengthA() const;
  double lengthB() const;
  double lengthC() const;
  double lengthD() const;
  void setLengthA(double v);
  void setLengthB(double v);
  void setLengthC(double v);
  void setLengthD(double v);
  double angleA() const;
  double angleB() const;
  double angleC() const;
  double angleD() const;
  // The other three angles are relative to this one, so changing it turns all four branches
  // together, while changing B, C or D turns that branch alone.
  void setAngleA(double v);
  void setAngleB(double v);
  void setAngleC(double v);
  void setAngleD(double v);
  double directionA() const;
  // With angleA 1.5 and angleB 0.2 the direction is 1.3: a positive relative angle lies clockwise
  // of branch A.
  double directionB() const;
  double directionC() const;
  double directionD() const;
  double azimuthA() const;
  // Measured clockwise from north, so a direction of 1.3 corresponds to pi/2 - 1.3, about 0.27.
  double azimuthB() const;
  double azimuthC() const;
  double azimuthD() const;
  int blockStation() const;
  void setBlockStation(int v);
  int blockOffset() const;
  void setBlockOffset(int v);
  int blockLengthA() const;
  int blockLengthB() const;
  int blockLengthC() const;
  int blockLengthD() const;
  void setBlockLengthA(int v);
  void setBlockLengthB(int v);
  void setBlockLengthC(int v);
  void setBlockLengthD(int v);
  int blockAngleA() const;
  int blockAngleB() const;
  int blockAngleC() const;
  int blockAngleD() const;
  void setBlockAngleA(int v);
  void setBlockAngleB(int v);
  void setBlockAngleC(int v);
  void setBlockAngleD(int v);

  KxSt::PlanEntityType type() const override;
  ZcGePoint2d startPoint(int full = 0) const override;
  double startEasting(int full = 0) const override;
  double startNorthing(int full = 0) const override;
  ZcGePoint2d endPoint(int full = 0) const override;
  double endEasting(int full = 0) const override;
  double endNorthing(int full = 0) const override;
  double startStation(int full = 0) const override;
  double startOffset(int full = 0) const override;
  double endStation(int full = 0) const override;
  double endOffset(int full = 0) const override;
  double length(int full = 0) const override;
  void move(const ZcGeVector2d& offset) override;
  void rotateBy(double angle, const ZcGePoint2d& base) override;
  void flip() override;
  KxRsPlanEntity* clone() const override;
  ZcDbEntity* acadEntity() const override;
  // Both split functions are pure virtual in the base, so even an element that sits at a single
  // point has to define them before it can be created.
  int getObjectSplitCurve(const ZcGePoint2d& from, const ZcGePoint2d& to, KxRsPlanEntity*& piece) const override;
  int getObjectSplitCurves(const ZcGePoint2d& at, KxRsPlanEntity*& before, KxRsPlanEntity*& after) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  // A DWG filer is read in sequence, so fields must be taken in the order and with the types that
  // dwgOutFields wrote; a change to one side needs the same change to the other.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  void draw(ZcGiWorldDraw* draw) const override;

private:
  double itemAngle(int i) const;
  double itemLength(int i) const;
  void setItemAngle(int i, double v);
  void setItemLength(int i, double v);

  KxSt::SwitchType m_switchType = KxSt::kSwitchUnknown;
  KxSt::SwitchTransferType m_switchTransferType = KxSt::kSwitchTransferNone;
  ZcGePoint2d m_position;
  // The turnout's own text number. The base has a private int of the same name for the number
  // handed out by the plan, which number() returns.
  CString m_number;
  CString m_name;
  CString m_description;
  CString m_railStation;
  int m_transit = 1;
  KxStSwitchItem m_items[4];
  int m_blockStation = 1;
  int m_blockOffset = 1;
};
