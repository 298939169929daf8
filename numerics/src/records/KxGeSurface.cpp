// Triangulated surfaces and their points and faces files.
#include <numerics/KxGeSurface.h>

#include "KxGeArchiveCount.h"

#include <ap/DocManager.h>
#include <mfc/FrameWnd.h>
#include <mfc/MessageQueue.h>
#include <mfc/StringTable.h>
#include <mfc/Utf16.h>
#include <mfc/Wnd.h>
#include <win/FileSystem.h>
#include <win/MessageBox.h>
#include <win/Module.h>
#include <win/Path.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

IMPLEMENT_SERIAL(KxGeSurfacePoints, CObject, 1)
IMPLEMENT_SERIAL(KxGeSurfaceFaces, CObject, 1)
IMPLEMENT_SERIAL(KxGeSurface, CObject, 1)

using kxnum::SurfaceLoad;

namespace {

const wchar_t* const kPointsHeader = L"Ardenta SRF Points File.";
const wchar_t* const kFacesHeader = L"Ardenta SRF Faces File.";
constexpr double kVersion = 1.0;
constexpr UINT kArchiveBuffer = 512;

// The stored paths are joined with the host's separator "\"; the file layer
// here separates with "/", so each file operation takes the path with every
// "\" read as a separator.
CString fileSystemPath(const CString& path) {
  CString out(path);
  out.Replace(L'\\', L'/');
  return out;
}

bool fileExists(const CString& path) { return PathFileExistsW(fileSystemPath(path).GetString()) != FALSE; }

// Writes through `write(archive)` into `file`, opened for writing, in a
// 512-byte archive and closes it. 1 written, 0 otherwise (any exception on
// the way).
template <class Write>
int writeOpened(CFile& file, Write write) {
  try {
    {
      CArchive ar(&file, CArchive::store, kArchiveBuffer);
      write(ar);
      ar.Close();
    }
    file.Close();
  } catch (CException* e) {
    e->Delete();
    return 0;
  } catch (const std::exception&) {
    return 0;
  }
  return 1;
}

// Opens `path` for writing, creating or truncating it.
bool openForWriting(CFile& file, const std::string& path) {
  try {
    const CString wide(kxp::Utf8ToWide(path).c_str());
    return file.Open(wide.GetString(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary) != FALSE;
  } catch (CException* e) {
    e->Delete();
  } catch (const std::exception&) {
  }
  return false;
}

// Writes `path` in place: the file is created or truncated and written.
template <class Write>
int writeInPlace(const std::string& path, Write write) {
  CFile file;
  if (!openForWriting(file, path)) return 0;
  return writeOpened(file, write);
}

// True when the file carries extended attributes (an access list among
// them), which a replacement file would not have.
bool hasExtendedAttributes(const std::string& path) {
  const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
  return size != 0;  // also on an error: the in-place write is the safe choice
}

// Writes a file through `write(archive)`: into a temporary file beside the
// target first, which then replaces the target, so a write cut short (a full
// disk, an exception) never leaves a half-written file: writing the target
// in place would already have truncated it and lost the surface's data. The
// replacement keeps what the stored file was: a path that is a symbolic link
// is followed first (the temporary replaces the file it names, so the link
// stays a link), and the temporary takes the stored file's owner, group and
// permission bits before anything is written to it. The temporary is made
// anew, never opened through an existing name (a name left there, or a link
// planted by another user of the folder, would otherwise be written through
// and put in the stored file's place). Wherever the replacement cannot keep
// the stored file, the target is written in place, as an ordinary save
// does: a file with more than one hard link (renaming over one of its names
// would split it from the others, which would keep the old contents), a file
// with extended attributes such as an access list (the temporary would not
// carry them), a file this user may not write (which then fails as opening
// it for writing does), a file whose owner or group this user may not give
// to the temporary (a shared file would change hands, and its owner could
// no longer save it), and any file, new or stored, whose temporary cannot be
// made (a folder without the right to create it, a name too long for the
// suffix, the name taken) or would get attributes the stored file lacks (a
// folder's default access list), whatever is at the path but is no plain
// file (a pipe, a device, a link that cannot be resolved), and a file whose
// name the temporary cannot replace. What is left of the replacement: a
// save needs room for a second copy of the file, and the file is a new one
// (a program that has the old one open keeps reading the old contents).
// 1 written, 0 otherwise.
template <class Write>
int writeFile(const CString& path, Write write) {
  if (path.IsEmpty()) return 0;
  std::string target = kxp::WideToUtf8(fileSystemPath(path));
  {
    std::error_code ec;
    if (std::filesystem::is_symlink(target, ec)) {
      const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
      if (!ec) target = resolved.string();
    }
  }
  struct stat stored {};
  const bool exists = ::stat(target.c_str(), &stored) == 0 && S_ISREG(stored.st_mode);
  struct stat there {};
  if (!exists && ::lstat(target.c_str(), &there) == 0) return writeInPlace(target, write);  // not a plain file
  if (exists && (stored.st_nlink > 1 || ::access(target.c_str(), W_OK) != 0 || hasExtendedAttributes(target)))
    return writeInPlace(target, write);
  const std::string tempNative = target + ".tmp~";
  const int fd = ::open(tempNative.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return writeInPlace(target, write);
  CFile temp(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(fd)));
  if (exists && (::fchown(fd, stored.st_uid, stored.st_gid) != 0 || ::fchmod(fd, stored.st_mode & 07777) != 0 ||
                 ::flistxattr(fd, nullptr, 0) != 0)) {  // attributes the folder gives new files
    temp.Abort();
    std::remove(tempNative.c_str());
    return writeInPlace(target, write);
  }
  if (!writeOpened(temp, write)) {
    temp.Abort();
    std::remove(tempNative.c_str());
    return 0;
  }
  if (std::rename(tempNative.c_str(), target.c_str()) != 0) {
    std::remove(tempNative.c_str());
    return writeInPlace(target, write);  // a name that cannot be replaced (a file mounted there)
  }
  return 1;
}

// Reads a file through `read(archive)` after checking its header and
// version; `reject(kind)` is told of a wrong header (0) or version (1).
template <class Read, class Reject>
SurfaceLoad readFile(const CString& path, const wchar_t* header, Read read, Reject reject) {
  if (path.IsEmpty() || !fileExists(path)) return SurfaceLoad::Missing;
  try {
    CFile file;
    if (!file.Open(fileSystemPath(path).GetString(), CFile::modeRead | CFile::typeBinary)) return SurfaceLoad::Corrupt;
    CArchive ar(&file, CArchive::load, kArchiveBuffer);
    CString text;
    double version = 0.0;
    ar >> text >> version;
    if (text.CompareNoCase(header) != 0) {
      reject(KxMt::kFormatError);
      return SurfaceLoad::Rejected;
    }
    if (version != kVersion) {
      reject(KxMt::kVersionError);
      return SurfaceLoad::Rejected;
    }
    read(ar);
    return SurfaceLoad::Loaded;
  } catch (CException* e) {
    e->Delete();
  } catch (const std::exception&) {
  }
  return SurfaceLoad::Corrupt;
}

int loadResult(SurfaceLoad r) { return r == SurfaceLoad::Loaded || r == SurfaceLoad::Rejected ? 1 : 0; }

// A surface name that stays inside the folder: no separator and not "..".
// Such a name would have the files written and read outside the surfaces'
// folder (anywhere the path leads).
bool staysInFolder(const CString& name) {
  if (name == L"..") return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    const wchar_t c = name[i];
    if (c == L'/' || c == L'\\') return false;
  }
  return true;
}

// The module's resource handle pushed on the host document manager for a
// scope.
class KxGeSurfaceResources {
public:
  explicit KxGeSurfaceResources(HINSTANCE h) {
    if (zcDocManager) zcDocManager->pushResourceHandle(h);
  }
  ~KxGeSurfaceResources() {
    if (zcDocManager) zcDocManager->popResourceHandle();
  }
  KxGeSurfaceResources(const KxGeSurfaceResources&) = delete;
  KxGeSurfaceResources& operator=(const KxGeSurfaceResources&) = delete;
};

}  // namespace

// ---- points ----

KxGeSurfacePoints::KxGeSurfacePoints() {
  mPoints.SetSize(0, 8);
  mIndex.SetSize(0, 8);
}

KxGeSurfacePoints::KxGeSurfacePoints(const KxGeSurfacePoints& o) : KxGeSurfacePoints() { *this = o; }

KxGeSurfacePoints& KxGeSurfacePoints::operator=(const KxGeSurfacePoints& o) {
  if (this == &o) return *this;
  mPoints.Copy(o.mPoints);
  mIndex.Copy(o.mIndex);
  return *this;
}

void KxGeSurfacePoints::RemoveAt(int i) {
  if (i >= 0 && i < GetCount()) mPoints.RemoveAt(i);
}

int KxGeSurfacePoints::Save() { return SaveAs(mPath); }

int KxGeSurfacePoints::SaveAs(const CString& path) {
  return writeFile(path, [&](CArchive& ar) {
    ar << CString(kPointsHeader) << kVersion;
    ar << static_cast<int>(mIndex.GetSize());
    for (INT_PTR i = 0; i < mIndex.GetSize(); ++i) ar << mIndex[i];
    ar << GetCount();
    for (INT_PTR i = 0; i < mPoints.GetSize(); ++i) mPoints[i].Serialize(ar);
  });
}

SurfaceLoad KxGeSurfacePoints::load() {
  mPoints.RemoveAll();
  mIndex.RemoveAll();
  const SurfaceLoad r = readFile(
      mPath, kPointsHeader,
      [&](CArchive& ar) {
        const int m = kxnum::ReadCheckedCount(ar);
        kxnum::SizeAsStored(ar, mIndex, m);
        for (int i = 0; i < m; ++i) ar >> mIndex[i];
        const int n = kxnum::ReadCheckedCount(ar);
        kxnum::SizeAsStored(ar, mPoints, n);
        for (int i = 0; i < n; ++i) mPoints[i].Serialize(ar);
      },
      [&](KxMt::SerializeErrorType kind) {
        if (mOwner) mOwner->ShowSerializeError(KxMt::kPoints, kind);
      });
  if (r != SurfaceLoad::Loaded) {
    mPoints.RemoveAll();
    mIndex.RemoveAll();
  }
  return r;
}

int KxGeSurfacePoints::Load() { return loadResult(load()); }

double* KxGeSurfacePoints::GetPointsAsPtr(int n) {
  const int count = GetCount();
  if (n <= 0) n = count;  // a negative n too: an array of negative size cannot be made
  if (n <= 0) return nullptr;
  auto* out = new double[3 * static_cast<size_t>(n)]();
  for (int i = 0; i < std::min(n, count); ++i) {
    out[3 * i] = mPoints[i].x;
    out[3 * i + 1] = mPoints[i].y;
    out[3 * i + 2] = mPoints[i].z;
  }
  return out;
}

double* KxGeSurfacePoints::GetPointIndexAsPtr() {
  auto* out = new double[8]();
  for (int i = 0; i < std::min<int>(8, static_cast<int>(mIndex.GetSize())); ++i) out[i] = mIndex[i];
  return out;
}

// The block takes the 8 values as its elements, so they are saved with the
// points file.
void KxGeSurfacePoints::SetPointIndexFromPtr(const double (*values)[8]) {
  if (!values) return;
  if (mIndex.GetSize() < 8) mIndex.SetSize(8, 8);
  for (int i = 0; i < 8; ++i) mIndex[i] = (*values)[i];
}

// ---- faces ----

KxGeSurfaceFaces::KxGeSurfaceFaces() { mFaces.SetSize(0, 8); }

KxGeSurfaceFaces::KxGeSurfaceFaces(const KxGeSurfaceFaces& o) : KxGeSurfaceFaces() { *this = o; }

KxGeSurfaceFaces& KxGeSurfaceFaces::operator=(const KxGeSurfaceFaces& o) {
  if (this == &o) return *this;
  mFaces.Copy(o.mFaces);
  // The copied faces belong to this container's owner (none for a copy).
  for (INT_PTR i = 0; i < mFaces.GetSize(); ++i) {
    KxGeFace& f = mFaces[i];
    KxGeFace plain;
    plain.Set(f[0], f[1], f[2], f[3], f[4], f[5]);
    plain.SetOwnerSurface(mOwner);
    f = plain;
  }
  return *this;
}

void KxGeSurfaceFaces::SetOwner(KxGeSurface* owner) {
  mOwner = owner;
  for (INT_PTR i = 0; i < mFaces.GetSize(); ++i) mFaces[i].SetOwnerSurface(owner);
}

int KxGeSurfaceFaces::Add(const KxGeFace& face) {
  KxGeFace f;
  f.Set(face[0], face[1], face[2], face[3], face[4], face[5]);
  f.SetOwnerSurface(mOwner);
  return static_cast<int>(mFaces.Add(f));
}

void KxGeSurfaceFaces::SetAt(int i, const KxGeFace& face) {
  KxGeFace& f = mFaces[i];
  f.Set(face[0], face[1], face[2], face[3], face[4], face[5]);
  f.SetOwnerSurface(mOwner);
}

void KxGeSurfaceFaces::SetSize(int n) {
  mFaces.SetSize(n < 0 ? 0 : n, 8);  // a negative count would make the container throw
  for (INT_PTR i = 0; i < mFaces.GetSize(); ++i) mFaces[i].SetOwnerSurface(mOwner);
}

void KxGeSurfaceFaces::RemoveAt(int i) {
  if (i >= 0 && i < GetCount()) mFaces.RemoveAt(i);
}

int KxGeSurfaceFaces::Save() { return SaveAs(mPath); }

int KxGeSurfaceFaces::SaveAs(const CString& path) {
  return writeFile(path, [&](CArchive& ar) {
    ar << CString(kFacesHeader) << kVersion << GetCount();
    for (INT_PTR i = 0; i < mFaces.GetSize(); ++i) mFaces[i].Serialize(ar);
  });
}

SurfaceLoad KxGeSurfaceFaces::load() {
  mFaces.RemoveAll();
  const SurfaceLoad r = readFile(
      mPath, kFacesHeader,
      [&](CArchive& ar) {
        const int n = kxnum::ReadCheckedCount(ar);
        kxnum::SizeAsStored(ar, mFaces, n);
        for (int i = 0; i < n; ++i) {
          mFaces[i].Serialize(ar);
          mFaces[i].SetOwnerSurface(mOwner);
        }
      },
      [&](KxMt::SerializeErrorType kind) {
        if (mOwner) mOwner->ShowSerializeError(KxMt::kFaces, kind);
      });
  if (r != SurfaceLoad::Loaded) mFaces.RemoveAll();
  return r;
}

int KxGeSurfaceFaces::Load() { return loadResult(load()); }

int (*KxGeSurfaceFaces::asPtr(int n, int offset) const)[3] {
  const int count = GetCount();
  if (n <= 0) n = count;  // a negative n too: an array of negative size cannot be made
  if (n <= 0) return nullptr;
  auto* out = new int[static_cast<size_t>(n)][3]();
  for (int i = 0; i < std::min(n, count); ++i)
    for (int k = 0; k < 3; ++k) out[i][k] = static_cast<int>(static_cast<unsigned>(mFaces[i][offset + k]) + 1u);
  return out;
}

int (*KxGeSurfaceFaces::GetIndexesAsPtr(int n))[3] { return asPtr(n, 0); }
int (*KxGeSurfaceFaces::GetLinksAsPtr(int n))[3] { return asPtr(n, 3); }

int KxGeSurfaceFaces::GetDataAsPtr(int (*&indices)[3], int (*&links)[3], int n) {
  if (n <= 0 && GetCount() == 0) return 0;
  indices = asPtr(n, 0);
  links = asPtr(n, 3);
  return 1;
}

// ---- surface ----

KxGeSurface::KxGeSurface() {
  mPoints.mOwner = this;
  mFaces.SetOwner(this);
}

KxGeSurface::KxGeSurface(const CString& name) : KxGeSurface() { mName = name; }

KxGeSurface::~KxGeSurface() { ClearCacheMathData(); }

void KxGeSurface::Serialize(CArchive&) {}

// The surface's directory: folder, "\", name.
CString KxGeSurface::surfaceDirectory() const { return mFolder + L"\\" + mName; }

int KxGeSurface::Init(const CString& folder) {
  if (!staysInFolder(mName)) return 0;
  mFolder = folder;
  const CString base = surfaceDirectory() + L"\\" + mName;
  mPoints.mPath = base + L".pnt";
  mFaces.mPath = base + L".tin";
  mInitialised = 1;
  return 1;
}

int KxGeSurface::Save() {
  if (!mInitialised) return 0;
  // A directory that cannot be made is reported (0) rather than passed off
  // as made: the files could not be written into it.
  const CString dir = surfaceDirectory();
  if (!CreateDirectoryW(fileSystemPath(dir).GetString(), nullptr) && !fileExists(dir)) return 0;
  return 1;
}

int KxGeSurface::Load() { return Save(); }

int KxGeSurface::Open() {
  if (!mInitialised) return 0;
  if (mOpen) return 1;
  const SurfaceLoad points = mPoints.load();
  const SurfaceLoad faces = mFaces.load();
  // A file that is there but cannot be read stays as it is: the surface is
  // not opened (0) and so never saved over it. Opening it empty would report
  // a failed load as success and, on Close, overwrite the stored surface
  // with nothing.
  auto broken = [](SurfaceLoad r) { return r == SurfaceLoad::Corrupt || r == SurfaceLoad::Rejected; };
  if (broken(points) || broken(faces)) {
    mPoints.RemoveAll();
    mFaces.RemoveAll();
    return 0;
  }
  if (points == SurfaceLoad::Missing) mPoints.Save();
  if (faces == SurfaceLoad::Missing) mFaces.Save();
  if (mPoints.GetCount() < 3) {
    mFaces.RemoveAll();
    mFaces.Save();
    mPoints.RemoveAll();
    mPoints.Save();
  } else if (mFaces.GetCount() == 0) {
    mPoints.RemoveAll();
    mPoints.Save();
  }
  mOpen = 1;
  CreateCacheMathData();
  return 1;
}

int KxGeSurface::Close() {
  if (!mInitialised) return 0;
  if (mOpen) {
    mPoints.Save();
    mPoints.RemoveAll();
    mFaces.Save();
    mFaces.RemoveAll();
  }
  mOpen = 0;
  ClearCacheMathData();
  return 1;
}

int KxGeSurface::SaveAll() {
  if (!mInitialised) return 0;
  Save();
  if (mOpen) {
    mPoints.Save();
    mFaces.Save();
  }
  mModified = 0;
  return 1;
}

void KxGeSurface::CreateCacheMathData() {
  ClearCacheMathData();
  if (mFaces.GetCount() == 0) return;
  mCachePoints = mPoints.GetPointsAsPtr(0);
  mCacheIndexes = mFaces.GetIndexesAsPtr(0);
  mCacheLinks = mFaces.GetLinksAsPtr(0);
}

void KxGeSurface::ClearCacheMathData() {
  delete[] mCachePoints;
  delete[] mCacheIndexes;
  delete[] mCacheLinks;
  mCachePoints = nullptr;
  mCacheIndexes = nullptr;
  mCacheLinks = nullptr;
}

namespace kxnum {
// The module's string table (KxNumericsStrings.cpp).
HINSTANCE NumericsResourceHandle();
}  // namespace kxnum

void KxGeSurface::ShowSerializeError(KxMt::ObjectType type, KxMt::SerializeErrorType kind) {
  KxGeSurfaceResources resources(kxnum::NumericsResourceHandle());
  CString message;
  message.LoadString(1025);
  CString object;
  object.LoadString(static_cast<UINT>(1016 + static_cast<int>(type)));
  static const UINT kFormats[] = {1026, 1027, 1023, 1024};
  if (kind >= KxMt::kFormatError && kind <= KxMt::kLoadError) {
    CString format;
    if (format.LoadString(kFormats[kind])) message.Format(format.GetString(), object.GetString());
  }
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (frame) frame->BeginModalState();
  MessageBoxW(GetActiveWindow(), message.GetString(), L"LORVANE ZIVEV", MB_ICONWARNING | MB_OK);
  if (frame) frame->EndModalState();
}
