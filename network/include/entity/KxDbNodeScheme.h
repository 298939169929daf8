// KxDbNodeScheme: the node scheme of a net vertex, a block of the drawing
// shown at the vertex in plan. Every vertex owns one; it counts as defined
// when its scheme text is not empty, and only a defined scheme is written
// with its vertex.
//
// Record (inside the vertex record): Int16 version (1), String scheme,
// String block name, Vector2d main direction, Vector2d offset. A net stored
// before version 6 holds no version (version 0, no fields); any version but
// 1 reads nothing more.
#pragma once

#include <ge/Vector2d.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbNet;
class KxDbVertex;
class ZcDbDwgFiler;
class ZcGiWorldDraw;

class KxDbNodeScheme final {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 1;

  explicit KxDbNodeScheme(KxDbNet* net);
  KxDbNodeScheme(KxDbNet* net, KxDbVertex* node);
  KxDbNodeScheme(const KxDbNodeScheme&) = default;
  KxDbNodeScheme& operator=(const KxDbNodeScheme&) = default;
  ~KxDbNodeScheme();

  // Scheme, block name, main direction and offset; 1.
  virtual int copyFrom(const KxDbNodeScheme* other);
  // Block name, main direction and offset (not the scheme); 1.
  virtual int copyDrawingParam(const KxDbNodeScheme* other);

  // Regeneration types 2, 5 and 6 in a plan view of a net drawn in 2D: the
  // plan drawing; 3 and 4, and 2, 5 and 6 otherwise: 3D; 1.
  virtual int worldDraw(ZcGiWorldDraw* draw);
  // The block at the vertex, turned along the main direction and scaled by
  // blockScale; its polylines take the net's pipe width, its texts are left
  // out. 1 when drawn; 0 undefined, switched off or without the block.
  virtual int draw2d(ZcGiWorldDraw* draw) const;
  // Nothing in 3D; 0.
  virtual int draw3d(ZcGiWorldDraw* draw) const;
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  // The scheme drawn into a capture (the caller owns the entities).
  Zcad::ErrorStatus explode(ZcArray<void*>& entities, int plan) const;
  // At a well: output scale x its drawn diameter / the block's width, so
  // the block spans the well; 1 elsewhere, without the block or for a block
  // of no width.
  double blockScale() const;

  bool isDefined() const { return !m_strScheme.IsEmpty(); }
  CString scheme() const { return m_strScheme; }
  void setScheme(const CString& scheme) { noteChanging(); m_strScheme = scheme; }
  CString blockName() const { return m_strBlockName; }
  void setBlockName(const CString& name) { noteChanging(); m_strBlockName = name; }
  ZcGeVector2d vectorMainWay() const { return m_vecMainWay; }
  void setVectorMainWay(const ZcGeVector2d& v) { noteChanging(); m_vecMainWay = v; }
  ZcGeVector2d offsetVector() const { return m_vecOffset; }
  void setOffset(double x, double y) { noteChanging(); m_vecOffset.set(x, y); }
  KxDbVertex* ownerNode() const { return m_pOwnerNode; }
  void setOwnerNode(KxDbVertex* node) { m_pOwnerNode = node; }
  KxDbNet* ownerNet() const { return m_pOwnerNet; }
  void setOwnerNet(KxDbNet* net) { m_pOwnerNet = net; }
  std::int16_t versionKxDbNodeScheme() const { return m_nVersion; }

private:
  // Files the vertex that holds the scheme (with the scheme) for undo when
  // its net is open for write, else the net when it is; checks no access.
  // Without it an edit of the scheme would not be filed, and undo or cancel
  // would not give the old scheme back.
  void noteChanging();

  KxDbNet* m_pOwnerNet = nullptr;
  KxDbVertex* m_pOwnerNode = nullptr;
  std::int16_t m_nVersion = kCurrentVersionNumber;
  CString m_strScheme;
  CString m_strBlockName;
  ZcGeVector2d m_vecMainWay{1.0, 0.0};
  ZcGeVector2d m_vecOffset{0.0, 0.0};
};
