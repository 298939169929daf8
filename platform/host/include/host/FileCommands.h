// kxhost's one-file commands, run between start-up (the modules loaded, so
// that their objects read as themselves) and shut-down:
//   convert IN OUT   reads IN (.kxd native, .dxf DXF, other names by their
//                    first bytes) and writes OUT: .kxd native, .dxf DXF,
//                    .svg or .png a picture of model space; with
//                    --plain, DXF whose objects of the system are plain
//                    entities
//   info FILE        what a drawing holds: its format and version, the
//                    entities of model space per type, the block
//                    definitions, the layers and the extents
// Paths are the user's, taken as given (absolute, or relative to the working
// folder); names in messages are as the user typed them.
#pragma once

#include <string>

namespace kxp {

// Reads `in` and writes `out`; `message` says what was written (one line).
// `plain` (DXF only): the system's objects as the plain entities of their
// drawing (host/PlainDrawing.h).
bool ConvertDrawing(const std::string& in, const std::string& out, std::wstring& message, std::wstring& error,
                    bool plain = false);

// Reads `file` and describes it in `text` (lines ending in '\n').
bool DescribeDrawing(const std::string& file, std::wstring& text, std::wstring& error);

}  // namespace kxp
