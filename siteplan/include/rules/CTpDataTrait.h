// CTpDataTrait: a conventional sign: a small vector symbol with a name, an
// origin, a border (rectangle, circle or none) and the drawing commands it
// executes in order.
//
// Commands are added through AddCommand, which checks the values each code
// takes; the codes 2, 3 and 4 set the border and make no command.
#pragma once

#include "CTpDataBase.h"
#include "CTpDataTraitCmd.h"

#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <mfc/CArray.h>

class CTpDataTrait : public CTpDataBase {
public:
  enum BorderType : int { kBorderRectangle = 1, kBorderCircle = 2, kBorderNone = 4 };

  CTpDataTrait() = default;
  CTpDataTrait(const CTpDataTrait& other);
  CTpDataTrait& operator=(const CTpDataTrait& other);
  ~CTpDataTrait() override;

  // 0 for an empty name or one that is not a valid symbol name.
  int SetName(const CString& name);
  CString GetName() const { return m_name; }
  // 1 when the sign has a name.
  int IsValidData() const { return m_name.IsEmpty() ? 0 : 1; }

  ZcGePoint2d GetOrigin() const { return m_origin; }
  // The rectangle corners, whatever the border type.
  void GetBorder(ZcGePoint2d& first, ZcGePoint2d& second) const;
  int GetBorderType() const { return m_borderType; }
  // Rectangle: its corners; circle: (cx - r, cy + r) and (cx + r, cy - r);
  // otherwise the origin of the plane.
  ZcGePoint2d getBoundLeftBottom() const;
  ZcGePoint2d getBoundRightTop() const;

  int GetCountCommand() const { return static_cast<int>(m_commands.GetSize()); }

  // A command from numbers: 1 when taken, 0 (the sign unchanged) when the
  // count does not suit the code or a flag, colour or width is out of range.
  // The codes 20, 22 and 23 take records, not numbers, and are refused here.
  int AddCommand(const int& code, const ZcArray<double>& numbers);
  // A command from a record: code 20 a CTpDataTraitText, 22 a
  // CTpDataTraitTextStyle, 23 an int that is 0 or 1; 0 for anything else.
  int AddCommand(const int& code, void* record);

  void Dump() const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;

private:
  // The sign drawing executes the commands.
  friend class KxTpGiTrait;
  friend class CTpDataTraitTesting;

  // Null outside 0..count-1.
  const CTpDataTraitCmd* GetCommand(const int& index) const;
  int IsValidCommandParameter(const int& code, const int& count) const;
  void deleteCommands();
  void EvalBoundExtend(ZcGePoint3d& point, ZcGePoint3d) const { point = ZcGePoint3d::kOrigin; }

  CString m_name;
  ZcGePoint2d m_origin{0.0, 0.0};
  int m_borderType = kBorderRectangle;
  ZcGePoint2d m_circleCentre{0.0, 0.0};
  double m_circleRadius = 0.0;
  ZcGePoint2d m_first{-0.5, -0.5};
  ZcGePoint2d m_second{0.5, 0.5};
  CTypedPtrArray<CPtrArray, CTpDataTraitCmd*> m_commands;  // owned
};
