// KxDbNodeScheme: the node scheme of a net vertex, a block of the drawing
// shown at the vertex in plan. Every vertex owns one; it counts as defined
// when its scheme text is not empty, and only a defined scheme is written
// with its vertex.
//
// This form holds the data and the record; the drawing of the block comes
// with the net's drawing.
//
// Record (inside the vertex record): Int16 version (1), String scheme,
// String block name, Vector2d main direction, Vector2d offset. A net stored
// before version 6 holds no version (version 0, no fields). A version above
// 1 fails with eMakeMeProxy, a negative one with eDwgObjectImproperlyRead.
#pragma once

#include <ge/Vector2d.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>

#include <cstdint>

class KxDbNet;
class KxDbVertex;
class ZcDbDwgFiler;

class KxDbNodeScheme {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 1;

  explicit KxDbNodeScheme(KxDbNet* net);
  KxDbNodeScheme(KxDbNet* net, KxDbVertex* node);
  KxDbNodeScheme(const KxDbNodeScheme&) = default;
  KxDbNodeScheme& operator=(const KxDbNodeScheme&) = default;
  virtual ~KxDbNodeScheme();

  // Scheme, block name, main direction and offset; 1.
  virtual int copyFrom(const KxDbNodeScheme* other);
  // Block name, main direction and offset (not the scheme); 1.
  virtual int copyDrawingParam(const KxDbNodeScheme* other);

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  bool isDefined() const { return !m_strScheme.IsEmpty(); }
  CString scheme() const { return m_strScheme; }
  void setScheme(const CString& scheme) { m_strScheme = scheme; }
  CString blockName() const { return m_strBlockName; }
  void setBlockName(const CString& name) { m_strBlockName = name; }
  ZcGeVector2d vectorMainWay() const { return m_vecMainWay; }
  void setVectorMainWay(const ZcGeVector2d& v) { m_vecMainWay = v; }
  ZcGeVector2d offsetVector() const { return m_vecOffset; }
  void setOffset(double x, double y) { m_vecOffset.set(x, y); }
  KxDbVertex* ownerNode() const { return m_pOwnerNode; }
  void setOwnerNode(KxDbVertex* node) { m_pOwnerNode = node; }
  KxDbNet* ownerNet() const { return m_pOwnerNet; }
  void setOwnerNet(KxDbNet* net) { m_pOwnerNet = net; }
  std::int16_t versionKxDbNodeScheme() const { return m_nVersion; }

private:
  KxDbNet* m_pOwnerNet = nullptr;
  KxDbVertex* m_pOwnerNode = nullptr;
  std::int16_t m_nVersion = kCurrentVersionNumber;
  CString m_strScheme;
  CString m_strBlockName;
  ZcGeVector2d m_vecMainWay{1.0, 0.0};
  ZcGeVector2d m_vecOffset{0.0, 0.0};
};
