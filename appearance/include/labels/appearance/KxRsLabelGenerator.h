// KxRsLabelGenerator: the base of the label generators of the object
// modules: a named rule that labels an object with one style over a range
// of its running value (station or the like) at a regular step. Each
// module's generator walks its own object and asks isValueValid before it
// draws a label at a candidate value.
//
// Filed inline by its owner: UInt32 version (2), String name, Boolean
// visibility (version 2 only), HardPointerId style, Boolean use start,
// Boolean use end, Double start, Double end, Double step.
#pragma once

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

#include <cstdint>

class ZcDbDwgFiler;
class ZcDbObject;

class KxRsLabelGenerator : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 2;

  explicit KxRsLabelGenerator(ZcDbObject* owner);
  // Copies take every setting but not the owner: a copy has none, an
  // assigned generator keeps its own.
  KxRsLabelGenerator(const KxRsLabelGenerator& other);
  KxRsLabelGenerator& operator=(const KxRsLabelGenerator& other);
  ~KxRsLabelGenerator() override;

  CString name() const;
  void setName(const CString& name);
  int visibility() const;
  void setVisibility(int visibility);
  ZcDbObjectId styleId() const;
  void setStyleId(const ZcDbObjectId& id);
  int useStart() const;
  void setUseStart(int use);
  int useEnd() const;
  void setUseEnd(int use);
  double start() const;
  void setStart(double start);
  double end() const;
  void setEnd(double end);
  double step() const;
  void setStep(double step);

  // Whether a candidate value lies in the labelled range: below an own
  // start or above an own end is out; both limits are inclusive.
  int isValueValid(double value) const;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  void copySettings(const KxRsLabelGenerator& other);

  CString m_strName;
  int m_bVisibility;
  ZcDbObjectId m_styleId;
  int m_bUseStart;
  int m_bUseEnd;
  double m_start;
  double m_end;
  double m_step;
};
