/*
 * Reads a drawing file into a database and writes a database out as a native drawing, DXF, SVG or
 * PNG, turning each refusal or failure into one sentence for the user. Both directions first check
 * the name's bytes, the path's length and that the target is not a folder, and only then hand the
 * path, as wide text, to the drawing libraries. A status that comes back from them is put into
 * words by a single table, and the readers' own messages are flattened to one line and joined to
 * it. Callers get a bool and, when it is false, the text in error; the path is what gets opened,
 * while the separate name is only what messages show.
 */
#include <host/DrawingFiles.h>
#include "HostText.h"

#include <host/Progress.h>

#include <db/DwgFile.h>
#include <db/HostApplicationServices.h>
#include <db/DxfFile.h>

#include <mfc/Utf16.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace kxp {
namespace {

namespace fs = std::filesystem;

// The first bytes of a native drawing file (db/DwgFile.h).
constexpr char kNativeMagic[8] = {'K', 'X', 'D', 'W', 'G', 0x1A, 0x0D, 0x0A};

// Compares the first eight bytes with the magic. A file that cannot be opened, or is shorter than
// eight bytes, counts as not native, so the caller goes on to try it as DXF and that reader
// reports the trouble.
bool StartsLikeNativeDrawing(const fs::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char head[sizeof kNativeMagic] = {};
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return n == sizeof head && std::memcmp(head, kNativeMagic, sizeof head) == 0;
}

// Names the drawing libraries would take differently from what the user
// named: they read '\' as a folder separator, and text that is not UTF-8
// does not come back to the same bytes.
bool UsableName(const fs::path& path, const std::wstring& name, std::wstring& error) {
  // On false the error is already complete, so callers return it as it stands. The test is on the
  // path's raw bytes, before any widening could change them.
  const std::string& bytes = path.native();
  if (!IsValidUtf8(bytes)) {
    error = L"the file name " + name + L" is not valid UTF-8";
    return false;
  }
  if (bytes.find('\\') != std::string::npos) {
    error = L"the file name " + name + L" contains a backslash, which is not supported";
    return false;
  }
  return true;
}

}  // namespace

// Judges by the extension alone and never opens the file. ASCII letters are folded first, so
// "plan.DXF" gives kDxf; a name with no extension, or with another one, gives kUnknown.
DrawingFileKind DrawingFileKindOf(const fs::path& path) {
  const std::wstring ext = LowerAscii(Utf8ToWide(path.extension().string()));
  if (ext == L".kxd") return DrawingFileKind::kNative;
  if (ext == L".dxf") return DrawingFileKind::kDxf;
  if (ext == L".svg") return DrawingFileKind::kSvg;
  if (ext == L".png") return DrawingFileKind::kPng;
  return DrawingFileKind::kUnknown;
}

// The writing flag changes the wording of only two groups: a missing file becomes a missing
// folder, and a file system failure becomes a refused write. Every other status reads the same in
// both directions.
std::wstring PlainStatusText(Zcad::ErrorStatus es, bool writing) {
  switch (es) {
    case Zcad::eOk: return L"no failure";
    // Files.
    case Zcad::eFileNotFound: return writing ? L"the folder does not exist" : L"no such file";
    case Zcad::eFileAccessErr: return L"permission denied";
    case Zcad::eFileSharingViolation: return L"the file is in use";
    case Zcad::eFileTooManyOpen: return L"too many files are open";
    case Zcad::eFileTooLarge: return L"the file is too large";
    case Zcad::eOutOfDisk: return L"the disk is full";
    case Zcad::eCannotOpenFile: return L"the path is a loop of symbolic links";
    case Zcad::eFileSystemErr:
    case Zcad::eFileInternalErr: return writing ? L"the file system refused the write" : L"the file system failed";
    // Native drawings.
    case Zcad::eBadDwgHeader: return L"not a drawing file (bad header)";
    case Zcad::eInvalidDwgVersion: return L"made by a newer version of the program";
    case Zcad::eDwgCRCDoesNotMatch: return L"the file is damaged (its checksum does not match)";
    case Zcad::eEndOfFile: return L"the file is cut short";
    case Zcad::eDwgNeedsRecovery:
    case Zcad::eDwgNotRecoverable: return L"the file is damaged (its structure is inconsistent)";
    case Zcad::eDwgObjectImproperlyRead: return L"the file is damaged (an object's record is wrong)";
    case Zcad::eFilerError: return L"the file is damaged (an object could not be read)";
    case Zcad::eMakeMeProxy: return L"an object was made by a newer version of its module";
    // DXF.
    case Zcad::eBadDxfSequence: return L"not a valid DXF file";
    // (Also what a record whose values do not fit together gives: the
    // reader's message says which.)
    case Zcad::eInvalidDxfCode: return L"not a valid DXF file";
    case Zcad::eDxfPartiallyRead: return L"the DXF file is incomplete";
    case Zcad::eDxfReadAborted: return L"reading the DXF file was stopped";
    // Drawings and their records.
    case Zcad::eOutOfMemory: return L"out of memory";
    case Zcad::eInvalidInput: return L"invalid input";
    case Zcad::eNotApplicable: return L"it does not apply here";
    case Zcad::eNotImplementedYet: return L"not supported";
    case Zcad::eKeyNotFound: return L"not found";
    case Zcad::eDuplicateRecordName: return L"the name is taken";
    case Zcad::eInvalidSymbolTableName:
    case Zcad::eBadLayerName: return L"the name is not valid";
    case Zcad::eLockViolation: return L"the drawing is locked";
    case Zcad::eWasOpenForRead: return L"it is open for reading elsewhere";
    case Zcad::eWasOpenForWrite: return L"it is open for writing elsewhere";
    case Zcad::eWasErased: return L"it was erased";
    case Zcad::eNoDatabase: return L"it is not in a drawing";
    case Zcad::eWrongObjectType: return L"it is not of the right kind";
    case Zcad::eInvalidExtents: return L"it has no extents";
    case Zcad::eNullObjectPointer:
    case Zcad::eNullEntityPointer:
    case Zcad::eNullObjectId: return L"there is nothing to work on";
    // What the readers of objects' data give (the reader's message, where
    // there is one, names the record).
    case Zcad::eInvalidResBuf: return L"a list of values holds an item of an unknown type";
    case Zcad::eOutOfRange:
    case Zcad::eInvalidIndex:
    case Zcad::eNegativeValueNotAllowed: return L"a value is out of its range";
    case Zcad::eNotThatKindOfClass:
    case Zcad::eWrongSubentityType: return L"an object of another kind is named";
    case Zcad::eEndOfObject: return L"the data of an object end too soon";
    case Zcad::eHandleExists:
    case Zcad::eHandleInUse: return L"a handle is used twice";
    case Zcad::eUnknownHandle: return L"a handle names no object";
    case Zcad::eInvalidKey: return L"a key is not valid";
    case Zcad::eDuplicateKey: return L"a key is used twice";
    default: break;
  }
  // A status without a case of its own still shows its number, so a report from a user can be
  // traced back to the enumerator.
  return L"unexpected failure (status " + std::to_wstring(static_cast<int>(es)) + L")";
}

// Gives an empty string when the length is fine, which callers test with empty(). Sizes are in
// bytes, not characters, so a name in accented letters reaches the limit sooner than its letter
// count suggests.
std::wstring PathLengthProblem(const fs::path& path) {
  // What the system checks of a path it is given: each name within
  // NAME_MAX bytes, the whole shorter than PATH_MAX (its end included).
  const std::size_t bytes = path.native().size();
  // The closing null counts towards PATH_MAX, hence >= here and PATH_MAX - 1 in the message: were
  // the limit 4096, a path of 4095 bytes would pass and one of 4096 would not.
  if (bytes >= PATH_MAX) {
    return L"the path is too long (" + std::to_wstring(bytes) + L" bytes; the system takes at most " +
           std::to_wstring(PATH_MAX - 1) + L")";
  }
  for (const fs::path& part : path) {
    if (part.native().size() > NAME_MAX) {
      return L"the path is too long (a name in it has " + std::to_wstring(part.native().size()) +
             L" bytes; the system takes at most " + std::to_wstring(NAME_MAX) + L")";
    }
  }
  return {};
}

// Makes a reader's message fit inside a sentence. For example "Error: bad code\r\n   at 12\n"
// loses its last line break, becomes "Error: bad code; at 12" and ends as "bad code; at 12". Text
// of nothing but blanks gives an empty string, which callers take as no message.
std::wstring OneLine(const std::wstring& text) {
  auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
  std::size_t first = 0, last = text.size();
  while (first < last && blank(text[first])) ++first;
  while (last > first && blank(text[last - 1])) --last;
  std::wstring out;
  for (std::size_t i = first; i < last; ++i) {
    const wchar_t c = text[i];
    // A line break swallows all blanks and further breaks after it, so "\r\n" or a run of empty
    // lines gives one "; " and not several. The ends were trimmed before, so the result never
    // starts or ends with a separator made here.
    if (c == L'\r' || c == L'\n') {
      while (i + 1 < last && blank(text[i + 1])) ++i;
      out += L"; ";
    } else if (c < 0x20 && c != L'\t') {
      continue;  // other control characters would break the line on a terminal
    } else {
      out += c;
    }
  }
  // The prefix is looked for after the trimming, so leading blanks cannot hide it; only one at the
  // very start is removed.
  const std::wstring prefix = L"Error: ";
  if (out.compare(0, prefix.size(), prefix) == 0) out.erase(0, prefix.size());
  return out;
}

// An explicit kNative or kDxf is obeyed whatever the file is called; with any other kind the
// file's name, and then its first bytes, decide.
bool ReadDrawingFile(ZcDbDatabase& db, const fs::path& path, const std::wstring& name, std::wstring& error,
                     DrawingFileKind kind) {
  if (!UsableName(path, name, error)) return false;
  if (const std::wstring tooLong = PathLengthProblem(path); !tooLong.empty()) {
    error = L"cannot read " + name + L": " + tooLong;
    return false;
  }
  // The error_code form does not throw. A path that does not exist simply gives false here, and
  // the reader below reports it with its own status.
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    error = name + L" is a directory";
    return false;
  }
  if (kind != DrawingFileKind::kNative && kind != DrawingFileKind::kDxf) {
    kind = DrawingFileKindOf(path);
    if (kind == DrawingFileKind::kSvg || kind == DrawingFileKind::kPng) {
      error = L"cannot read " + name + L": a picture, not a drawing (drawings are .kxd or .dxf files)";
      return false;
    }
    // An unknown extension is settled by the content: the native magic selects the native reader,
    // and everything else is tried as DXF, whose reader then says what is wrong with it.
    if (kind == DrawingFileKind::kUnknown) {
      kind = StartsLikeNativeDrawing(path) ? DrawingFileKind::kNative : DrawingFileKind::kDxf;
    }
  }
  const bool dxf = kind == DrawingFileKind::kDxf;
  const std::wstring wide = Utf8ToWide(path.native());
  Zcad::ErrorStatus es = Zcad::eOk;
  {
    const ProgressLine progress(L"reading " + name);
    ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
    // The database being read is the working one for the length of the call. The former one is put
    // back before the status is looked at, so success and failure both leave the host as it was.
    ZcDbDatabase* const working = services->workingDatabase();
    services->setWorkingDatabase(&db);
    es = dxf ? DxfIn(db, wide.c_str()) : ReadDrawing(db, wide.c_str());
    services->setWorkingDatabase(working);
  }
  if (es == Zcad::eOk) return true;
  error = L"cannot read " + name + L": " + PlainStatusText(es);
  // A native message replaces the status text, while a DXF message is added after it in brackets.
  // Without a message the plain status text stands in both cases.
  if (!dxf) {
    // The native reader names the damage it found and where.
    const wchar_t* raw = LastDrawingReadMessage();
    const std::wstring what = OneLine(raw != nullptr ? raw : L"");
    if (!what.empty()) error = L"cannot read " + name + L": the file is damaged (" + what + L")";
  }
  if (dxf) {
    const wchar_t* raw = LastDxfInMessage();
    const std::wstring where = OneLine(raw != nullptr ? raw : L"");
    if (!where.empty()) error += L" (" + where + L")";
  }
  return false;
}

// The folder must exist already, since nothing here creates it. The options matter only for SVG
// and PNG, and drawn is set only when a picture was written; otherwise the caller's value stays as
// it was.
bool WriteDrawingFile(ZcDbDatabase& db, const fs::path& path, const std::wstring& name, DrawingFileKind kind,
                      std::wstring& error, const RenderOptions& options, int* drawn) {
  if (!UsableName(path, name, error)) return false;
  // A path the system refuses for its length was once told as a missing
  // folder (the folder's check fails for the same reason).
  if (const std::wstring tooLong = PathLengthProblem(path); !tooLong.empty()) {
    error = L"cannot write " + name + L": " + tooLong;
    return false;
  }
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    error = name + L" is a directory";
    return false;
  }
  const fs::path folder = path.parent_path();
  // An empty folder means a bare file name, which lands in the current directory and needs no
  // check.
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    // (A file system may take shorter names than the system's limit.)
    error = L"cannot write " + name + L": " +
            (ec == std::errc::filename_too_long ? std::wstring(L"the path is too long")
                                                : PlainStatusText(Zcad::eFileNotFound, true));
    return false;
  }
  const std::wstring wide = Utf8ToWide(path.native());
  Zcad::ErrorStatus es = Zcad::eOk;
  // Each case keeps its progress line in a scope of its own, so the line is gone before the result
  // is reported.
  switch (kind) {
    case DrawingFileKind::kNative: {
      const ProgressLine progress(L"saving " + name);
      es = SaveDrawing(db, wide.c_str());
      break;
    }
    case DrawingFileKind::kDxf: {
      const ProgressLine progress(L"exporting " + name);
      es = DxfOut(db, wide.c_str());
      break;
    }
    case DrawingFileKind::kSvg:
    case DrawingFileKind::kPng: {
      const ProgressLine progress(L"rendering " + name);
      Renderer renderer(options);
      // Model space must be drawn into the renderer before either picture writer is called. A
      // failure here returns with its own message and before any file is written.
      es = renderer.addModelSpace(&db);
      if (es != Zcad::eOk) {
        error = L"cannot draw model space: " + PlainStatusText(es);
        return false;
      }
      es = kind == DrawingFileKind::kSvg ? renderer.writeSvg(wide.c_str()) : renderer.writePng(wide.c_str());
      if (es == Zcad::eOk && drawn != nullptr) *drawn = renderer.stats().entities;
      break;
    }
    case DrawingFileKind::kUnknown:
      error = L"cannot write " + name + L": the name must end in .kxd, .dxf, .svg or .png";
      return false;
  }
  if (es == Zcad::eOk) return true;
  error = L"cannot write " + name + L": " + PlainStatusText(es, true);
  return false;
}

}  // namespace kxp
