// KxDbCorridorCodeStyleSet: the code style set of assemblies and design
// sections (style kind 15, node "Style_Set"): per element kind (points,
// links, shapes) a list of code entries, each tying a code to a visibility,
// an object style and a label style, plus two fixed entries: the default
// "<ПО УМОЛЧАНИЮ>" (whose styles new codes take) and the no-code entry
// "<БЕЗ КОДА>". Codes are compared without regard to case and kept unique
// within a list ("Кромка", "Кромка (1)", ...). Not the alignments module's
// corridor style set.
//
// Record after the label set's part: UInt32 version (1); per kind the
// default and no-code entries, Int32 count and the listed entries. An
// entry: UInt32 version (1), String code, String description, Boolean
// visibility, HardPointerId object style, HardPointerId label style. A
// version 0 set carries nothing more. A later version of the set or an
// entry fails with eMakeMeProxy (301) before anything changes; a record that
// breaks off keeps the entries read before the break. The lists, their
// names and their records are those of KxAgCorridorCodeList.
#pragma once

#include <KxAgCorridorCodeList.h>
#include <appearance/KxDbLabelSet.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbCorridorCodeStyleSet;
class KxDbLabelStyle;
class KxDbRedSection;
class KxDbSectionView;
class KxDbSettingsCorridor;
class KxDbSubassembly;
class KxRsCorridorLink;
class KxRsCorridorPoint;
class KxRsCorridorShape;
class KxRsLabel;
class ZcDbEntity;
class ZcGePoint2d;
class ZcGiWorldDraw;

class KxRsCorridorCodeStyle : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxRsCorridorCodeStyle& operator=(const KxRsCorridorCodeStyle& other);

  CString code() const;
  CString description() const;
  void setDescription(const CString& description);
  int visibility() const;
  void setVisibility(int visibility);
  ZcDbObjectId objectStyleId() const;
  void setObjectStyleId(const ZcDbObjectId& id);
  ZcDbObjectId labelStyleId() const;
  void setLabelStyleId(const ZcDbObjectId& id);
  KxDbCorridorCodeStyleSet* ownerStyleSet() const;

protected:
  friend class KxDbCorridorCodeStyleSet;
  explicit KxRsCorridorCodeStyle(ZcDbObject* owner);
  KxRsCorridorCodeStyle(const KxRsCorridorCodeStyle& other);
  ~KxRsCorridorCodeStyle() override;
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  CString m_code;
  CString m_description;
  int m_visibility = 1;
  ZcDbObjectId m_objectStyle;
  ZcDbObjectId m_labelStyle;
};

class KxDbCorridorCodeStyleSet : public KxDbLabelSet {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCorridorCodeStyleSet);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbCorridorCodeStyleSet();
  KxDbCorridorCodeStyleSet(const KxDbCorridorCodeStyleSet& other);
  KxDbCorridorCodeStyleSet& operator=(const KxDbCorridorCodeStyleSet& other);
  ~KxDbCorridorCodeStyleSet() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // The fixed entries take the "Стандартный" point, link and shape styles
  // of the working drawing; the codes "Помеченная точка" (point) and
  // "Компоновка", "Компоновка - да", "Компоновка - нет" (links) are appended
  // with the styles of their names. Nothing without a valid drawing.
  virtual void createDefault();
  // Read and write checks go to the owner while there is one, else to the set.
  virtual void assertReadEnabled() const;
  virtual void assertWriteEnabled(int autoUndo = 1, int recordModified = 1);
  // The owner of every listed entry from now on.
  virtual void setOwnerDbObject(ZcDbObject* owner);
  ZcDbObject* ownerDbObject() const;

  // The twelve operations of each element kind. Renaming answers 0 when
  // another entry has the name in any case; an entry renamed to its own code
  // in other case keeps its code and answers 1 (0 when identical). Removing
  // by an index outside the list removes nothing and answers 1.
  KxRsCorridorCodeStyle* pointCodeDefault() { return codeDefault(kPoints); }
  KxRsCorridorCodeStyle* pointCodeNoCodes() { return codeNoCodes(kPoints); }
  int pointsCount() const { return count(kPoints); }
  int pointsContains(const CString& name) const { return contains(kPoints, name); }
  CString pointsNext(const CString& name) const { return next(kPoints, name); }
  KxRsCorridorCodeStyle* pointsAppend(const CString& name) { return append(kPoints, name); }
  int pointsRename(int index, const CString& name) { return rename(kPoints, index, name); }
  KxRsCorridorCodeStyle* pointAt(int index) const { return at(kPoints, index); }
  KxRsCorridorCodeStyle* pointAt(const CString& name) const { return at(kPoints, name); }
  int pointRemoveAt(int index) { return removeAt(kPoints, index); }
  int pointRemove(const CString& name) { return remove(kPoints, name); }
  void pointsRemoveAll() { removeAll(kPoints); }

  KxRsCorridorCodeStyle* linkCodeDefault() { return codeDefault(kLinks); }
  KxRsCorridorCodeStyle* linkCodeNoCodes() { return codeNoCodes(kLinks); }
  int linksCount() const { return count(kLinks); }
  int linksContains(const CString& name) const { return contains(kLinks, name); }
  CString linksNext(const CString& name) const { return next(kLinks, name); }
  KxRsCorridorCodeStyle* linksAppend(const CString& name) { return append(kLinks, name); }
  int linksRename(int index, const CString& name) { return rename(kLinks, index, name); }
  KxRsCorridorCodeStyle* linkAt(int index) const { return at(kLinks, index); }
  KxRsCorridorCodeStyle* linkAt(const CString& name) const { return at(kLinks, name); }
  int linkRemoveAt(int index) { return removeAt(kLinks, index); }
  int linkRemove(const CString& name) { return remove(kLinks, name); }
  void linksRemoveAll() { removeAll(kLinks); }

  KxRsCorridorCodeStyle* shapeCodeDefault() { return codeDefault(kShapes); }
  KxRsCorridorCodeStyle* shapeCodeNoCodes() { return codeNoCodes(kShapes); }
  int shapesCount() const { return count(kShapes); }
  int shapesContains(const CString& name) const { return contains(kShapes, name); }
  CString shapesNext(const CString& name) const { return next(kShapes, name); }
  KxRsCorridorCodeStyle* shapesAppend(const CString& name) { return append(kShapes, name); }
  int shapesRename(int index, const CString& name) { return rename(kShapes, index, name); }
  KxRsCorridorCodeStyle* shapeAt(int index) const { return at(kShapes, index); }
  KxRsCorridorCodeStyle* shapeAt(const CString& name) const { return at(kShapes, name); }
  int shapeRemoveAt(int index) { return removeAt(kShapes, index); }
  int shapeRemove(const CString& name) { return remove(kShapes, name); }
  void shapesRemoveAll() { removeAll(kShapes); }

  // --- drawing of coded elements ---
  // Each element draws with one entry of its kind: the first of its codes
  // whose entry is visible (a lone code's entry even when hidden); when
  // none is, the last code's entry, or the default entry when the last code
  // has none; an element without codes takes the no-code entry. Labels
  // (plan view only) are drawn once per code with an entry, or once with
  // the fixed entry; their offsets and elevations are measured from
  // `origin` and divided by the view's scales. `entity` is what is drawn
  // (its layer decides visibility); `view` the section view or null.
  // A subassembly's result: while dragging its links then its points
  // plainly; otherwise points, shapes and links with labels, measured from
  // the position of the subassembly's assembly.
  void drawAll(ZcGiWorldDraw* draw, KxDbSubassembly* subassembly, int dragging) const;
  // A design section's applied assembly, as the subassembly form, measured
  // from the section's insertion point and drawn into `view` (null: model
  // space).
  void drawAll(ZcGiWorldDraw* draw, KxDbRedSection* designSection, KxDbSectionView* view, int dragging) const;
  void drawSinglePoint(ZcGiWorldDraw* draw, ZcDbEntity* entity, const ZcGePoint2d& origin, KxRsCorridorPoint* point,
                       KxDbSectionView* view) const;
  void drawSingleLink(ZcGiWorldDraw* draw, ZcDbEntity* entity, const ZcGePoint2d& origin, KxRsCorridorLink* link,
                      KxDbSectionView* view) const;
  void drawSingleShape(ZcGiWorldDraw* draw, ZcDbEntity* entity, const ZcGePoint2d& origin, KxRsCorridorShape* shape,
                       KxDbSectionView* view) const;
  // Without labels, for dragging.
  void drawSimplePoint(ZcGiWorldDraw* draw, ZcDbEntity* entity, KxRsCorridorPoint* point) const;
  void drawSimpleLink(ZcGiWorldDraw* draw, ZcDbEntity* entity, KxRsCorridorLink* link) const;
  // Draws the label with a copy of the style whose texts follow the view by
  // the settings' label scale type (height by one scale, offsets by both).
  void drawLabel(KxRsLabel& label, ZcGiWorldDraw* draw, KxDbLabelStyle* style, ZcDbEntity* entity,
                 KxDbSectionView* view, KxDbSettingsCorridor* settings) const;

private:
  enum Kind : int { kPoints = 0, kLinks = 1, kShapes = 2 };
  // The twelve operations of a kind, behind the named ones above.
  KxRsCorridorCodeStyle* codeDefault(Kind kind);
  KxRsCorridorCodeStyle* codeNoCodes(Kind kind);
  int count(Kind kind) const;
  int contains(Kind kind, const CString& name) const;
  CString next(Kind kind, const CString& name) const;
  KxRsCorridorCodeStyle* append(Kind kind, const CString& name);
  // 0 when another entry has the name in any case; an entry renamed to its
  // own code in other case keeps its code and answers 1 (0 when identical).
  int rename(Kind kind, int index, const CString& name);
  KxRsCorridorCodeStyle* at(Kind kind, int index) const;
  KxRsCorridorCodeStyle* at(Kind kind, const CString& name) const;
  // 1 also for an index outside the list, which removes nothing.
  int removeAt(Kind kind, int index);
  int remove(Kind kind, const CString& name);
  void removeAll(Kind kind);

  // The entry a coded element draws with (see the drawing operations).
  const KxRsCorridorCodeStyle* resolveEntry(Kind kind, const ZcArray<CString>& codes) const;

  // The entries' protected operations, reached by the set (their friend) on
  // behalf of the shared code list.
  struct EntryAccess {
    static KxRsCorridorCodeStyle* make(ZcDbObject* owner) { return new KxRsCorridorCodeStyle(owner); }
    static KxRsCorridorCodeStyle* copy(const KxRsCorridorCodeStyle& from) { return new KxRsCorridorCodeStyle(from); }
    static void destroy(KxRsCorridorCodeStyle* entry) { delete entry; }
    static void out(const KxRsCorridorCodeStyle& entry, ZcDbDwgFiler* filer) { entry.dwgOutFields(filer); }
    static Zcad::ErrorStatus in(KxRsCorridorCodeStyle& entry, ZcDbDwgFiler* filer) { return entry.dwgInFields(filer); }
  };
  using Codes = KxAgCorridorCodeList<KxRsCorridorCodeStyle, &KxRsCorridorCodeStyle::m_code, EntryAccess>;
  // Both forms of drawAll over element lists.
  void drawElements(ZcGiWorldDraw* draw, ZcDbEntity* entity, const ZcGePoint2d& origin,
                    const ZcArray<KxRsCorridorPoint*>& points, const ZcArray<KxRsCorridorLink*>& links,
                    const ZcArray<KxRsCorridorShape*>& shapes, KxDbSectionView* view, int dragging) const;
  using CodeList = Codes::List;
  struct KindEntries {
    KxRsCorridorCodeStyle* fixedDefault;
    KxRsCorridorCodeStyle* fixedNoCodes;
    CodeList* list;
  };
  KindEntries entries(Kind kind) const;
  bool isFixed(Kind kind, const KxRsCorridorCodeStyle* entry) const {
    const KindEntries e = entries(kind);
    return entry == e.fixedDefault || entry == e.fixedNoCodes;
  }
  ZcDbObject* codeOwner();

  KxRsCorridorCodeStyle m_pointDefault;
  KxRsCorridorCodeStyle m_pointNoCodes;
  CodeList m_points;
  KxRsCorridorCodeStyle m_linkDefault;
  KxRsCorridorCodeStyle m_linkNoCodes;
  CodeList m_links;
  KxRsCorridorCodeStyle m_shapeDefault;
  KxRsCorridorCodeStyle m_shapeNoCodes;
  CodeList m_shapes;
  ZcDbObject* m_ownerDbObject = nullptr;  // not filed
};
