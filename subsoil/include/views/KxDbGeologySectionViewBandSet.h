// The bands of a geology section view: an ordered list of band records
// above the view's frame (top, outward from its top edge) and one below it
// (bottom, outward from its bottom edge). Each band names its band style
// and holds its own gap, visibility, description and type. A view embeds
// one set; named sets live in the geology style tree and are copied into
// views by assignment. The set owns its bands and keeps their
// previous/next links in list order; the links are not filed.
#pragma once

#include <appearance/KxDbLabelSet.h>
#include <db/ObjectId.h>
#include <ge/BoundBlock2d.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbGeologySectionView;
class KxDbGeologySectionViewBandSet;
class ZcGiWorldDraw;

class KxRsGeologySectionViewBand : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  enum BandLocation : std::uint8_t { kTop = 0, kBottom = 1 };
  enum BandType : std::uint8_t { kSectionData = 0 };

  explicit KxRsGeologySectionViewBand(BandType type);
  // Copies the fields; owner and links stay null.
  KxRsGeologySectionViewBand(const KxRsGeologySectionViewBand& other);
  // Copies the fields; owner and links stay as they are.
  KxRsGeologySectionViewBand& operator=(const KxRsGeologySectionViewBand& other);
  ~KxRsGeologySectionViewBand() override;

  BandLocation location() const;
  BandType type() const;
  // "Данные разреза" for the section-data band, empty for any other type.
  CString typeString() const;
  int visibility() const;
  void setVisibility(int visibility);
  ZcDbObjectId style() const;
  void setStyle(const ZcDbObjectId& id);
  CString description() const;
  void setDescription(const CString& text);
  double gap() const;
  void setGap(double gap);
  double weeding() const;
  void setWeeding(double weeding);

  KxRsGeologySectionViewBand* prevBand() const { return m_prev; }
  KxRsGeologySectionViewBand* nextBand() const { return m_next; }
  // The set holding the band when the set is its owner (a named set);
  // null for a band of a view's set or outside any set.
  KxDbGeologySectionViewBandSet* ownerBandSet() const;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  // Layout and drawing. The height is the band style's (0 when it does not
  // open). The box lies against the owner view's frame, or against the box
  // of the band before it, at the band's gap, as wide as the frame.
  double height() const;
  KxDbGeologySectionView* ownerSectionView() const;
  ZcGeBoundBlock2d acadBound() const;
  double bottom() const;
  // Border and title of every band (each border segment takes the next
  // marker and is kept in the lists), the content of a visible section-data
  // band; a band outside a view or whose style does not open draws nothing.
  virtual void worldDraw(ZcGiWorldDraw* draw, int& marker, ZcArray<ZcGePoint2d>& starts,
                         ZcArray<ZcGePoint2d>& ends);

private:
  friend class KxDbGeologySectionViewBandSet;
  std::uint8_t m_location = kTop;
  std::uint8_t m_type = kSectionData;
  int m_visibility = 1;
  ZcDbObjectId m_style;
  CString m_description;
  double m_gap = 0.0;
  double m_weeding = 100.0;
  KxRsGeologySectionViewBand* m_prev = nullptr;
  KxRsGeologySectionViewBand* m_next = nullptr;
};

class KxDbGeologySectionViewBandSet : public KxDbLabelSet {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologySectionViewBandSet);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbGeologySectionViewBandSet();
  KxDbGeologySectionViewBandSet(const KxDbGeologySectionViewBandSet& other);
  // Refills both lists with copies of the other set's bands; owner stays.
  KxDbGeologySectionViewBandSet& operator=(const KxDbGeologySectionViewBandSet& other);
  ~KxDbGeologySectionViewBandSet() override;

  // Appends to the bottom list a section-data band with the drawing's
  // "Стандартный" section band style and gap 5 and, when that folder also
  // holds "Расстояния", one with it and gap 0. A folder that does not open
  // stops the host; a missing entry leaves the band without a style.
  virtual void createDefault();
  // The open-mode checks of the owner (the view that embeds the set), or of
  // the set itself when it has none.
  virtual void assertReadEnabled() const;
  virtual void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);
  // Stores the owner and makes it the owner of every band.
  virtual void setOwnerDbObject(ZcDbObject* owner);
  // The owner object, or the set itself when it has none.
  ZcDbObject* ownerDbObject() const;

  // Location arguments: 0 the top list, anything else the bottom list.
  // The set takes ownership of added bands; append and insertAt answer the
  // band's index, or -1 (the band deleted) for a null band, one already in
  // the set or an index outside 0..count.
  int count(std::int16_t location) const;
  // Null for an index out of range.
  KxRsGeologySectionViewBand* at(int index, std::int16_t location) const;
  int append(KxRsGeologySectionViewBand* band, std::int16_t location);
  int insertAt(int index, KxRsGeologySectionViewBand* band, std::int16_t location);
  // 0 (nothing removed) for an index out of range.
  int removeAt(int index, std::int16_t location);
  // True when the band moved one place toward the frame (up) or away from
  // it (down); the moved band is replaced by a copy.
  bool moveBandUp(int index, std::int16_t location);
  bool moveBandDown(int index, std::int16_t location);

  int bandTopCount() const { return count(0); }
  KxRsGeologySectionViewBand* bandTopFirst() const { return at(0, 0); }
  KxRsGeologySectionViewBand* bandTopLast() const { return at(count(0) - 1, 0); }
  KxRsGeologySectionViewBand* bandTopAt(int i) const { return at(i, 0); }
  int bandTopAppend(KxRsGeologySectionViewBand* band) { return append(band, 0); }
  int bandTopInsertAt(int i, KxRsGeologySectionViewBand* band) { return insertAt(i, band, 0); }
  int bandTopRemoveAt(int i) { return removeAt(i, 0); }
  void bandTopRemoveAll() { removeAll(0); }
  int bandBottomCount() const { return count(1); }
  KxRsGeologySectionViewBand* bandBottomFirst() const { return at(0, 1); }
  KxRsGeologySectionViewBand* bandBottomLast() const { return at(count(1) - 1, 1); }
  KxRsGeologySectionViewBand* bandBottomAt(int i) const { return at(i, 1); }
  int bandBottomAppend(KxRsGeologySectionViewBand* band) { return append(band, 1); }
  int bandBottomInsertAt(int i, KxRsGeologySectionViewBand* band) { return insertAt(i, band, 1); }
  int bandBottomRemoveAt(int i) { return removeAt(i, 1); }
  void bandBottomRemoveAll() { removeAll(1); }

  int insertBlock() const;
  void setInsertBlock(int insert);
  CString blockName() const;
  void setBlockName(const CString& name);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  ZcArray<KxRsGeologySectionViewBand*>& list(std::int16_t location);
  const ZcArray<KxRsGeologySectionViewBand*>& list(std::int16_t location) const;
  void relink(std::int16_t location);
  // Deletes every band of one list and empties it.
  void removeAll(std::int16_t location);
  void copyBandsFrom(const KxDbGeologySectionViewBandSet& other);
  Zcad::ErrorStatus readList(ZcDbDwgFiler* in, std::int16_t location);

  int m_insertBlock = 0;
  CString m_blockName;
  ZcArray<KxRsGeologySectionViewBand*> m_top;
  ZcArray<KxRsGeologySectionViewBand*> m_bottom;
  // The object that holds the set (its view), or null for a set that is a
  // database object of its own. A copy starts without one.
  ZcDbObject* m_owner = nullptr;
};
