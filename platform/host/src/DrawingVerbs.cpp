/*
 * Implements the scenario verbs that make, read, write, draw and check drawings. The runner hands
 * each verb its step's arguments; a verb parses them first, then locks the current document
 * through DrawingAccess, works on its database and reports success with a message or failure
 * through error. The scenario context remembers the one document the scenario made and the name of
 * the open block, and that name decides where new entities go. Verbs that change drawings are
 * refused while a block is open. Reading and writing go through ReadDrawingFile and
 * WriteDrawingFile, so messages about files are worded in one place.
 */
#include <host/DrawingVerbs.h>

#include <host/DrawingFiles.h>
#include <host/InputVerb.h>
#include <host/ScenarioRunner.h>

#include "VerbSupport.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/CmColor.h>
#include <db/Database.h>
#include <db/Date.h>
#include <db/Entity.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/Point.h>
#include <dbent/Polyline.h>
#include <gi/Renderer.h>
#include <rx/ErrorStatus.h>
#include <rx/ModuleLoader.h>
#include <rx/ZcRxClass.h>

#include <mfc/Utf16.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace kxp {
namespace verbs {

std::wstring StatusText(Zcad::ErrorStatus es) { return PlainStatusText(es); }

// A finite number in the "C" locale form, nothing else around it.
bool ParseNumber(const std::wstring& text, double& value) {
  // Text of more than 64 characters is refused before any conversion, as is an empty one, so the
  // look at the first character below has something to read.
  if (text.empty() || text.size() > 64) return false;
  std::string narrow;
  for (wchar_t c : text) {
    if (c > 0x7F) return false;
    narrow.push_back(static_cast<char>(c));
  }
  const char* first = narrow.data();
  const char* last = first + narrow.size();
  // A lone "+" leaves nothing to convert, and from_chars then reports an error, so it is refused.
  if (*first == '+') ++first;  // from_chars does not take a leading plus
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  // Reaching last is what refuses "12abc", where from_chars stops happily after 12. It also
  // accepts "inf" and "nan", hence the isfinite test. On false, value may already have been
  // overwritten, so callers must not use it.
  return ec == std::errc() && end == last && std::isfinite(value) && std::fabs(value) <= kMaxCoordinate;
}

// "a,b" or "a,b,c": 2 to maxParts numbers separated by commas.
bool ParseTuple(const std::wstring& text, std::size_t minParts, std::size_t maxParts, std::vector<double>& out) {
  // Cuts at each comma and parses the pieces in turn. An empty piece is no number, so "1,,2" and
  // "1," both fail. On false, out may hold the numbers read so far.
  out.clear();
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(L',', start);
    double v = 0;
    if (!ParseNumber(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start), v)) {
      return false;
    }
    out.push_back(v);
    // Stops at the first number too many instead of reading a long list to its end.
    if (out.size() > maxParts) return false;
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  return out.size() >= minParts;
}

// A missing z is 0, so "3,4" gives the point (3, 4, 0). The point is left alone when the text is
// refused.
bool ParsePoint(const std::wstring& text, ZcGePoint3d& point, std::wstring& error) {
  std::vector<double> v;
  if (!ParseTuple(text, 2, 3, v)) {
    error = L"\"" + text + L"\" is not a point (x,y or x,y,z)";
    return false;
  }
  point.set(v[0], v[1], v.size() > 2 ? v[2] : 0.0);
  return true;
}

bool ParseValue(const std::wstring& text, const wchar_t* what, double& value, std::wstring& error) {
  if (!ParseNumber(text, value)) {
    error = L"\"" + text + L"\" is not a number (" + what + L")";
    return false;
  }
  return true;
}

// Both bounds are inclusive. A leading plus, blanks and trailing text are refused, and a number
// too big for long long fails through ec instead of wrapping round. The argument named what only
// labels the message.
bool ParseInt(const std::wstring& text, const wchar_t* what, long long lo, long long hi, long long& value,
              std::wstring& error) {
  std::string narrow;
  for (wchar_t c : text) {
    // Stopping here leaves narrow shorter than text, and the size comparison below turns that into
    // a refusal, even when the part before the odd character was a good number.
    if (c > 0x7F) break;
    narrow.push_back(static_cast<char>(c));
  }
  const char* first = narrow.data();
  const char* last = first + narrow.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  if (narrow.size() != text.size() || text.empty() || ec != std::errc() || end != last || value < lo ||
      value > hi) {
    error = L"\"" + text + L"\" is not a whole number from " + std::to_wstring(lo) + L" to " + std::to_wstring(hi) +
            L" (" + what + L")";
    return false;
  }
  return true;
}

// Unlocks only what open() locked, so an object whose open() failed, or was never called, can be
// destroyed freely.
DrawingAccess::~DrawingAccess() {
  if (mLocked) zcDocManager->unlockDocument(mDoc);
}

// Must succeed before db() is used. The lock lasts as long as the object, so a verb keeps its
// DrawingAccess as a local variable until its work on the drawing is over.
bool DrawingAccess::open(std::wstring& error) {
  mDoc = zcDocManager->curDocument();
  if (mDoc == nullptr || mDoc->database() == nullptr) {
    error = L"no current drawing (use new or open first)";
    return false;
  }
  // The lock is a write lock for every user of this class, also for verbs that only count or draw.
  const Zcad::ErrorStatus es = zcDocManager->lockDocument(mDoc, ZcAp::kWrite);
  if (es != Zcad::eOk) {
    error = L"cannot lock the current drawing: " + StatusText(es);
    return false;
  }
  mLocked = true;
  return true;
}

// Has no null check of its own: it relies on open() having found a document with a database.
ZcDbDatabase* DrawingAccess::db() const { return mDoc->database(); }

// Finds the block that new entities go into: the one the scenario has open, or model space when
// the name is empty. The block is looked up afresh by name each time, so one that is not in the
// current drawing is reported and not drawn into.
bool TargetSpace(const ScenarioContext& context, ZcDbDatabase* db, ZcDbObjectId& spaceId, std::wstring& error) {
  const std::wstring& block = context.openBlock();
  ZcDbBlockTable* table = nullptr;
  Zcad::ErrorStatus es = db->getBlockTable(table, ZcDb::kForRead);
  if (es != Zcad::eOk) {
    error = L"cannot open the block table: " + StatusText(es);
    return false;
  }
  es = table->getAt(block.empty() ? ZcDbBlockTableRecord::kModelSpace : block.c_str(), spaceId);
  // Closed before the status is examined, so that both outcomes leave the block table closed.
  table->close();
  if (es != Zcad::eOk) {
    error = block.empty() ? L"cannot find model space: " + StatusText(es)
                          : L"the open block \"" + block + L"\" is not in the current drawing";
    return false;
  }
  return true;
}

// Takes ownership of raw at once: on every failure path the entity is deleted here, and callers
// may pass the result of new directly. The id, when asked for, is set only on success.
bool AppendEntity(const ScenarioContext& context, ZcDbEntity* raw, const wchar_t* what, std::wstring& error,
                  ZcDbObjectId* id) {
  std::unique_ptr<ZcDbEntity> entity(raw);
  DrawingAccess access;
  if (!access.open(error)) return false;
  ZcDbDatabase* db = access.db();
  ZcDbObjectId spaceId;
  if (!TargetSpace(context, db, spaceId, error)) return false;
  // The defaults are taken from the database while the entity is still outside it, so it is
  // complete when appended.
  entity->setDatabaseDefaults(db);
  ZcDbBlockTableRecord* space = nullptr;
  Zcad::ErrorStatus es = zcdbOpenObject(space, spaceId, ZcDb::kForWrite);
  if (es != Zcad::eOk) {
    error = L"cannot open the block to draw in: " + StatusText(es);
    return false;
  }
  ZcDbObjectId added;
  es = space->appendZcDbEntity(added, entity.get());
  // The block is closed whether or not the append worked, and the status is kept for the test that
  // follows.
  space->close();
  if (es != Zcad::eOk) {
    error = std::wstring(L"cannot add the ") + what + L": " + StatusText(es);
    return false;
  }
  entity.release()->close();  // the database owns it now
  if (id != nullptr) *id = added;
  return true;
}

}  // namespace verbs

namespace {

using namespace verbs;
namespace fs = std::filesystem;

// Limits in pixels, applied to the width and to the height separately; both ends are allowed.
constexpr int kMaxRenderSize = 8192;
constexpr int kMinRenderSize = 16;

std::wstring PathText(const fs::path& path) { return Utf8ToWide(path.string()); }

// The entities of model space; with a class name, only those whose runtime
// class has that name.
int CountModelSpace(ZcDbDatabase* db, std::wstring& error, const std::wstring& className = {}) {
  // Gives -1 with error set when model space cannot be walked, which keeps a failure apart from a
  // true count of 0.
  ZcDbBlockTable* table = nullptr;
  Zcad::ErrorStatus es = db->getBlockTable(table, ZcDb::kForRead);
  if (es != Zcad::eOk) {
    error = L"cannot open the block table: " + StatusText(es);
    return -1;
  }
  ZcDbBlockTableRecord* space = nullptr;
  es = table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForRead);
  // The table is needed only to reach the block record, so it is closed before the record is used
  // and before the error test.
  table->close();
  if (es != Zcad::eOk) {
    error = L"cannot open model space: " + StatusText(es);
    return -1;
  }
  ZcDbBlockTableRecordIterator* it = nullptr;
  es = space->newIterator(it);
  if (es != Zcad::eOk) {
    space->close();
    error = L"cannot walk model space: " + StatusText(es);
    return -1;
  }
  int n = 0;
  for (; !it->done(); it->step()) {
    if (className.empty()) {
      ++n;
      continue;
    }
    ZcDbEntity* entity = nullptr;
    if (it->getEntity(entity, ZcDb::kForRead) != Zcad::eOk) continue;  // counted as no match
    // Compares the object's own class name, letter for letter. An entity of a derived class does
    // not count under the name of its base.
    if (entity->isA() != nullptr && className == entity->isA()->name()) ++n;
    entity->close();
  }
  // The iterator belongs to this function and is deleted before the block it walks is closed.
  delete it;
  space->close();
  return n;
}

// Closes the document the scenario made last, which no verb can return to,
// so that a long scenario keeps one drawing in memory. The manager refuses
// a document that is no longer open or that a command still holds; such a
// one is left to the host's shut-down.
void CloseScenarioDrawing(ScenarioContext& context) {
  ZcApDocument* doc = context.drawing();
  // The context forgets the document before the manager is asked to close it, so a refusal never
  // leaves the scenario holding it as its own.
  context.setDrawing(nullptr);
  if (doc != nullptr) zcDocManager->closeDocument(doc);
}

// Makes a document over db and makes it current, in place of the one the
// scenario made before.
bool OpenDocument(ScenarioContext& context, std::unique_ptr<ZcDbDatabase> db, const std::wstring& fileName,
                  std::wstring& error) {
  // The earlier drawing goes first, even if a later step here fails; after a failure the scenario
  // does not get it back.
  CloseScenarioDrawing(context);
  // Ownership of the database passes to this call. An empty name is sent as null, the form used
  // for a drawing that has no file yet.
  ZcApDocument* doc = CreateDocumentForDatabase(std::move(db), fileName.empty() ? nullptr : fileName.c_str());
  if (doc == nullptr) {
    error = L"cannot open a document for the drawing";
    return false;
  }
  // Recorded before it is made current, so that if setCurDocument fails the next new, open or
  // dxfin still closes this document.
  context.setDrawing(doc);
  const Zcad::ErrorStatus es = zcDocManager->setCurDocument(doc, ZcAp::kNone, true);
  if (es != Zcad::eOk) {
    error = L"cannot make the drawing current: " + StatusText(es);
    return false;
  }
  return true;
}

// A block definition must be closed before the scenario changes drawings.
bool NoOpenBlock(const ScenarioContext& context, std::wstring& error) {
  if (context.openBlock().empty()) return true;
  error = L"block \"" + context.openBlock() + L"\" is still open (use endblock first)";
  return false;
}

// The drawing's name in the message is read from the manager once the document is current, because
// no name was given to it here.
bool NewDrawing(ScenarioContext& context, const ScenarioStep&, std::wstring& error) {
  if (!NoOpenBlock(context, error)) return false;
  if (!OpenDocument(context, std::make_unique<ZcDbDatabase>(true), L"", error)) return false;
  HostMessage(L"New drawing " + std::wstring(zcDocManager->curDocument()->fileName()) + L".");
  return true;
}

// open and dxfin: read a file into a database of its own, then open a
// document over it; a failed read opens nothing.
bool ReadInto(ScenarioContext& context, const ScenarioStep& step, bool dxf, std::wstring& error) {
  if (!NoOpenBlock(context, error)) return false;
  fs::path path;
  if (!context.inputPath(step.args[0], path, error)) return false;
  // Read into a separate database, which is thrown away on failure. The scenario's current drawing
  // is replaced only after the whole file has been read.
  auto db = std::make_unique<ZcDbDatabase>(false);
  // The verb fixes the format, so the extension is not consulted: dxfin on "a.kxd" reads it as
  // DXF.
  if (!ReadDrawingFile(*db, path, step.args[0], error, dxf ? DrawingFileKind::kDxf : DrawingFileKind::kNative)) {
    return false;
  }
  // The document gets the resolved path, while messages keep the name as the scenario wrote it.
  if (!OpenDocument(context, std::move(db), PathText(path), error)) return false;
  HostMessage(L"Opened " + step.args[0] + L".");
  if (dxf) HostMessage(LastDxfInSummary().line());
  return true;
}

bool Open(ScenarioContext& context, const ScenarioStep& step, std::wstring& error) {
  return ReadInto(context, step, false, error);
}

bool DxfInVerb(ScenarioContext& context, const ScenarioStep& step, std::wstring& error) {
  return ReadInto(context, step, true, error);
}

// save and dxfout: the writers replace the target atomically.
bool WriteOut(ScenarioContext& context, const ScenarioStep& step, bool dxf, std::wstring& error) {
  fs::path path;
  if (!context.outputPath(step.args[0], path, error)) return false;
  DrawingAccess access;
  if (!access.open(error)) return false;
  std::error_code ec;
  // The result is not tested here: if the folder could not be made, WriteDrawingFile finds it
  // missing and says so.
  fs::create_directories(path.parent_path(), ec);
  if (!WriteDrawingFile(*access.db(), path, step.args[0], dxf ? DrawingFileKind::kDxf : DrawingFileKind::kNative,
                        error)) {
    return false;
  }
  HostMessage((dxf ? L"Exported " : L"Saved ") + step.args[0] + L".");
  return true;
}

bool Save(ScenarioContext& context, const ScenarioStep& step, std::wstring& error) {
  return WriteOut(context, step, false, error);
}

bool DxfOutVerb(ScenarioContext& context, const ScenarioStep& step, std::wstring& error) {
  return WriteOut(context, step, true, error);
}

// Only text is folded to lower case, so the suffix must be given in lower case. "PLAN.SVG" matches
// ".svg", but nothing in capitals would match ".SVG".
bool EndsWithNoCase(const std::wstring& text, const std::wstring& suffix) {
  if (text.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    wchar_t c = text[text.size() - suffix.size() + i];
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

// The name and the sizes are checked before the drawing is locked or a folder created, so a
// mistyped step leaves nothing behind.
bool Render(ScenarioContext& context, const ScenarioStep& step, std::wstring& error) {
  const std::wstring& name = step.args[0];
  const bool svg = EndsWithNoCase(name, L".svg");
  if (!svg && !EndsWithNoCase(name, L".png")) {
    error = L"render writes .svg or .png files, not \"" + name + L"\"";
    return false;
  }
  RenderOptions options;
  // The verb is registered for one to three arguments, which lets a width without a height
  // through; it is caught here.
  if (step.args.size() == 2) {
    error = L"render takes both a width and a height, or neither";
    return false;
  }
  if (step.args.size() == 3) {
    long long w = 0, h = 0;
    if (!ParseInt(step.args[1], L"width", kMinRenderSize, kMaxRenderSize, w, error) ||
        !ParseInt(step.args[2], L"height", kMinRenderSize, kMaxRenderSize, h, error)) {
      return false;
    }
    options.widthPx = static_cast<int>(w);
    options.heightPx = static_cast<int>(h);
  }
  fs::path path;
  if (!context.outputPath(name, path, error)) return false;
  DrawingAccess access;
  if (!access.open(error)) return false;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  // Filled in by WriteDrawingFile only when the picture was written, which is the only case where
  // it is shown.
  int drawn = 0;
  if (!WriteDrawingFile(*access.db(), path, name, svg ? DrawingFileKind::kSvg : DrawingFileKind::kPng, error, options,
                        &drawn)) {
    return false;
  }
  HostMessage(L"Rendered " + std::to_wstring(drawn) + L" entities to " + name + L".");
  return true;
}

// Draws model space as the screen does once a command ends, writing no file:
// entities that keep what their last drawing found (a profile view's lines
// for its snaps) are saved as a drawing shown on screen holds them.
bool Regen(ScenarioContext&, const ScenarioStep&, std::wstring& error) {
  DrawingAccess access;
  if (!access.open(error)) return false;
  Renderer renderer(RenderOptions{});
  const Zcad::ErrorStatus es = renderer.addModelSpace(access.db());
  if (es != Zcad::eOk) {
    error = L"cannot draw model space: " + StatusText(es);
    return false;
  }
  HostMessage(L"Regenerated " + std::to_wstring(renderer.stats().entities) + L" entities.");
  return true;
}

bool Layer(ScenarioContext&, const ScenarioStep& step, std::wstring& error) {
  long long aci = 0;
  // With the range held to 1..255, the narrowing to 16 bits further down cannot lose anything.
  if (!ParseInt(step.args[1], L"colour", 1, 255, aci, error)) return false;
  DrawingAccess access;
  if (!access.open(error)) return false;
  ZcDbLayerTable* table = nullptr;
  Zcad::ErrorStatus es = access.db()->getLayerTable(table, ZcDb::kForWrite);
  if (es != Zcad::eOk) {
    error = L"cannot open the layer table: " + StatusText(es);
    return false;
  }
  // The record stays ours until the table has accepted it; a bad name or a refused add deletes it
  // on return.
  auto record = std::make_unique<ZcDbLayerTableRecord>();
  es = record->setName(step.args[0].c_str());
  // A record whose name was refused is not offered to the table, and the status of setName is the
  // one reported.
  if (es == Zcad::eOk) {
    ZcCmColor color;
    color.setColorIndex(static_cast<std::uint16_t>(aci));
    record->setColor(color);
    es = table->add(record.get());
  }
  // Closed before the result is tested, so a refused layer does not leave the table open for
  // writing.
  table->close();
  if (es != Zcad::eOk) {
    error = L"cannot add layer \"" + step.args[0] + L"\": " + StatusText(es);
    return false;
  }
  record.release()->close();  // the table owns it now
  return true;
}

bool CLayer(ScenarioContext&, const ScenarioStep& step, std::wstring& error) {
  DrawingAccess access;
  if (!access.open(error)) return false;
  ZcDbLayerTable* table = nullptr;
  Zcad::ErrorStatus es = access.db()->getLayerTable(table, ZcDb::kForRead);
  if (es != Zcad::eOk) {
    error = L"cannot open the layer table: " + StatusText(es);
    return false;
  }
  ZcDbObjectId id;
  // Only the id is fetched, so the layer itself is never opened. Any failure of the lookup is told
  // as a missing layer.
  es = table->getAt(step.args[0].c_str(), id);
  table->close();
  if (es != Zcad::eOk) {
    error = L"no layer \"" + step.args[0] + L"\"";
    return false;
  }
  es = access.db()->setClayer(id);
  if (es != Zcad::eOk) {
    error = L"cannot make layer \"" + step.args[0] + L"\" current: " + StatusText(es);
    return false;
  }
  return true;
}

bool Line(ScenarioContext& context, const ScenarioStep& step, std::wstring& error) {
  ZcGePoint3d a, b;
  // Both points are parsed before the line is created, so a bad argument has nothing to clean up.
  // The other entity verbs keep the same order.
  if (!ParsePoint(step.args[0], a, error) || !ParsePoint(step.args[1], b, error)) return false;
  return AppendEntity(context, new ZcDbLine(a, b), L"line", error);
}

bool Circle(ScenarioContext& context, const ScenarioStep& step, std::wstring& error) {
  ZcGePoint3d c;
  double r = 0;
  if (!ParsePoint(step.args[0], c, error) || !ParseValue(step.args[1], L"radius", r, error)) return false;
  // Written as a negated test so that anything not above zero is refused, zero and negative radii
  // alike.
  if (!(r > 0)) {
    error = L"the radius must be greater than 0";
    return false;
  }
  return AppendEntity(context, new ZcDbCircle(c, ZcGeVector3d::kZAxis, r), L"circle", error);
}

bool Arc(ScenarioContext& context, const ScenarioStep& step, std::wstring& error) {
  ZcGePoint3d c;
  double r = 0, start = 0, end = 0;
  if (!ParsePoint(step.args[0], c, error) || !ParseValue(step.args[1], L"radius", r, error) ||
      !ParseValue(step.args[2], L"start angle", start, error) || !ParseValue(step.args[3], L"end angle", end, error)) {
    return false;
  }
  if (!(r > 0)) {
    error = L"the radius must be greater than 0";
    return false;
  }
  // The scenario gives degrees and the arc takes radians, so 90 becomes kPi / 2. The angles are
  // passed on as given, without being brought into one turn.
  return AppendEntity(context, new ZcDbArc(c, r, start * kPi / 180.0, end * kPi / 180.0), L"arc", error);
}

bool PointVerb(ScenarioContext& context, const ScenarioStep& step, std::wstring& error) {
  ZcGePoint3d p;
  if (!ParsePoint(step.args[0], p, error)) return false;
  return AppendEntity(context, new ZcDbPoint(p), L"point", error);
}

bool Pline(ScenarioContext& context, const ScenarioStep& step, std::wstring& error) {
  // A copy, because the step is const and a closing word has to be taken off the end of the list.
  std::vector<std::wstring> args = step.args;
  bool closed = false;
  if (!args.empty()) {
    // Only the last argument may be the word "closed", in any mix of capitals. Anywhere else it is
    // parsed as a vertex and refused.
    std::wstring last = args.back();
    for (wchar_t& c : last) {
      if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    if (last == L"closed") {
      closed = true;
      args.pop_back();
    }
  }
  // Counted after the word is removed: "pline 0,0 closed" has the two arguments the verb asks for
  // but only one vertex, and fails here.
  if (args.size() < 2) {
    error = L"a polyline needs at least two vertices";
    return false;
  }
  auto pline = std::make_unique<ZcDbPolyline>();
  unsigned int index = 0;
  for (const std::wstring& vertex : args) {
    std::vector<double> v;
    // The third number is a bulge and not a z. A bulge is the tangent of a quarter of the arc's
    // angle, so "10,0,1" starts a half circle: 180 / 4 is 45 degrees, whose tangent is 1.
    if (!ParseTuple(vertex, 2, 3, v)) {
      error = L"\"" + vertex + L"\" is not a vertex (x,y or x,y,bulge)";
      return false;
    }
    const Zcad::ErrorStatus es = pline->addVertexAt(index++, ZcGePoint2d(v[0], v[1]), v.size() > 2 ? v[2] : 0.0);
    if (es != Zcad::eOk) {
      error = L"cannot add vertex \"" + vertex + L"\": " + StatusText(es);
      return false;
    }
  }
  pline->setClosed(closed);
  // Ownership moves to AppendEntity, which deletes the polyline if it cannot be added.
  return AppendEntity(context, pline.release(), L"polyline", error);
}

bool ExpectEntities(ScenarioContext&, const ScenarioStep& step, std::wstring& error) {
  long long expected = 0;
  // The upper bound keeps the expected count within what the int from CountModelSpace can hold.
  if (!ParseInt(step.args[0], L"entity count", 0, 1000000000, expected, error)) return false;
  // An empty class name means that every entity counts.
  const std::wstring className = step.args.size() > 1 ? step.args[1] : std::wstring();
  DrawingAccess access;
  if (!access.open(error)) return false;
  const int n = CountModelSpace(access.db(), error, className);
  // The error was set by CountModelSpace and is passed on unchanged.
  if (n < 0) return false;
  std::wstring what = n == 1 ? L" entity" : L" entities";
  if (!className.empty()) what += L" of class " + className;
  if (n != expected) {
    error = L"model space holds " + std::to_wstring(n) + what + L", expected " + std::to_wstring(expected);
    return false;
  }
  HostMessage(L"Model space holds " + std::to_wstring(n) + what + L".");
  return true;
}

// Splits "a<sep>b<sep>c" into whole numbers within the given bounds.
bool ParseParts(const std::wstring& text, wchar_t sep, const std::vector<std::pair<long long, long long>>& bounds,
                std::size_t minParts, std::vector<long long>& out) {
  // Each part is checked against the bounds at its own position, and their number is the most
  // parts allowed. With three bounds and a minimum of 2, "12:30" gives 12 and 30, while "12" alone
  // is refused.
  out.clear();
  std::size_t start = 0;
  while (out.size() < bounds.size()) {
    const std::size_t end = text.find(sep, start);
    const std::wstring part = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    long long v = 0;
    // The message of ParseInt is dropped, since the caller words one for the whole text.
    std::wstring ignored;
    if (part.empty() || !ParseInt(part, L"", bounds[out.size()].first, bounds[out.size()].second, v, ignored)) {
      return false;
    }
    out.push_back(v);
    if (end == std::wstring::npos) return out.size() >= minParts;
    start = end + 1;
  }
  return false;  // more parts than allowed
}

// clock YYYY-MM-DD [hh:mm[:ss]] | clock system
bool Clock(ScenarioContext&, const ScenarioStep& step, std::wstring& error) {
  std::wstring first = step.args[0];
  for (wchar_t& c : first) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  if (first == L"system") {
    if (step.args.size() > 1) {
      error = L"clock system takes nothing more";
      return false;
    }
    // Null takes the fixed time away again.
    SetFixedDrawingTime(nullptr);
    return true;
  }
  // The zeros stand when no time is given, so a date alone means midnight.
  std::vector<long long> date, time{0, 0, 0};
  if (!ParseParts(step.args[0], L'-', {{1, 9999}, {1, 12}, {1, 31}}, 3, date)) {
    // (The quotes once closed the text early: the message showed the code
    // around the value instead of the value.)
    error = L"\"" + step.args[0] + L"\" is not a date (YYYY-MM-DD)";
    return false;
  }
  if (step.args.size() > 1 && !ParseParts(step.args[1], L':', {{0, 23}, {0, 59}, {0, 59}}, 2, time)) {
    error = L"\"" + step.args[1] + L"\" is not a time of day (hh:mm or hh:mm:ss)";
    return false;
  }
  // ParseParts empties the list first, so "12:30" leaves two values; the seconds are filled in as
  // 0 here.
  time.resize(3, 0);
  ZcDbDate when;
  // The date was read as year, month, day, but setDate takes month, day, year, hence the indices
  // 1, 2, 0.
  when.setDate(static_cast<int>(date[1]), static_cast<int>(date[2]), static_cast<int>(date[0]));
  // The bounds above let through any day up to 31, such as 2023-02-30. Reading the date back
  // catches a day that did not survive being set.
  if (when.year() != date[0] || when.month() != date[1] || when.day() != date[2]) {
    error = L"there is no day " + step.args[0];
    return false;
  }
  when.setTime(static_cast<int>(time[0]), static_cast<int>(time[1]), static_cast<int>(time[2]), 0);
  SetFixedDrawingTime(&when);
  return true;
}

// Looks the name up as an output path, the same way save, dxfout and render do, so it finds what
// they wrote.
bool ExpectFile(ScenarioContext& context, const ScenarioStep& step, std::wstring& error) {
  fs::path path;
  if (!context.outputPath(step.args[0], path, error)) return false;
  std::error_code ec;
  // A folder of that name does not count, and a path that cannot be examined is also told as
  // missing.
  if (!fs::is_regular_file(path, ec)) {
    error = L"output file " + step.args[0] + L" does not exist";
    return false;
  }
  // A size that cannot be read is reported in the same words as an empty file.
  const auto size = fs::file_size(path, ec);
  if (ec || size == 0) {
    error = L"output file " + step.args[0] + L" is empty";
    return false;
  }
  return true;
}

}  // namespace

// The two numbers in each entry are the fewest and the most arguments, with -1 for no upper limit.
// The verbs read step.args by index without checking its size, so a lower minimum here needs a
// matching check in the verb.
void AddDrawingVerbs(ScenarioRunner& runner) {
  runner.addVerb(L"new", {L"new", L"start a new drawing and make it current", 0, 0, &NewDrawing});
  runner.addVerb(L"open", {L"open <file>", L"read a native drawing file (.kxd) into a new document", 1, 1, &Open});
  runner.addVerb(L"dxfin", {L"dxfin <file>", L"read a DXF file into a new document", 1, 1, &DxfInVerb});
  runner.addVerb(L"save", {L"save <file>", L"save the current drawing in the native format (.kxd)", 1, 1, &Save});
  runner.addVerb(L"dxfout", {L"dxfout <file>", L"export the current drawing as DXF", 1, 1, &DxfOutVerb});
  runner.addVerb(L"render", {L"render <file.svg|file.png> [width height]",
                             L"draw model space to an SVG or PNG file (default 1024 768)", 1, 3, &Render});
  runner.addVerb(L"regen", {L"regen", L"draw model space as the screen does, writing no file", 0, 0, &Regen});
  runner.addVerb(L"layer", {L"layer <name> <aci>", L"add a layer with a colour (ACI 1..255)", 2, 2, &Layer});
  runner.addVerb(L"clayer", {L"clayer <name>", L"make a layer current for new entities", 1, 1, &CLayer});
  runner.addVerb(L"line", {L"line x1,y1[,z1] x2,y2[,z2]", L"add a line to model space", 2, 2, &Line});
  runner.addVerb(L"circle", {L"circle cx,cy[,cz] r", L"add a circle to model space", 2, 2, &Circle});
  runner.addVerb(L"arc", {L"arc cx,cy[,cz] r startDeg endDeg", L"add an arc (counter-clockwise) to model space", 4,
                          4, &Arc});
  runner.addVerb(L"point", {L"point x,y[,z]", L"add a point to model space", 1, 1, &PointVerb});
  runner.addVerb(L"pline", {L"pline x,y[,bulge] x,y[,bulge] ... [closed]",
                            L"add a polyline (bulge: tan of a quarter of the arc's angle)", 2, -1, &Pline});
  runner.addVerb(L"expect-entities", {L"expect-entities <n> [<class>]",
                                      L"fail unless model space holds n entities (of that runtime class)", 1, 2,
                                      &ExpectEntities});
  runner.addVerb(L"clock", {L"clock YYYY-MM-DD [hh:mm[:ss]]",
                            L"fix the time drawings record as now (clock system: the system clock again)", 1, 2,
                            &Clock});
  runner.addVerb(L"expect-file", {L"expect-file <file>", L"fail unless the output file exists and is not empty", 1,
                                  1, &ExpectFile});
  AddAnnotationVerbs(runner);
  AddProxyVerbs(runner);
  AddInputVerb(runner);
}

}  // namespace kxp
