// KxDbSectionViewLabel: a standalone label of a section view, of one of two
// kinds: 81 at an (offset, elevation) point with the names of two cross
// sections, 82 a grade between two (offset, elevation) points. The points
// are the label's placement (type 7 and type 10 at parameter 0.5); the
// labelled object is the view.
//
// Record after the label's: UInt32 version (1), UInt8 kind, String section
// names 1 and 2. A newer version fails with eMakeMeProxy.
#pragma once

#include <appearance/KxDbLabel.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>

#include <cstdint>

class KxDbSectionViewLabel : public KxDbLabel {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSectionViewLabel);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbSectionViewLabel();
  // Kind 81 at `point`, with the marker on.
  KxDbSectionViewLabel(const ZcDbObjectId& labelStyle, const ZcDbObjectId& markerStyle, const ZcGePoint2d& point,
                       const ZcDbObjectId& view);
  // Kind 82 from `start` to `end`.
  KxDbSectionViewLabel(const ZcDbObjectId& labelStyle, const ZcGePoint2d& start, const ZcGePoint2d& end,
                       const ZcDbObjectId& view);
  ~KxDbSectionViewLabel() override;

  int type() const;
  CString sectionName1() const;
  void setSectionName1(const CString& name);
  CString sectionName2() const;
  void setSectionName2(const CString& name);

  Zcad::ErrorStatus getClassID(GUID* clsid) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  // A failed read leaves the label as it was.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  Zcad::ErrorStatus readRecord(ZcDbDwgFiler* filer);

  int m_type = 0;
  CString m_name1, m_name2;
};
