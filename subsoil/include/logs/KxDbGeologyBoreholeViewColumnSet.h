// The columns of a borehole log: an ordered set of column records, each
// naming its kind, its column style, whether its contents are drawn, a
// description and a gap. A log embeds one set (never added to the
// database); named sets live in the geology style tree and are copied into
// new logs by assignment. The set owns its columns and keeps their
// previous/next links in its order.
#pragma once

#include <appearance/KxDbLabelSet.h>
#include <db/ObjectId.h>
#include <ge/BoundBlock2d.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbGeologyBoreholeView;
class ZcGiWorldDraw;
class KxDbGeologyBoreholeViewColumnSet;

class KxRsGeologyBoreholeViewColumn : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  enum ColumnType : std::uint8_t {
    kElement = 0,
    kConsistency = 1,
    kProbe = 2,
    kAquifer = 3,
    kGraph = 4,
  };

  explicit KxRsGeologyBoreholeViewColumn(ColumnType type);
  // Copies fields and links; the copy has no owner.
  KxRsGeologyBoreholeViewColumn(const KxRsGeologyBoreholeViewColumn& other);
  // Copies fields and links; the owner stays.
  KxRsGeologyBoreholeViewColumn& operator=(const KxRsGeologyBoreholeViewColumn& other);
  ~KxRsGeologyBoreholeViewColumn() override;

  ColumnType type() const;
  // The kind's Russian name; empty for an unknown kind.
  CString typeString() const;
  ZcDbObjectId style() const;
  void setStyle(const ZcDbObjectId& id);
  double gap() const;
  void setGap(double gap);
  // The width of the column style; 0 when it cannot be opened.
  double width() const;
  CString description() const;
  void setDescription(const CString& text);
  int visibility() const;
  void setVisibility(int visibility);

  KxRsGeologyBoreholeViewColumn* prevColumn() const { return m_prev; }
  KxRsGeologyBoreholeViewColumn* nextColumn() const { return m_next; }
  // The owning set (directly, or through the owning log); null otherwise.
  KxDbGeologyBoreholeViewColumnSet* ownerColumnSet() const;
  // The owning log; null for a column of a named set.
  KxDbGeologyBoreholeView* ownerBoreholeView() const;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);
  // Frame and header through the column style; a column outside a log or
  // whose style cannot be opened draws nothing.
  virtual void worldDraw(ZcGiWorldDraw* draw, int& marker, ZcArray<ZcGePoint2d>& starts,
                         ZcArray<ZcGePoint2d>& ends);

  // The column's box in its log's drawing, without and with its header;
  // empty for a column outside a log.
  ZcGeBoundBlock2d acadBound() const;
  ZcGeBoundBlock2d acadBoundFull() const;
  double top() const;
  double bottom() const;

private:
  friend class KxDbGeologyBoreholeViewColumnSet;
  int indexInLog() const;
  std::uint8_t m_type = kElement;
  int m_visibility = 1;
  ZcDbObjectId m_style;
  CString m_description;
  double m_gap = 0.0;
  KxRsGeologyBoreholeViewColumn* m_prev = nullptr;
  KxRsGeologyBoreholeViewColumn* m_next = nullptr;
};

class KxDbGeologyBoreholeViewColumnSet : public KxDbLabelSet {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologyBoreholeViewColumnSet);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbGeologyBoreholeViewColumnSet();
  KxDbGeologyBoreholeViewColumnSet(const KxDbGeologyBoreholeViewColumnSet& other);
  KxDbGeologyBoreholeViewColumnSet& operator=(const KxDbGeologyBoreholeViewColumnSet& other);
  ~KxDbGeologyBoreholeViewColumnSet() override;

  // Appends one element column with the drawing's standard element column
  // style and a gap of 5.
  virtual void createDefault();
  // Stores the owner and makes it the owner of every column.
  virtual void setOwnerDbObject(ZcDbObject* owner);
  // The owner object, or the set itself when it has none.
  ZcDbObject* ownerDbObject() const;

  void clearAllColumn();
  int count() const;
  // Take ownership of the column; append answers its index. A column that
  // cannot be placed (null, or an index out of 0..count) is deleted and -1
  // answered.
  int append(KxRsGeologyBoreholeViewColumn* column);
  int insertAt(int index, KxRsGeologyBoreholeViewColumn* column);
  // Null for an index out of range or an empty set.
  KxRsGeologyBoreholeViewColumn* at(int index) const;
  // 0 (nothing removed) for an index out of range.
  int removeAt(int index);
  KxRsGeologyBoreholeViewColumn* first() const;
  KxRsGeologyBoreholeViewColumn* last() const;
  // 1 when moved, 0 when the column was already first (last) or out of range.
  int moveColumnLeft(int index);
  int moveColumnRight(int index);

  int insertBlock() const;
  void setInsertBlock(int insert);
  CString blockName() const;
  void setBlockName(const CString& name);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  void relink();
  void copyColumnsFrom(const KxDbGeologyBoreholeViewColumnSet& other);

  int m_insertBlock = 0;
  CString m_blockName;
  ZcArray<KxRsGeologyBoreholeViewColumn*> m_columns;
  ZcDbObject* m_owner = nullptr;
};
