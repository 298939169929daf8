// CTpDataRuleSign: one element of the pattern a line of a rule repeats: a
// piece of line of a fixed length (segment), a piece that shares what is
// left of a polyline segment with the other fillers (filler), or a
// conventional sign placed on the line. Lengths above 0 are drawn, below 0
// are gaps.
#pragma once

#include "CTpDataBase.h"

#include <db/ObjectId.h>
#include <mfc/CString.h>

class CTpDataRuleSign : public CTpDataBase {
public:
  enum Type : int { kNone = 0, kSegment = 1, kSign = 2, kFiller = 3 };

  CTpDataRuleSign(const CTpDataRuleSign& other) = default;
  // A filler when kind is 3, else a segment.
  CTpDataRuleSign(const double& length, int kind);
  // A conventional sign of that name (the sign object's id is set apart).
  CTpDataRuleSign(const CString& name, const double& scale, const double& angle, const double& shiftX,
                  const double& shiftY, const int& grip);
  CTpDataRuleSign& operator=(const CTpDataRuleSign& other) = default;
  ~CTpDataRuleSign() override;

  int GetType() const { return m_type; }
  CString GetName() const { return m_name; }
  double GetLength() const { return m_length; }
  double GetScale() const { return m_scale; }
  double GetAngle() const { return m_angle; }
  double GetShiftX() const { return m_shiftX; }
  double GetShiftY() const { return m_shiftY; }
  int IsGrip() const { return m_grip; }
  ZcDbObjectId GetID() const { return m_id; }
  void SetID(const ZcDbObjectId& id) { m_id = id; }
  // 0 for no type, and for a sign without a name or with a scale not above 0.
  int IsValidData() const;

  void Dump() const override {}
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;

protected:
  friend class CTpDataRuleLine;
  CTpDataRuleSign() = default;

private:
  int m_type = kNone;
  CString m_name;
  double m_length = 0.0;
  double m_scale = 1.0;
  double m_angle = 0.0;  // radians, added to the direction of the line
  double m_shiftX = 0.0;
  double m_shiftY = 0.0;
  int m_grip = 0;
  ZcDbObjectId m_id;  // the KxDbTrait holding the sign
};
