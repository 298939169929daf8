// KxGeFace: a triangle of a triangulated surface: three vertex indices into
// the surface's point list and, across each edge, the index of the
// neighbouring face (-1 for none).
#pragma once

#include <numerics/KxGePoint3d.h>

class KxGeSurface;
class ZcDbFace;

class KxGeFace : public CObject {
  DECLARE_SERIAL(KxGeFace)
public:
  KxGeFace() = default;
  KxGeFace(const KxGeFace& o) : CObject() { *this = o; }
  KxGeFace& operator=(const KxGeFace& o) {
    mOwner = o.mOwner;
    for (int k = 0; k < 6; ++k) mValues[k] = o.mValues[k];
    return *this;
  }
  ~KxGeFace() override = default;

  // Archive payload: vertex index 0, 1, 2, link 0, 1, 2 (int32 each); the
  // owner is not written.
  void Serialize(CArchive& ar) override;
  void AssertValid() const override {}
  virtual void Dump() const {}

  void Set(int i0, int i1, int i2, int l0, int l1, int l2) {
    SetIndexes(i0, i1, i2);
    SetLinks(l0, l1, l2);
  }
  void SetIndexes(int i0, int i1, int i2) {
    mValues[0] = i0;
    mValues[1] = i1;
    mValues[2] = i2;
  }
  void SetLinks(int l0, int l1, int l2) {
    mValues[3] = l0;
    mValues[4] = l1;
    mValues[5] = l2;
  }
  int GetIndex(int k) { return mValues[k]; }
  int GetLink(int k) { return mValues[3 + k]; }
  // 0 to 2 the indices, 3 to 5 the links.
  int& operator[](int k) { return mValues[k]; }
  int operator[](int k) const { return mValues[k]; }
  // Compare the six ints (not the owner).
  bool operator==(const KxGeFace& o);
  bool operator!=(const KxGeFace& o) { return !(*this == o); }

  // Position 0 to 2 of the first match, or -1.
  int FindIndex(int v);
  int FindLink(int f);
  // Replaces the first vertex index equal to oldIndex; its position or -1.
  int ReplaceIndex(int oldIndex, int newIndex);
  // Every link equal to f becomes -1.
  void SetLinkNone(int f);

  // Sets the owner only when the pointer is not null.
  void SetOwnerSurface(KxGeSurface* owner) {
    if (owner) mOwner = owner;
  }
  // The owner's point at the face's vertex k (0 to 2); (0, 0, 0) without an
  // owner or for an index outside the owner's points.
  KxGePoint3d GetPoint3dAt(int k);
  // A new host face through the owner's points of vertices 0, 1, 2, all
  // edges visible; null without an owner. The caller owns it.
  ZcDbFace* GetAcDbFace();
  // The same with every z set to 0.
  ZcDbFace* GetAcDbFacePlan();

private:
  KxGeSurface* mOwner = nullptr;
  int mValues[6] = {0, 0, 0, -1, -1, -1};
};
