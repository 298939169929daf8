// KxRsStyleSelector: picks a style by a numeric value from a list of closed
// ranges, each mapped to a style id, with a switch saying whether selection
// is in use. A plain record filed inline by the band style or view owning it.
// Callers test useSelector first and fall back to their own default style
// when it is off or when no range holds the value.
#pragma once

#include <appearance/KxStNoValue.h>
#include <db/ObjectId.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <cstdint>

class ZcDbDwgFiler;

class KxRsStyleSelector : public KxRsObject {
public:
  struct Range {
    double from = KxSt::kNoValue;
    double to = KxSt::kNoValue;
    ZcDbObjectId styleId;
  };

  explicit KxRsStyleSelector(ZcDbObject* owner);
  KxRsStyleSelector(const KxRsStyleSelector& other);
  KxRsStyleSelector& operator=(const KxRsStyleSelector& other);
  ~KxRsStyleSelector() override;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  int useSelector() const;
  void setUseSelector(int use);
  int count() const;
  // Appends any range (from may exceed to; ranges may overlap); 1.
  int append(double from, double to, const ZcDbObjectId& styleId);
  // No index test: callers stay below count().
  Range at(int index) const;
  int setAt(int index, const Range& range);
  // An index outside 0..count-1 is ignored.
  void removeAt(int index);
  // The style of the first range (in list order) with from <= value <= to;
  // false and `styleId` untouched when none holds the value.
  int getStyleId(double value, ZcDbObjectId& styleId) const;

private:
  int m_bUseSelector;
  ZcArray<Range> m_arrRanges;
};
