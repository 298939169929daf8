#include <host/FileCommands.h>

#include <host/DrawingFiles.h>
#include <host/PlainDrawing.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/CmColor.h>
#include <db/Database.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/Entity.h>
#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/ProxyObject.h>
#include <gi/ExtentsDraw.h>
#include <rx/ZcRxClass.h>

#include <mfc/Utf16.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace kxp {
namespace {

namespace fs = std::filesystem;

// Whether the file starts as a native drawing does.
bool IsNativeDrawing(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char head[5] = {};
  return in.read(head, sizeof head) && std::memcmp(head, "KXDWG", 5) == 0;
}

// Whether the drawing holds an object of the system: one of a class that is
// neither the host's own nor a proxy (which stands for a class whose module
// is not here).
bool HoldsSystemObjects(const ZcDbDatabase& db) {
  for (const ZcDbObjectId& id : db.allObjectIds()) {
    const ZcRxClass* cls = id.objectClass();
    if (cls == nullptr || cls->isDerivedFrom(ZcDbProxyObject::desc()) || cls->isDerivedFrom(ZcDbProxyEntity::desc()))
      continue;
    const wchar_t* name = cls->name();
    if (name == nullptr || std::wcsncmp(name, L"AcDb", 4) != 0) return true;
  }
  return false;
}

// Reads a drawing. One that holds objects of the system is opened as a
// document, made current (entities that draw through the editor's services
// find their drawing) and locked for the command: the modules prepare it as
// they do any drawing that opens. One that holds none (another program's
// drawing) stays a bare database, the working one for the command, so the
// modules add nothing of theirs to it. The document closes at shut-down.
class OpenedDrawing {
public:
  ~OpenedDrawing() {
    if (mLocked) zcDocManager->unlockDocument(mDoc);
    if (mBare) zcdbHostApplicationServices()->setWorkingDatabase(mOldWorking);
  }
  bool open(const std::string& file, std::wstring& error) {
    const std::wstring name = Utf8ToWide(file);
    auto db = std::make_unique<ZcDbDatabase>(false);
    if (!ReadDrawingFile(*db, fs::path(file), name, error)) return false;
    // What a DXF read made of the file's records, as scenarios print it.
    if (!IsNativeDrawing(fs::path(file))) mSummary = LastDxfInSummary().line();
    if (!HoldsSystemObjects(*db)) {
      mBare = std::move(db);
      mOldWorking = zcdbHostApplicationServices()->workingDatabase();
      zcdbHostApplicationServices()->setWorkingDatabase(mBare.get());
      return true;
    }
    mDoc = CreateDocumentForDatabase(std::move(db), name.c_str());
    if (mDoc == nullptr) {
      error = L"cannot open a document for " + name;
      return false;
    }
    Zcad::ErrorStatus es = zcDocManager->setCurDocument(mDoc, ZcAp::kNone, true);
    if (es == Zcad::eOk) es = zcDocManager->lockDocument(mDoc, ZcAp::kWrite);
    if (es != Zcad::eOk) {
      error = L"cannot work on " + name + L": " + PlainStatusText(es);
      return false;
    }
    mLocked = true;
    return true;
  }
  ZcDbDatabase& db() const { return mBare ? *mBare : *mDoc->database(); }
  // The summary of a DXF read ("Read 12 entities ..."); empty for a native file.
  const std::wstring& summary() const { return mSummary; }

private:
  std::wstring mSummary;
  ZcApDocument* mDoc = nullptr;
  bool mLocked = false;
  std::unique_ptr<ZcDbDatabase> mBare;
  ZcDbDatabase* mOldWorking = nullptr;
};

// A number for people: at most four decimals, no trailing zeros, "C" locale.
std::wstring Number(double v) {
  if (!std::isfinite(v)) return L"?";
  if (std::fabs(v) < 5e-5) v = 0.0;
  // Fixed notation up to 1e15 (every whole number there is exact); beyond,
  // the shortest form that reads back as the same value ("1e+60").
  char buf[64];
  const auto r = std::fabs(v) < 1e15 ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4)
                                     : std::to_chars(buf, buf + sizeof buf, v);
  if (r.ec != std::errc()) return L"?";
  std::string s(buf, r.ptr);
  if (s.find('e') != std::string::npos) return Utf8ToWide(s);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return Utf8ToWide(s);
}

std::wstring Plural(std::size_t n, const wchar_t* one, const wchar_t* many) {
  return std::to_wstring(n) + L" " + (n == 1 ? one : many);
}

// The release a DXF version names.
std::wstring DxfRelease(const std::wstring& version) {
  static const std::map<std::wstring, std::wstring> kReleases = {
      {L"AC1009", L"R12"},  {L"AC1012", L"R13"},  {L"AC1014", L"R14"},  {L"AC1015", L"2000"},
      {L"AC1018", L"2004"}, {L"AC1021", L"2007"}, {L"AC1024", L"2010"}, {L"AC1027", L"2013"},
      {L"AC1032", L"2018"}};
  const auto it = kReleases.find(version);
  return it == kReleases.end() ? version : version + L" (" + it->second + L")";
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// What kind of file `path` is and its version, from its first bytes: the
// native header's versions, or the DXF header's $ACADVER.
std::wstring FormatOf(const fs::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return L"drawing file";
  std::string head(64 * 1024, '\0');
  head.resize(std::fread(head.data(), 1, head.size(), f));
  std::fclose(f);
  if (head.size() >= 16 && head.compare(0, 5, "KXDWG") == 0) {
    auto u = [&](std::size_t at, int bytes) {
      unsigned long v = 0;
      for (int i = bytes - 1; i >= 0; --i) v = v * 256 + static_cast<unsigned char>(head[at + i]);
      return v;
    };
    return L"native drawing file, format " + std::to_wstring(u(8, 4)) + L", drawing version " +
           std::to_wstring(u(12, 2)) + L"." + std::to_wstring(u(14, 2));
  }
  // Binary DXF: the value of $ACADVER follows the name's NUL and the group
  // code (one or two bytes).
  static constexpr std::string_view kBinaryDxf("AutoCAD Binary DXF\r\n\x1a\0", 22);
  if (head.compare(0, kBinaryDxf.size(), kBinaryDxf) == 0) {
    const std::size_t name = head.find(std::string_view("$ACADVER\0", 9));
    for (std::size_t at = name + 9; name != std::string::npos && at < name + 12 && at + 6 < head.size(); ++at)
      if (head.compare(at, 2, "AC") == 0)
        return L"binary DXF file, version " + DxfRelease(Utf8ToWide(head.substr(at, head.find('\0', at) - at)));
    return L"binary DXF file";
  }
  // DXF: pairs of lines, a group code then its value; the version is the
  // value (group 1) after the variable name $ACADVER (group 9).
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < head.size();) {
    const std::size_t end = head.find('\n', at);
    if (end == std::string::npos) break;  // a line cut by the 64 KB window
    lines.push_back(Trimmed(std::string_view(head).substr(at, end - at)));
    at = end + 1;
  }
  for (std::size_t i = 0; i + 3 < lines.size(); i += 2) {
    if (lines[i] == "9" && lines[i + 1] == "$ACADVER" && lines[i + 2] == "1") {
      return L"DXF file, version " + DxfRelease(Utf8ToWide(std::string(lines[i + 3])));
    }
    if (lines[i] == "0" && lines[i + 1] == "ENDSEC") break;
  }
  return L"DXF file";
}

std::wstring ColourText(const ZcCmColor& c) {
  if (c.isByColor()) {
    return L"colour " + std::to_wstring(c.red()) + L"," + std::to_wstring(c.green()) + L"," +
           std::to_wstring(c.blue());
  }
  return L"colour " + std::to_wstring(c.colorIndex());
}

// The name an entity's type goes by: its class, or for an object kept as a
// proxy (its module not loaded) the class it stands for.
std::wstring TypeName(const ZcDbEntity* e) {
  if (const auto* proxy = ZcDbProxyEntity::cast(e); proxy != nullptr && proxy->originalClassName() != nullptr) {
    return std::wstring(proxy->originalClassName()) + L" (proxy)";
  }
  return e->isA() != nullptr ? std::wstring(e->isA()->name()) : std::wstring(L"?");
}

std::wstring Table(const std::vector<std::pair<std::wstring, std::wstring>>& rows) {
  std::size_t width = 0;
  for (const auto& r : rows) width = std::max(width, r.first.size());
  std::wstring out;
  for (const auto& [left, right] : rows) out += L"  " + left + std::wstring(width - left.size() + 2, L' ') + right + L"\n";
  return out;
}

bool Describe(ZcDbDatabase& db, std::wstring& text, std::wstring& error) {
  ZcDbBlockTable* blocks = nullptr;
  Zcad::ErrorStatus es = db.getBlockTable(blocks, ZcDb::kForRead);
  if (es != Zcad::eOk) {
    error = L"cannot open the block table: " + PlainStatusText(es);
    return false;
  }
  ZcDbObjectId modelId;
  es = blocks->getAt(ZcDbBlockTableRecord::kModelSpace, modelId);
  std::vector<std::wstring> definitions;
  ZcDbBlockTableIterator* bit = nullptr;
  if (es == Zcad::eOk && blocks->newIterator(bit) == Zcad::eOk) {
    for (; !bit->done(); bit->step()) {
      ZcDbObjectId id;
      ZcDbBlockTableRecord* rec = nullptr;
      if (bit->getRecordId(id) != Zcad::eOk || zcdbOpenObject(rec, id, ZcDb::kForRead) != Zcad::eOk) continue;
      if (!rec->isLayout() && !rec->isAnonymous()) definitions.emplace_back(rec->getName());
      rec->close();
    }
    delete bit;
  }
  blocks->close();
  ZcDbBlockTableRecord* model = nullptr;
  if (es == Zcad::eOk) es = zcdbOpenObject(model, modelId, ZcDb::kForRead);
  if (es != Zcad::eOk) {
    error = L"cannot open model space: " + PlainStatusText(es);
    return false;
  }
  const ZcDbObjectIdArray ids = model->entityIds();
  model->close();

  std::map<std::wstring, std::size_t> types;
  std::map<ZcDbObjectId, std::size_t> perLayer;
  ZcDbExtents extents;
  for (const ZcDbObjectId& id : ids) {
    ZcDbEntity* e = nullptr;
    if (zcdbOpenObject(e, id, ZcDb::kForRead) != Zcad::eOk) {
      ++types[L"(unreadable)"];
      continue;
    }
    ++types[TypeName(e)];
    ++perLayer[e->layerId()];
    // The entity's own extents; one that refuses them (an object of a
    // project that is not the current one, say) still covers what it draws.
    ZcDbExtents box;
    if (e->getGeomExtents(box) != Zcad::eOk || box.isEmpty()) box = ExtentsDraw::of(e);
    if (!box.isEmpty()) extents.addExt(box);
    e->close();
  }

  std::vector<std::pair<std::wstring, std::wstring>> rows;
  for (const auto& [type, n] : types) rows.emplace_back(type, std::to_wstring(n));
  text += L"Model space: " + Plural(ids.length(), L"entity", L"entities") + L"\n" + Table(rows);

  text += L"Block definitions: " + std::to_wstring(definitions.size());
  for (std::size_t i = 0; i < definitions.size(); ++i) text += (i == 0 ? L" (" : L", ") + definitions[i];
  text += definitions.empty() ? L"\n" : L")\n";

  ZcDbLayerTable* layers = nullptr;
  es = db.getLayerTable(layers, ZcDb::kForRead);
  if (es != Zcad::eOk) {
    error = L"cannot open the layer table: " + PlainStatusText(es);
    return false;
  }
  rows.clear();
  ZcDbLayerTableIterator* lit = nullptr;
  if (layers->newIterator(lit) == Zcad::eOk) {
    for (; !lit->done(); lit->step()) {
      ZcDbObjectId id;
      ZcDbLayerTableRecord* rec = nullptr;
      if (lit->getRecordId(id) != Zcad::eOk || zcdbOpenObject(rec, id, ZcDb::kForRead) != Zcad::eOk) continue;
      std::wstring state = ColourText(rec->color());
      if (rec->isOff()) state += L", off";
      if (rec->isFrozen()) state += L", frozen";
      if (rec->isLocked()) state += L", locked";
      const auto used = perLayer.find(id);
      state += L", " + Plural(used == perLayer.end() ? 0 : used->second, L"entity", L"entities");
      rows.emplace_back(rec->getName(), state);
      rec->close();
    }
    delete lit;
  }
  layers->close();
  text += L"Layers: " + std::to_wstring(rows.size()) + L"\n" + Table(rows);

  if (extents.isEmpty()) {
    text += L"Extents: none (nothing in model space has extents)\n";
  } else {
    const ZcGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
    text += L"Extents: x " + Number(lo.x) + L" to " + Number(hi.x) + L", y " + Number(lo.y) + L" to " +
            Number(hi.y) + L", z " + Number(lo.z) + L" to " + Number(hi.z) + L"\n";
  }
  return true;
}

}  // namespace

bool ConvertDrawing(const std::string& in, const std::string& out, std::wstring& message, std::wstring& error,
                    bool plain) {
  const DrawingFileKind kind = DrawingFileKindOf(fs::path(out));
  const std::wstring outName = Utf8ToWide(out);
  if (kind == DrawingFileKind::kUnknown) {
    error = L"cannot write " + outName + L": the name must end in .kxd, .dxf, .svg or .png";
    return false;
  }
  if (plain && kind != DrawingFileKind::kDxf) {
    error = L"cannot write " + outName + L": a plain drawing is written as DXF (.dxf)";
    return false;
  }
  // Written over its own input, a drawing would be lost to a failed or
  // different conversion: only a native drawing saved in place is let
  // through. The same file under another name (a link) counts too.
  std::error_code ec;
  if (fs::equivalent(fs::path(in), fs::path(out), ec) &&
      !(kind == DrawingFileKind::kNative && IsNativeDrawing(fs::path(in)))) {
    error = L"cannot convert " + Utf8ToWide(in) + L" to " + outName + L": it is the same file";
    return false;
  }
  OpenedDrawing drawing;
  if (!drawing.open(in, error)) return false;
  int converted = 0;
  if (plain && !MakePlainDrawing(drawing.db(), drawing.db(), converted, error)) {
    error = L"cannot write " + outName + L": " + error;
    return false;
  }
  int drawn = 0;
  if (!WriteDrawingFile(drawing.db(), fs::path(out), outName, kind, error, RenderOptions(), &drawn)) return false;
  if (kind == DrawingFileKind::kSvg || kind == DrawingFileKind::kPng) {
    message = L"Rendered " + Plural(static_cast<std::size_t>(drawn), L"entity", L"entities") + L" of " +
              Utf8ToWide(in) + L" to " + outName + L".";
  } else {
    message = L"Converted " + Utf8ToWide(in) + L" to " + outName +
              (plain ? L" (" + Plural(static_cast<std::size_t>(converted), L"object", L"objects") + L" as plain entities)"
                     : std::wstring()) +
              L".";
  }
  if (!drawing.summary().empty()) message = drawing.summary() + L"\n" + message;
  return true;
}

bool DescribeDrawing(const std::string& file, std::wstring& text, std::wstring& error) {
  OpenedDrawing drawing;
  if (!drawing.open(file, error)) return false;
  text = Utf8ToWide(file) + L": " + FormatOf(fs::path(file)) + L"\n";
  if (!drawing.summary().empty()) text += drawing.summary() + L"\n";
  return Describe(drawing.db(), text, error);
}

}  // namespace kxp
