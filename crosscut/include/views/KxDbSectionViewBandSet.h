// KxRsSectionViewBand: one band of a section view, a strip of labels stacked
// above (top list) or below (bottom list) the view's frame: its band style,
// the cross sections it labels (by name), its gap to the band before it and
// a style selector. KxDbSectionViewBandSet: the two ordered lists of bands;
// a named style object of the drawing, or held inside a section view whose
// read and write checks it then uses. The set owns its bands and keeps
// their location, owner and neighbour links in step on every change.
//
// Band record: UInt32 version (2), UInt8 location, UInt8 type, Boolean
// visibility, HardPointerId style, String description, Double gap, String
// section codes 1 and 2, Double weeding, the selector (since version 2).
// Set record, after the label set's: UInt32 version (1), Boolean insert
// block, String block name, Int32 + top bands, Int32 + bottom bands. The
// stored location bytes are not trusted: the list a band is in decides.
#pragma once

#include <appearance/KxDbLabelSet.h>
#include <appearance/KxRsStyleSelector.h>
#include <primitives/KxRsObject.h>

#include <db/ObjectId.h>
#include <ge/BoundBlock2d.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class ZcGiWorldDraw;
class KxDbSectionView;
class KxDbSectionViewBandSet;

class KxRsSectionViewBand : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 2;
  enum BandType : std::uint8_t { kSectionData = 0, kSectionSegments = 1 };
  enum BandLocation : std::uint8_t { kTop = 0, kBottom = 1 };

  explicit KxRsSectionViewBand(BandType type);
  // A record equal to `other`, with its neighbour links and owner.
  KxRsSectionViewBand(const KxRsSectionViewBand& other);
  KxRsSectionViewBand& operator=(const KxRsSectionViewBand& other);
  ~KxRsSectionViewBand() override;

  void setOwnerDbObject(ZcDbObject* owner) override;
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // Reads in place: a record cut short keeps what was read.
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);
  // Border and title through the band style, then the labels of a visible
  // band; only bands held by a section view draw.
  virtual void worldDraw(ZcGiWorldDraw* draw, int& counter, ZcArray<ZcGePoint2d>& starts,
                         ZcArray<ZcGePoint2d>& ends);

  BandType type() const;
  BandLocation location() const;
  int visibility() const;
  void setVisibility(int visible);
  ZcDbObjectId style() const;
  void setStyle(const ZcDbObjectId& id);
  CString description() const;
  void setDescription(const CString& text);
  double gap() const;
  void setGap(double gap);
  CString sectionCode1() const;
  void setSectionCode1(const CString& name);
  CString sectionCode2() const;
  void setSectionCode2(const CString& name);
  double weeding() const;
  void setWeeding(double weeding);
  KxRsStyleSelector& styleSelector() { return m_selector; }
  const KxRsStyleSelector& styleSelector() const { return m_selector; }
  CString typeString() const;

  // The band style's height; 0 when it does not open.
  double height() const;
  KxRsSectionViewBand* prevBand() const { return m_prev; }
  KxRsSectionViewBand* nextBand() const { return m_next; }
  KxDbSectionView* ownerSectionView() const;
  KxDbSectionViewBandSet* ownerBandSet() const;
  // The band's rectangle in drawing units, stacked on the band before it or
  // on the frame; an empty box without an owner view.
  ZcGeBoundBlock2d acadBound() const;
  double top() const;
  double bottom() const;

private:
  friend class KxDbSectionViewBandSet;

  BandLocation m_location = kTop;
  BandType m_type;
  int m_visibility = 1;
  ZcDbObjectId m_style;
  CString m_description;
  double m_gap = 0.0;
  CString m_code1, m_code2;
  double m_weeding = 0.0;
  KxRsStyleSelector m_selector{nullptr};
  KxRsSectionViewBand* m_prev = nullptr;
  KxRsSectionViewBand* m_next = nullptr;
};

class KxDbSectionViewBandSet : public KxDbLabelSet {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSectionViewBandSet);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbSectionViewBandSet();
  KxDbSectionViewBandSet(const KxDbSectionViewBandSet& other);
  KxDbSectionViewBandSet& operator=(const KxDbSectionViewBandSet& other);
  ~KxDbSectionViewBandSet() override;

  // Appends one section data band with the standard section data band style
  // of the working drawing and gap 5 to the bottom list; stops the host when
  // that drawing has no node of those styles.
  virtual void createDefault();
  // Read and write checks go to the owner while there is one, else to the set.
  virtual void assertReadEnabled() const;
  virtual void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);
  // The object the open-mode checks go to (none: the set checks itself).
  virtual void setOwnerDbObject(ZcDbObject* owner);
  ZcDbObject* ownerDbObject() const;

  int bandTopCount() const;
  int bandBottomCount() const;
  int bandTopAppend(KxRsSectionViewBand* band);
  int bandBottomAppend(KxRsSectionViewBand* band);
  // An index outside 0..count takes nothing (the caller keeps the band).
  void bandTopInsertAt(int index, KxRsSectionViewBand* band);
  void bandBottomInsertAt(int index, KxRsSectionViewBand* band);
  // Null for an empty list or an index outside it.
  KxRsSectionViewBand* bandTopFirst() const;
  KxRsSectionViewBand* bandTopLast() const;
  KxRsSectionViewBand* bandTopAt(int index) const;
  KxRsSectionViewBand* bandBottomFirst() const;
  KxRsSectionViewBand* bandBottomLast() const;
  KxRsSectionViewBand* bandBottomAt(int index) const;
  void bandTopRemoveAt(int index);
  void bandBottomRemoveAt(int index);
  void bandTopRemoveAll();
  void bandBottomRemoveAll();

  // Either list: location 0 the top list, any other the bottom list.
  int count(unsigned short location) const;
  KxRsSectionViewBand* at(int index, unsigned short location) const;
  int append(KxRsSectionViewBand* band, unsigned short location);
  void insertAt(int index, KxRsSectionViewBand* band, unsigned short location);
  void removeAt(int index, unsigned short location);
  // One place towards the start (up) or the end (down) of the list; 0 when
  // the band is already there. The moved band is replaced by a copy.
  int moveBandUp(int index, unsigned short location);
  int moveBandDown(int index, unsigned short location);

  int insertBlock() const;
  void setInsertBlock(int insert);
  CString blockName() const;
  void setBlockName(const CString& name);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  using BandList = ZcArray<KxRsSectionViewBand*>;
  BandList& listOf(unsigned short location) { return location == 0 ? m_top : m_bottom; }
  const BandList& listOf(unsigned short location) const { return location == 0 ? m_top : m_bottom; }
  int listInsert(BandList& list, int index, KxRsSectionViewBand* band, KxRsSectionViewBand::BandLocation location);
  void listRemoveAt(BandList& list, int index);
  static void listRemoveAll(BandList& list);

  int m_insertBlock = 0;
  CString m_blockName;
  BandList m_top = BandList(0, 8);
  BandList m_bottom = BandList(0, 8);
  ZcDbObject* m_owner = nullptr;  // the holder; not filed
};
