// Reading and writing drawing files for the host (the scenario verbs and the
// one-file commands): the kind of file from its name, messages in plain
// words on one line, and a progress line while the work runs
// (host/Progress.h). Writes are atomic: a failed or interrupted write leaves
// an earlier file as it was.
#pragma once

#include <gi/Renderer.h>
#include <rx/ErrorStatus.h>

#include <filesystem>
#include <string>

class ZcDbDatabase;

namespace kxp {

enum class DrawingFileKind { kUnknown, kNative, kDxf, kSvg, kPng };

// The kind a file name stands for, by its extension in any letter case:
// .kxd a native drawing, .dxf DXF, .svg and .png pictures.
DrawingFileKind DrawingFileKindOf(const std::filesystem::path& path);

// A status in plain words, for the end of "cannot read x: ..." (e.g. "not a
// drawing file (bad header)"); `writing` words the file statuses of a
// write. Statuses without words of their own give "unexpected failure
// (status N)".
std::wstring PlainStatusText(Zcad::ErrorStatus es, bool writing = false);

// Why the system would refuse `path` for its length, in words: "the path is
// too long (N bytes; the system takes at most M)" for the whole, or "the
// path is too long (a name in it has N bytes; the system takes at most M)";
// empty when its length is fine.
std::wstring PathLengthProblem(const std::filesystem::path& path);

// A library's message made one line: blanks and line breaks around it
// dropped, inner line breaks joined with "; ", an "Error: " in front dropped.
std::wstring OneLine(const std::wstring& text);

// Reads a drawing into db, replacing what it held: as `kind` when that is
// kNative or kDxf, else by the name (.dxf DXF, .kxd native) and, for other
// names, by the file's first bytes. `name` is the file as the user named it.
// On failure db is as it was and `error` is one line: "NAME is a directory",
// "cannot read NAME: why" (also for a path too long for the system) (for DXF with the reader's line and what it found;
// for a native drawing in which the reader found damage, "the file is damaged (what and where)", see
// LastDrawingReadMessage).
// db is the working drawing while it is read, as when the host opens a
// drawing (the one working before is again afterwards): an object that takes
// a default from the working drawing (a style's text style, say) and whose
// record does not file it takes its own drawing's, not a reference into
// another drawing, which that drawing's closing would leave dangling.
bool ReadDrawingFile(ZcDbDatabase& db, const std::filesystem::path& path, const std::wstring& name,
                     std::wstring& error, DrawingFileKind kind = DrawingFileKind::kUnknown);

// Writes db as `kind`: a native drawing, DXF, or a picture of model space
// drawn with `options` (`drawn` receives the number of entities drawn). The
// folder must exist. On failure `error` is one line, "NAME is a directory" or
// "cannot write NAME: why" (a path too long for the system is told as that,
// not as a missing folder).
bool WriteDrawingFile(ZcDbDatabase& db, const std::filesystem::path& path, const std::wstring& name,
                      DrawingFileKind kind, std::wstring& error, const RenderOptions& options = RenderOptions(),
                      int* drawn = nullptr);

}  // namespace kxp
