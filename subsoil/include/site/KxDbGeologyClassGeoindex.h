// KxDbGeologyClassGeoindex: a geoindex of the classifier: up to three groups
// of a main text with an upper (h) and a lower (l) index, and a colour.
// Filed after the style-object fields as UInt32 version 1, the nine texts
// with each group's lower index before its upper one (n1 l1 h1 n2 l2 h2 n3
// l3 h3) and the colour; a later version is refused (eMakeMeProxy).
#pragma once

#include <appearance/KxDbStyleObject.h>
#include <db/CmColor.h>

class KxDbGeologyClassGeoindex : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologyClassGeoindex);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbGeologyClassGeoindex();
  KxDbGeologyClassGeoindex(const KxDbGeologyClassGeoindex& other);
  KxDbGeologyClassGeoindex& operator=(const KxDbGeologyClassGeoindex& other);
  ~KxDbGeologyClassGeoindex() override;

  CString n1() const;
  CString h1() const;
  CString l1() const;
  CString n2() const;
  CString h2() const;
  CString l2() const;
  CString n3() const;
  CString h3() const;
  CString l3() const;
  void setN1(const CString& text);
  void setH1(const CString& text);
  void setL1(const CString& text);
  void setN2(const CString& text);
  void setH2(const CString& text);
  void setL2(const CString& text);
  void setN3(const CString& text);
  void setH3(const CString& text);
  void setL3(const CString& text);
  ZcCmColor color() const;
  void setColor(const ZcCmColor& color);

  // The index as multi-line text: each group its main text with the upper
  // index stacked over the lower one at 0.6 of the height.
  CString indexFormat() const;

  void referenceUpdate() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  // Group g (0..2): main, upper, lower.
  CString m_texts[3][3];
  ZcCmColor m_color;
};
