// Triangulated surfaces kept outside the drawing: a surface has a folder of
// its own (<folder>\<name>) holding the points file <name>.pnt and the faces
// file <name>.tin. KxGeSurface names the surface, opens and closes it
// (loading and saving both files) and keeps flat arrays for the mathematics
// routines; KxGeSurfacePoints and KxGeSurfaceFaces are its point and
// triangle lists with their files.
//
// Files are MFC archives: a header string, the version 1.0 (double), then
// the records. Points file: index block (int32 m, m doubles), point count
// (int32), points (x, y, z). Faces file: face count (int32), faces (six
// int32: vertex indices and neighbour links). A list is sized to the count
// as stored; a count whose elements cannot be allocated fails the load as a
// short file does.
#pragma once

#include <numerics/KxGeFace.h>
#include <numerics/KxGePoint3d.h>

#include <mfc/CArray.h>
#include <mfc/CString.h>

namespace KxMt {
enum ObjectType {
  kPoints = 0,
  kFaces = 1,
  kContours = 2,
  kStructureLines = 3,
  kBorders = 4,
  kControlPoints = 5,
  kRedContours = 6,
};
enum SerializeErrorType {
  kFormatError = 0,
  kVersionError = 1,
  kSaveError = 2,
  kLoadError = 3,
};
}  // namespace KxMt

class KxGeSurface;

namespace kxnum {
// How a surface file load went: read, absent, unreadable, or read with a
// wrong header or version.
enum class SurfaceLoad { Loaded, Missing, Corrupt, Rejected };
}  // namespace kxnum

class KxGeSurfacePoints : public CObject {
  DECLARE_SERIAL(KxGeSurfacePoints)
public:
  KxGeSurfacePoints();
  // Copies points and index block; the path stays empty, the owner null.
  KxGeSurfacePoints(const KxGeSurfacePoints& o);
  KxGeSurfacePoints& operator=(const KxGeSurfacePoints& o);
  ~KxGeSurfacePoints() override = default;
  void AssertValid() const override {}
  virtual void Dump() const {}

  int Add(double x, double y, double z) { return Add(KxGePoint3d(x, y, z)); }
  int Add(const KxGePoint3d& p) { return static_cast<int>(mPoints.Add(p)); }
  KxGePoint3d& GetAt(int i) { return mPoints[i]; }
  void SetAt(int i, const KxGePoint3d& p) { mPoints[i] = p; }
  KxGePoint3d& operator[](int i) { return mPoints[i]; }
  const KxGePoint3d& operator[](int i) const { return mPoints[i]; }
  int GetCount() { return static_cast<int>(mPoints.GetSize()); }
  // The count of a list read through a const surface (the terrain computations).
  int GetCount() const { return static_cast<int>(mPoints.GetSize()); }
  // A negative count is taken as 0 (the container would throw and stop the host).
  void SetSize(int n) { mPoints.SetSize(n < 0 ? 0 : n, 8); }
  void RemoveAt(int i);
  void RemoveFirst() { RemoveAt(0); }
  void RemoveLast() { RemoveAt(GetCount() - 1); }
  void RemoveAll() { mPoints.RemoveAll(); }

  // 1 written (0: empty path or a failure). A stored file is replaced by a
  // fully written temporary where the replacement keeps everything about it,
  // so a write cut short leaves it whole; otherwise it is written in place.
  int Save();
  int SaveAs(const CString& path);
  // 0 for an empty path or a file that cannot be read (the list empty
  // then); 1 otherwise, also after a wrong header or version, which is
  // reported (for a list of a surface) and leaves the list empty.
  int Load();

  // n x 3 doubles (x, y, z), zero-filled, the first min(n, count) points;
  // n = 0: all points (null when there are none). The caller frees it with delete[].
  double* GetPointsAsPtr(int n);
  // The 8 values of the index block (new double[8], zero where the block has fewer).
  double* GetPointIndexAsPtr();
  void SetPointIndexFromPtr(const double (*values)[8]);

protected:
  CArray<KxGePoint3d, const KxGePoint3d&> mPoints;
  CArray<double, double> mIndex;
  // The file path (set by the owning surface) and the owning surface.
  CString mPath;
  KxGeSurface* mOwner = nullptr;

private:
  friend class KxGeSurface;
  kxnum::SurfaceLoad load();
};

class KxGeSurfaceFaces : public CObject {
  DECLARE_SERIAL(KxGeSurfaceFaces)
public:
  KxGeSurfaceFaces();
  // Copies the faces; their owner becomes the copy's (null).
  KxGeSurfaceFaces(const KxGeSurfaceFaces& o);
  KxGeSurfaceFaces& operator=(const KxGeSurfaceFaces& o);
  ~KxGeSurfaceFaces() override = default;
  void AssertValid() const override {}
  virtual void Dump() const {}

  // Appends a copy owned by this container's owner; its index.
  int Add(const KxGeFace& face);
  void SetAt(int i, const KxGeFace& face);
  KxGeFace& GetAt(int i) { return mFaces[i]; }
  KxGeFace& operator[](int i) { return mFaces[i]; }
  // A face of a list read through a const surface (the terrain computations).
  const KxGeFace& operator[](int i) const { return mFaces[i]; }
  int GetCount() { return static_cast<int>(mFaces.GetSize()); }
  // The count of a list read through a const surface (the terrain computations).
  int GetCount() const { return static_cast<int>(mFaces.GetSize()); }
  void SetSize(int n);
  void RemoveAt(int i);
  void RemoveFirst() { RemoveAt(0); }
  void RemoveLast() { RemoveAt(GetCount() - 1); }
  void RemoveAll() { mFaces.RemoveAll(); }

  int Save();
  int SaveAs(const CString& path);
  int Load();

  // n x 3 ints, zero-filled: vertex indices (links) plus 1 of the first
  // min(n, count) faces; n = 0: all faces (null when there are none).
  int (*GetIndexesAsPtr(int n))[3];
  int (*GetLinksAsPtr(int n))[3];
  // Both at once; 0 (nothing allocated) when n is 0 and there are no faces.
  int GetDataAsPtr(int (*&indices)[3], int (*&links)[3], int n);

protected:
  CArray<KxGeFace, const KxGeFace&> mFaces;
  // The file path (set by the owning surface) and the owning surface.
  CString mPath;
  KxGeSurface* mOwner = nullptr;

private:
  friend class KxGeSurface;
  // Makes `owner` the owner of the container and of every face in it.
  void SetOwner(KxGeSurface* owner);
  kxnum::SurfaceLoad load();
  int (*asPtr(int n, int offset) const)[3];
};

class KxGeSurface : public CObject {
  DECLARE_SERIAL(KxGeSurface)
public:
  explicit KxGeSurface(const CString& name);
  ~KxGeSurface() override;
  KxGeSurface(const KxGeSurface&) = delete;
  KxGeSurface& operator=(const KxGeSurface&) = delete;

  // Writes and reads nothing: a surface lives in its files.
  void Serialize(CArchive& ar) override;
  void AssertValid() const override {}
  virtual void Dump() const {}

  virtual int DisplayFacesNoMessages(int, const wchar_t*) { return 1; }
  virtual CString GetName() { return mName; }
  // Stores the folder; the points path becomes folder\name\name.pnt, the
  // faces path folder\name\name.tin (a "\" is a separator to the file
  // layer). 1, or 0 (not initialised) for a name that would lead out of the
  // folder ("..", a separator).
  virtual int Init(const CString& folder);
  // Loads both files. A missing file is created empty; fewer than 3 points
  // empty both files, points without faces the points file. A file that
  // exists but cannot be read (or has a wrong header or version) fails the
  // call: 0, the surface stays closed and no file is touched.
  virtual int Open();
  virtual int Close();
  virtual int IsOpen() { return mOpen; }
  // Create the surface's directory (an existing one is no error); 0 when not
  // initialised or it cannot be made.
  virtual int Save();
  virtual int Load();
  virtual int SaveAll();

  void SetModifiedFlag(int modified) { mModified = modified; }
  int IsModified() { return mModified; }
  KxGeSurfacePoints& GetSurfacePoints() { return mPoints; }
  KxGeSurfaceFaces& GetSurfaceFaces() { return mFaces; }
  // Read access for the terrain computations, which take a const surface and
  // read its points and faces (without these they would cast the const away).
  const KxGeSurfacePoints& GetSurfacePoints() const { return mPoints; }
  const KxGeSurfaceFaces& GetSurfaceFaces() const { return mFaces; }

  // Reports a file fault to the user in a warning box with texts from the
  // module's string table.
  void ShowSerializeError(KxMt::ObjectType type, KxMt::SerializeErrorType kind);

protected:
  KxGeSurface();
  void CreateCacheMathData();
  void ClearCacheMathData();
  int IsCacheMathDataExist() { return mCachePoints != nullptr; }

  KxGeSurfacePoints mPoints;
  KxGeSurfaceFaces mFaces;
  // The calculation cache (built when the surface opens): x, y, z per point;
  // vertex numbers and neighbour numbers (stored values plus 1) per face.
  double* mCachePoints = nullptr;
  int (*mCacheIndexes)[3] = nullptr;
  int (*mCacheLinks)[3] = nullptr;

private:
  CString surfaceDirectory() const;

  CString mFolder;
  CString mName;
  int mModified = 0;
  int mOpen = 0;
  int mInitialised = 0;
};
