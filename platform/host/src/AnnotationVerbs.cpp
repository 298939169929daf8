// The scenario verbs that annotate a drawing: texts, block definitions with
// attribute definitions and their references, dimensions, tables, hatches
// and wipeouts. Arguments are checked completely before anything is made, so
// a refused step adds nothing to the drawing.
#include <host/ScenarioRunner.h>

#include "VerbSupport.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <dbent/AlignedDimension.h>
#include <dbent/Angular3PointDimension.h>
#include <dbent/Attribute.h>
#include <dbent/AttributeDefinition.h>
#include <dbent/BlockReference.h>
#include <dbent/Hatch.h>
#include <dbent/MText.h>
#include <dbent/RadialDimension.h>
#include <dbent/RotatedDimension.h>
#include <dbent/Table.h>
#include <dbent/TableStyle.h>
#include <dbent/Text.h>
#include <dbent/Wipeout.h>
#include <ge/Scale.h>
#include <rx/ModuleLoader.h>

#include <mfc/CString.h>

#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kxp {
namespace {

using namespace verbs;

// Limits of the table verb: enough for any schedule a scenario shows.
constexpr long long kMaxTableRows = 1000;
// Bounds one dimension only. 1000 rows by 100 columns would pass both of these limits and still
// make 100000 cells, which is why TableVerb also checks the product against the cell limit below.
constexpr long long kMaxTableColumns = 100;
constexpr long long kMaxTableCells = 10000;

// Scenario files give angles in degrees, while the entities and std::cos/std::sin take radians, so
// each angle passes through here once: 90 becomes kPi / 2.
double Radians(double degrees) { return degrees * kPi / 180.0; }

// Leaves the wording of a malformed number to ParseValue and adds only the sign check. `what` is a
// bare noun such as "text height", since it is built into the message after "the".
bool ParsePositive(const std::wstring& text, const wchar_t* what, double& value, std::wstring& error) {
  if (!ParseValue(text, what, value, error)) return false;
  // Written as a negation so that a NaN, for which every comparison is false, would be refused
  // together with 0 and negative numbers.
  if (!(value > 0)) {
    error = std::wstring(L"the ") + what + L" must be greater than 0";
    return false;
  }
  return true;
}

// The `bulge` pointer chooses the form accepted. With it, "1,2" gives bulge 0 (a straight segment)
// and "1,2,0.5" gives 0.5; with null, exactly two numbers are taken, as wipeout outlines have no
// arcs. The outputs are written only on success.
bool ParseVertex2d(const std::wstring& text, ZcGePoint2d& point, double* bulge, std::wstring& error) {
  std::vector<double> v;
  if (!ParseTuple(text, 2, bulge != nullptr ? 3 : 2, v)) {
    error = L"\"" + text + (bulge != nullptr ? L"\" is not a vertex (x,y or x,y,bulge)" : L"\" is not a point (x,y)");
    return false;
  }
  point.set(v[0], v[1]);
  if (bulge != nullptr) *bulge = v.size() > 2 ? v[2] : 0.0;
  return true;
}

// Compares without regard to letter case. A null `b` matches nothing, which lets InsertVerb pass
// null when no block is open.
bool SameName(const std::wstring& a, const wchar_t* b) {
  return b != nullptr && CString(a.c_str()).CompareNoCase(b) == 0;
}

// A tag names an attribute in insert's TAG=value arguments: not empty, no
// blanks, no '='.
bool CheckTag(const std::wstring& tag, std::wstring& error) {
  if (tag.empty()) {
    error = L"an attribute tag must not be empty";
    return false;
  }
  for (wchar_t c : tag) {
    // insert cuts its arguments at the first '=', so a tag "A=B" could never be given a value
    // there. attdef and insert share this check, so both accept the same tags.
    if (c == L' ' || c == L'\t' || c == L'=') {
      error = L"the attribute tag \"" + tag + L"\" holds a blank or '='";
      return false;
    }
  }
  return true;
}

// Twice the signed area of a closed outline.
double TwiceArea(const ZcGePoint2dArray& points) {
  // Shoelace sum, positive for a counter-clockwise outline. The modulo joins the last point back
  // to the first, so the outline need not repeat its start. The unit square (0,0) (1,0) (1,1)
  // (0,1) adds 0 + 1 + 1 + 0 = 2, twice its area of 1.
  double sum = 0;
  const int n = points.length();
  for (int i = 0; i < n; ++i) {
    const ZcGePoint2d& a = points[i];
    const ZcGePoint2d& b = points[(i + 1) % n];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum;
}

// The id of a block definition by name in the current drawing; refuses the
// model and paper spaces.
bool FindBlock(ZcDbDatabase* db, const std::wstring& name, ZcDbObjectId& id, std::wstring& error) {
  // Callers may use `id` only when this returns true: for a layout the lookup has already filled
  // it in before the name is refused.
  ZcDbBlockTable* table = nullptr;
  Zcad::ErrorStatus es = db->getBlockTable(table, ZcDb::kForRead);
  if (es != Zcad::eOk) {
    error = L"cannot open the block table: " + StatusText(es);
    return false;
  }
  es = table->getAt(name.c_str(), id);
  // Closed before the result is looked at, so that neither outcome leaves the table open;
  // BlockVerb later needs to open it for writing.
  table->close();
  if (es != Zcad::eOk) {
    error = L"no block \"" + name + L"\"";
    return false;
  }
  ZcDbBlockTableRecord* record = nullptr;
  if (zcdbOpenObject(record, id, ZcDb::kForRead) != Zcad::eOk) {
    error = L"cannot open block \"" + name + L"\"";
    return false;
  }
  // The answer is copied out because the record must not be used once it is closed.
  const bool layout = record->isLayout();
  record->close();
  if (layout) {
    error = L"\"" + name + L"\" is a layout, not a block";
    return false;
  }
  return true;
}

// Calls f(const ZcDbAttributeDefinition*) for each attribute definition of a
// block, in order.
template <class F>
bool ForEachAttributeDefinition(ZcDbObjectId blockId, F f, std::wstring& error) {
  // `f` cannot stop the walk or report a failure, so callers keep a flag of their own, such as
  // `taken` in AttDefVerb and `failed` in InsertVerb. False means only that the block itself did
  // not open.
  ZcDbBlockTableRecord* record = nullptr;
  Zcad::ErrorStatus es = zcdbOpenObject(record, blockId, ZcDb::kForRead);
  if (es != Zcad::eOk) {
    error = L"cannot open the block: " + StatusText(es);
    return false;
  }
  for (const ZcDbObjectId& id : record->entityIds()) {
    ZcDbEntity* entity = nullptr;
    // An entity that does not open is passed over, and the walk goes on with the next one.
    if (zcdbOpenObject(entity, id, ZcDb::kForRead) != Zcad::eOk) continue;
    // Entities of other kinds give a null cast and are skipped. The pointer handed to `f` is good
    // only during the call, because the entity is closed right after; what is needed later must be
    // copied.
    if (const auto* def = ZcDbAttributeDefinition::cast(entity)) f(def);
    entity->close();
  }
  record->close();
  return true;
}

// --- texts ---

bool TextVerb(ScenarioContext& context, const ScenarioStep& step, std::wstring& error) {
  // The runner has checked the argument count against the registration (3 to 4 here) before any
  // step runs, so args[0] to args[2] can be indexed without a test. Only the optional rotation
  // needs one, and it stays 0 when not given.
  ZcGePoint3d position;
  double height = 0, rotation = 0;
  if (!ParsePoint(step.args[0], position, error) || !ParsePositive(step.args[1], L"text height", height, error)) {
    return false;
  }
  const std::wstring& text = step.args[2];
  if (text.empty()) {
    error = L"the text is empty";
    return false;
  }
  if (step.args.size() > 3 && !ParseValue(step.args[3], L"rotation", rotation, error)) return false;
  // The style argument is a null id: the verb has no argument for a text style. The new object is
  // handed straight to AppendEntity, which places it in the open block if there is one, else in
  // model space.
  return AppendEntity(context, new ZcDbText(position, text.c_str(), ZcDbObjectId::kNull, height, Radians(rotation)),
                      L"text", error);
}

// Everything is parsed and checked before the entity is made, then set on it property by property.
// Unlike the text verb it has no optional arguments: all five must be given.
bool MTextVerb(ScenarioContext& context, const ScenarioStep& step, std::wstring& error) {
  ZcGePoint3d location;
  double height = 0, width = 0;
  long long attachment = 0;
  if (!ParsePoint(step.args[0], location, error) || !ParsePositive(step.args[1], L"text height", height, error) ||
      !ParseValue(step.args[2], L"width", width, error) ||
      !ParseInt(step.args[3], L"attachment", 1, 9, attachment, error)) {
    return false;
  }
  // 0 is let through on purpose, as it means that lines are not wrapped; only a negative width has
  // no meaning.
  if (width < 0) {
    error = L"the width must not be negative (0: no wrapping)";
    return false;
  }
  const std::wstring& contents = step.args[4];
  if (contents.empty()) {
    error = L"the text is empty";
    return false;
  }
  auto mtext = std::make_unique<ZcDbMText>();
  mtext->setLocation(location);
  mtext->setTextHeight(height);
  mtext->setWidth(width);
  // The cast is sound only because ParseInt above was given the bounds 1 and 9, the numbers of the
  // attachment points.
  mtext->setAttachment(static_cast<ZcDbMText::AttachmentPoint>(attachment));
  mtext->setContents(contents.c_str());
  return AppendEntity(context, mtext.release(), L"multiline text", error);
}

// --- blocks and attributes ---

bool BlockVerb(ScenarioContext& context, const ScenarioStep& step, std::wstring& error) {
  // Adds an empty block record to the drawing, then remembers its name in the context. That name
  // is what sends the entity verbs of the following steps into the block until endblock clears it.
  const std::wstring& name = step.args[0];
  if (!context.openBlock().empty()) {
    error = L"block \"" + context.openBlock() + L"\" is still open (blocks do not nest)";
    return false;
  }
  ZcGePoint3d base;
  if (!ParsePoint(step.args[1], base, error)) return false;
  // The empty test must come first, since name[0] is looked at only when there is a first
  // character. Names in '*' belong to the spaces and to anonymous blocks.
  if (name.empty() || name[0] == L'*') {
    error = L"\"" + name + L"\" cannot name a block (empty, or reserved by '*')";
    return false;
  }
  DrawingAccess access;
  if (!access.open(error)) return false;
  ZcDbBlockTable* table = nullptr;
  Zcad::ErrorStatus es = access.db()->getBlockTable(table, ZcDb::kForWrite);
  if (es != Zcad::eOk) {
    error = L"cannot open the block table: " + StatusText(es);
    return false;
  }
  // Asked before anything is made, so an existing definition is left untouched and the user gets a
  // plain message instead of a status.
  if (table->has(name.c_str())) {
    table->close();
    error = L"block \"" + name + L"\" already exists";
    return false;
  }
  auto record = std::make_unique<ZcDbBlockTableRecord>();
  // Each call runs only if the one before succeeded, so `es` keeps the first failure and the table
  // is closed in one place for all outcomes.
  es = record->setName(name.c_str());
  if (es == Zcad::eOk) es = record->setOrigin(base);
  if (es == Zcad::eOk) es = table->add(record.get());
  table->close();
  if (es != Zcad::eOk) {
    error = L"cannot add block \"" + name + L"\": " + StatusText(es);
    return false;
  }
  // Ownership is given up only after add has succeeded. On the failure path above, the unique_ptr
  // still holds the record and deletes it.
  record.release()->close();  // the table owns it now
  // Set last, so that a refused block step leaves no block marked as open.
  context.setOpenBlock(name);
  return true;
}

// Touches no drawing: the record and its entities were stored as their steps ran. All that ends
// here is the redirection of the entity verbs.
bool EndBlockVerb(ScenarioContext& context, const ScenarioStep&, std::wstring& error) {
  if (context.openBlock().empty()) {
    error = L"endblock without an open block";
    return false;
  }
  // The message comes first because closeBlock clears the name it prints.
  HostMessage(L"Defined block " + context.openBlock() + L".");
  context.closeBlock();
  return true;
}

// Works in two stages: it looks through the open block for the tag, then makes the definition and
// appends it. Tags are kept unique within a block because insert finds the attribute for a value
// by its tag alone.
bool AttDefVerb(ScenarioContext& context, const ScenarioStep& step, std::wstring& error) {
  // A reference into the context, not a copy. It stays valid here because nothing in this verb
  // opens or closes a block.
  const std::wstring& block = context.openBlock();
  if (block.empty()) {
    error = L"attdef belongs between block and endblock";
    return false;
  }
  ZcGePoint3d position;
  double height = 0;
  const std::wstring& tag = step.args[2];
  if (!ParsePoint(step.args[0], position, error) || !ParsePositive(step.args[1], L"text height", height, error) ||
      !CheckTag(tag, error)) {
    return false;
  }
  {
    // The inner braces end this access before AppendEntity is called, which gets only the context
    // and has to reach the drawing by itself.
    DrawingAccess access;
    if (!access.open(error)) return false;
    ZcDbObjectId blockId;
    if (!TargetSpace(context, access.db(), blockId, error)) return false;
    bool taken = false;
    // The result is accumulated with "or", so a later definition with another tag cannot undo a
    // match. Case is ignored: "width" is refused when the block has "WIDTH".
    if (!ForEachAttributeDefinition(
            blockId, [&](const ZcDbAttributeDefinition* def) { taken = taken || SameName(tag, def->tagConst()); },
            error)) {
      return false;
    }
    if (taken) {
      error = L"block \"" + block + L"\" already has an attribute \"" + tag + L"\"";
      return false;
    }
  }
  // The order differs from that of the step, which has tag, prompt, default (args 2, 3, 4). The
  // constructor takes the default text first, then the tag, then the prompt.
  auto def = std::make_unique<ZcDbAttributeDefinition>(position, step.args[4].c_str(), tag.c_str(),
                                                       step.args[3].c_str());
  def->setHeight(height);
  return AppendEntity(context, def.release(), L"attribute definition", error);
}

// Reads the arguments in two runs, plain numbers first and TAG=value pairs after, then builds the
// reference with its attributes in memory. It reaches the drawing only in the last line, so an
// unknown tag or a failed attribute leaves nothing behind.
bool InsertVerb(ScenarioContext& context, const ScenarioStep& step, std::wstring& error) {
  const std::wstring& name = step.args[0];
  ZcGePoint3d position;
  if (!ParsePoint(step.args[1], position, error)) return false;
  double scale = 1.0, rotation = 0.0;
  std::size_t i = 2;
  // Stops at the first argument with a '='. For "insert DOOR 5,5 2 90 NO=12", i = 2 gives scale 2,
  // i = 3 gives rotation 90, and the loop ends at i = 4. With "NO=12" right after the point, it
  // ends at once and the defaults 1 and 0 stay.
  for (; i < step.args.size() && step.args[i].find(L'=') == std::wstring::npos; ++i) {
    if (i == 2) {
      if (!ParseValue(step.args[i], L"scale", scale, error)) return false;
      // Only 0 is refused here, as it would flatten the block to a point; a negative scale passes
      // this test.
      if (scale == 0) {
        error = L"the scale must not be 0";
        return false;
      }
    } else if (i == 3) {
      if (!ParseValue(step.args[i], L"rotation", rotation, error)) return false;
    } else {
      error = L"\"" + step.args[i] + L"\" is not TAG=value";
      return false;
    }
  }
  std::map<std::wstring, std::wstring> values;  // upper-case tag -> value
  for (; i < step.args.size(); ++i) {
    const std::wstring& arg = step.args[i];
    // The first '=' divides tag and value, so a value may hold more of them: "A=b=c" gives A the
    // value "b=c", and "A=" gives it an empty one. "=x" has an empty tag, which CheckTag refuses.
    const std::size_t eq = arg.find(L'=');
    if (eq == std::wstring::npos) {
      error = L"\"" + arg + L"\" is not TAG=value (attributes come after the scale and rotation)";
      return false;
    }
    const std::wstring tag = arg.substr(0, eq);
    if (!CheckTag(tag, error)) return false;
    CString upper(tag.c_str());
    upper.MakeUpper();
    // emplace does not overwrite, and its second member is false when the key exists. Since keys
    // are upper case, "no=1 NO=2" counts as the same tag given twice.
    if (!values.emplace(std::wstring(upper.GetString()), arg.substr(eq + 1)).second) {
      error = L"attribute \"" + tag + L"\" is given twice";
      return false;
    }
  }
  // With no block open, null is passed and nothing matches. While one is open, a reference would
  // be added to that very block, so its own name has to be refused.
  if (SameName(name, context.openBlock().empty() ? nullptr : context.openBlock().c_str())) {
    error = L"block \"" + name + L"\" cannot hold a reference to itself";
    return false;
  }

  // Declared outside the braces because it must outlive the drawing access and be handed to
  // AppendEntity after that has ended.
  auto reference = std::make_unique<ZcDbBlockReference>();
  {
    DrawingAccess access;
    if (!access.open(error)) return false;
    ZcDbObjectId blockId;
    if (!FindBlock(access.db(), name, blockId, error)) return false;
    reference->setPosition(position);
    reference->setBlockTableRecord(blockId);
    if (reference->setScaleFactors(ZcGeScale3d(scale, scale, scale)) != Zcad::eOk) {
      error = L"the scale is not usable";
      return false;
    }
    reference->setRotation(Radians(rotation));
    // Taken only after position, block, scale and rotation are set, because it combines them. It
    // carries each attribute from the block's coordinates to where the reference stands; read
    // earlier, it would leave the attributes at the wrong place.
    const ZcGeMatrix3d xform = reference->blockTransform();
    // One attribute per definition that is not constant; the value given
    // for its tag, else the definition's default.
    std::vector<std::unique_ptr<ZcDbAttribute>> attributes;
    std::size_t used = 0;
    bool failed = false;
    if (!ForEachAttributeDefinition(
            blockId,
            [&](const ZcDbAttributeDefinition* def) {
              // After a failure the walk still visits the remaining definitions, so `failed` turns
              // those calls into no-ops. Constant definitions get no attribute, as their text is
              // the same in every reference.
              if (def->isConstant() || failed) return;
              auto attribute = std::make_unique<ZcDbAttribute>();
              if (attribute->setAttributeFromBlock(def, xform) != Zcad::eOk) {
                failed = true;
                return;
              }
              CString upper(def->tagConst());
              upper.MakeUpper();
              const auto found = values.find(std::wstring(upper.GetString()));
              if (found != values.end()) {
                ++used;
                attribute->setTextString(found->second.c_str());
                // The text has just changed from the default, so the placement that depends on its
                // extent, such as centred or right-aligned text, is worked out anew.
                attribute->adjustAlignment(access.db());
              }
              attributes.push_back(std::move(attribute));
            },
            error)) {
      return false;
    }
    if (failed) {
      error = L"cannot make the attributes of block \"" + name + L"\"";
      return false;
    }
    // Finds values that no attribute took. With A=1 and B=2 given for a block that has only A,
    // `used` is 1 against 2 values, and the loop names B. A value for a constant definition is
    // refused in the same way, since no attribute was made for it.
    if (used != values.size()) {
      for (const auto& [tag, value] : values) {
        bool known = false;
        for (const auto& attribute : attributes) known = known || SameName(tag, attribute->tagConst());
        if (!known) {
          error = L"block \"" + name + L"\" has no attribute \"" + tag + L"\"";
          return false;
        }
      }
    }
    for (auto& attribute : attributes) {
      // The reference gets the raw pointer while the unique_ptr still owns it, and the release
      // below follows only on success; an attribute that is refused is therefore deleted on
      // return.
      const Zcad::ErrorStatus es = reference->appendAttribute(attribute.get());
      if (es != Zcad::eOk) {
        error = L"cannot attach an attribute: " + StatusText(es);
        return false;
      }
      attribute.release();  // the reference holds it now
    }
  }
  return AppendEntity(context, reference.release(), L"block reference", error);
}

// --- dimensions ---

bool DimVerb(ScenarioContext& context, const ScenarioStep& step, std::wstring& error) {
  // The kind is matched in lower case, so "Dim Aligned" works. Only A to Z are folded, which is
  // enough for the four fixed words.
  std::wstring kind = step.args[0];
  for (wchar_t& c : kind) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  struct Kind {
    const wchar_t* name;
    // Number of step arguments including the kind word itself: "aligned" plus three points makes
    // 4.
    std::size_t args;
    const wchar_t* usage;
  };
  static const Kind kinds[] = {
      {L"aligned", 4, L"dim aligned x1,y1 x2,y2 textX,textY"},
      {L"rotated", 5, L"dim rotated angleDeg x1,y1 x2,y2 lineX,lineY"},
      {L"radial", 4, L"dim radial cx,cy r angleDeg"},
      {L"angular", 5, L"dim angular cx,cy x1,y1 x2,y2 arcX,arcY"},
  };
  const Kind* found = nullptr;
  for (const Kind& k : kinds) {
    if (kind == k.name) found = &k;
  }
  if (found == nullptr) {
    error = L"unknown dimension \"" + step.args[0] + L"\" (aligned, rotated, radial or angular)";
    return false;
  }
  // The registration can only set a range, 1 to 5, for all kinds together. This exact check is
  // what makes the fixed indexes into step.args below valid.
  if (step.args.size() != found->args) {
    error = L"wrong number of arguments; usage: " + std::wstring(found->usage);
    return false;
  }
  // Shared by all kinds, each using as many as it needs: radial one, aligned and rotated three,
  // angular all four.
  ZcGePoint3d p[4];
  std::unique_ptr<ZcDbDimension> dim;
  // Points closer than 1e-9 count as the same, since no direction can be taken from them. `what`
  // is the whole error message, not a noun as in ParsePositive.
  const auto distinct = [&error](const ZcGePoint3d& a, const ZcGePoint3d& b, const wchar_t* what) {
    if (a.distanceTo(b) > 1e-9) return true;
    error = what;
    return false;
  };
  if (kind == L"aligned") {
    for (int i = 0; i < 3; ++i) {
      if (!ParsePoint(step.args[i + 1], p[i], error)) return false;
    }
    if (!distinct(p[0], p[1], L"the two measured points must differ")) return false;
    dim = std::make_unique<ZcDbAlignedDimension>(p[0], p[1], p[2]);
  } else if (kind == L"rotated") {
    double angle = 0;
    if (!ParseValue(step.args[1], L"angle", angle, error)) return false;
    // The angle takes args[1], so the points start one place later than for an aligned dimension:
    // p[0] to p[2] come from args[2] to args[4].
    for (int i = 0; i < 3; ++i) {
      if (!ParsePoint(step.args[i + 2], p[i], error)) return false;
    }
    if (!distinct(p[0], p[1], L"the two measured points must differ")) return false;
    dim = std::make_unique<ZcDbRotatedDimension>(Radians(angle), p[0], p[1], p[2]);
  } else if (kind == L"radial") {
    double r = 0, angle = 0;
    if (!ParsePoint(step.args[1], p[0], error) || !ParsePositive(step.args[2], L"radius", r, error) ||
        !ParseValue(step.args[3], L"angle", angle, error)) {
      return false;
    }
    // The step gives a radius and a direction, while the dimension wants a point on the circle.
    // Centre 0,0 with radius 10 and angle 90 gives the point 0,10 (up to rounding).
    const ZcGePoint3d chord = p[0] + ZcGeVector3d(std::cos(Radians(angle)), std::sin(Radians(angle)), 0) * r;
    dim = std::make_unique<ZcDbRadialDimension>(p[0], chord, 0.0);
  } else {
    for (int i = 0; i < 4; ++i) {
      if (!ParsePoint(step.args[i + 1], p[i], error)) return false;
    }
    // The vertex p[0] is the centre of the angle, and each of the other three points sets a
    // direction from it, so none of them may fall on it.
    if (!distinct(p[0], p[1], L"the extension-line points must differ from the vertex") ||
        !distinct(p[0], p[2], L"the extension-line points must differ from the vertex") ||
        !distinct(p[0], p[3], L"the arc point must differ from the vertex")) {
      return false;
    }
    dim = std::make_unique<ZcDb3PointAngularDimension>(p[0], p[1], p[2], p[3]);
  }
  return AppendEntity(context, dim.release(), L"dimension", error);
}

// --- tables ---

std::vector<std::wstring> SplitCells(const std::wstring& text) {
  // Keeps empty cells, so a position can be left blank: "a;;b" gives "a", "", "b". The result has
  // at least one cell, even for an empty text, and a ';' at the end adds one more empty cell,
  // which counts towards the table's size.
  std::vector<std::wstring> cells;
  std::size_t start = 0;
  while (true) {
    const std::size_t semi = text.find(L';', start);
    cells.push_back(text.substr(start, semi == std::wstring::npos ? std::wstring::npos : semi - start));
    if (semi == std::wstring::npos) break;
    start = semi + 1;
  }
  return cells;
}

// The table style for a text height: "Standard <height>", made on first use
// from the standard defaults with every size scaled to the height (data and
// header text at the height, the title 25/18 of it, margins a third of it,
// the proportions of the standard style). Null when it cannot be made.
ZcDbObjectId TableStyleForHeight(ZcDbDatabase* db, double height) {
  char buffer[64];
  // to_chars writes the shortest text that reads back as the same number and ignores the locale,
  // so equal heights always lead to the same style name: 2.5 gives "Standard 2.5".
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, height);
  if (ec != std::errc()) return ZcDbObjectId::kNull;
  std::wstring name = L"Standard ";
  for (const char* c = buffer; c != end; ++c) name.push_back(static_cast<wchar_t>(*c));
  // An existing style of that name is used as it is, so several tables of one height share a
  // style.
  const ZcDbObjectId found = TableStyleIdByName(db, name.c_str());
  if (!found.isNull()) return found;
  auto style = std::make_unique<ZcDbTableStyle>();
  style->setTextHeight(height, ZcDb::kDataRow | ZcDb::kHeaderRow);
  // With a data height of 18 the title is 25 high; with 3.6 it is 5.
  style->setTextHeight(height * 25.0 / 18.0, ZcDb::kTitleRow);
  const int margins = ZcDb::kCellMarginTop | ZcDb::kCellMarginLeft | ZcDb::kCellMarginBottom | ZcDb::kCellMarginRight;
  for (const wchar_t* cellStyle : {L"_TITLE", L"_HEADER", L"_DATA"}) style->setMargin(margins, height / 3.0, cellStyle);
  ZcDbObjectId id;
  // If posting fails the style is still owned by the unique_ptr and goes with it; the caller turns
  // the null id into its error.
  if (style->postTableStyleToDb(db, name.c_str(), id) != Zcad::eOk) return ZcDbObjectId::kNull;
  style.release()->close();  // the dictionary owns it now
  return id;
}

// Checks the size and the cells, picks a style, fills the table in memory and appends it last.
bool TableVerb(ScenarioContext& context, const ScenarioStep& step, std::wstring& error) {
  ZcGePoint3d position;
  long long rows = 0, columns = 0;
  double height = 0;
  if (!ParsePoint(step.args[0], position, error) ||
      !ParseInt(step.args[1], L"rows", 1, kMaxTableRows, rows, error) ||
      !ParseInt(step.args[2], L"columns", 1, kMaxTableColumns, columns, error)) {
    return false;
  }
  if (rows * columns > kMaxTableCells) {
    error = L"a table holds at most " + std::to_wstring(kMaxTableCells) + L" cells";
    return false;
  }
  const std::vector<std::wstring> cells = SplitCells(step.args[3]);
  // Fewer cells than the table holds are fine, and the rest stay without text. More are refused,
  // because there would be no place for them.
  if (static_cast<long long>(cells.size()) > rows * columns) {
    error = std::to_wstring(cells.size()) + L" cells given for a table of " + std::to_wstring(rows) + L" x " +
            std::to_wstring(columns);
    return false;
  }
  if (step.args.size() > 4 && !ParsePositive(step.args[4], L"text height", height, error)) return false;

  auto table = std::make_unique<ZcDbTable>();
  {
    DrawingAccess access;
    if (!access.open(error)) return false;
    // A height of 0 can only mean that none was given, as ParsePositive refuses 0 in the step. The
    // drawing's standard style is used then.
    const ZcDbObjectId style =
        height > 0 ? TableStyleForHeight(access.db(), height) : StandardTableStyleId(access.db());
    if (style.isNull()) {
      error = L"the drawing has no table style";
      return false;
    }
    table->setTableStyle(style);
  }
  table->setPosition(position);
  Zcad::ErrorStatus es = table->setSize(static_cast<int>(rows), static_cast<int>(columns));
  // The index runs row by row: with 3 columns, i = 7 is row 2, column 1, counted from 0. The loop
  // ends at the first cell that fails, and `es` keeps the reason.
  for (std::size_t i = 0; es == Zcad::eOk && i < static_cast<std::size_t>(rows * columns); ++i) {
    const int row = static_cast<int>(i / columns);
    const int column = static_cast<int>(i % columns);
    if (i < cells.size()) es = table->setTextString(row, column, cells[i].c_str());
  }
  if (es != Zcad::eOk) {
    error = L"cannot fill the table: " + StatusText(es);
    return false;
  }
  // Done after all texts are in, since the layout depends on what the cells hold.
  table->generateLayout();
  return AppendEntity(context, table.release(), L"table", error);
}

// --- areas ---

bool HatchVerb(ScenarioContext& context, const ScenarioStep& step, std::wstring& error) {
  // Builds the hatch completely, boundary and pattern lines, before it is appended, so a pattern
  // that is unknown or too dense never reaches the drawing.
  const std::wstring& pattern = step.args[0];
  double scale = 0, angle = 0;
  if (!ParsePositive(step.args[1], L"pattern scale", scale, error) ||
      !ParseValue(step.args[2], L"angle", angle, error)) {
    return false;
  }
  ZcGePoint2dArray vertices;
  ZcGeDoubleArray bulges;
  // Vertices follow pattern, scale and angle. The two arrays grow together: bulges[k] belongs to
  // the segment that starts at vertices[k], and appendLoop relies on equal lengths.
  for (std::size_t i = 3; i < step.args.size(); ++i) {
    ZcGePoint2d v;
    double bulge = 0;
    if (!ParseVertex2d(step.args[i], v, &bulge, error)) return false;
    vertices.append(v);
    bulges.append(bulge);
  }
  auto hatch = std::make_unique<ZcDbHatch>();
  hatch->setPatternScale(scale);
  hatch->setPatternAngle(Radians(angle));
  Zcad::ErrorStatus es = hatch->setPattern(ZcDbHatch::kPreDefined, pattern.c_str());
  if (es != Zcad::eOk) {
    error = L"no hatch pattern \"" + pattern + L"\" (" + StatusText(es) + L")";
    return false;
  }
  es = hatch->appendLoop(ZcDbHatch::kExternal | ZcDbHatch::kPolyline, vertices, bulges);
  if (es != Zcad::eOk) {
    error = L"the boundary is not a usable loop: " + StatusText(es);
    return false;
  }
  double area = 0;
  // The sign of the area is ignored, so the outline may run either way round. The negated
  // comparison would refuse a NaN too. This comes before the pattern is evaluated, which has no
  // use for an outline without an inside.
  if (hatch->getArea(area) != Zcad::eOk || !(std::fabs(area) > 1e-12)) {
    error = L"the boundary encloses no area";
    return false;
  }
  es = hatch->evaluateHatch();
  // Told apart from the other failures because the user can cure it, with a larger scale or a
  // smaller boundary.
  if (es == Zcad::eOutOfRange) {
    error = L"pattern \"" + pattern + L"\" at this scale is too dense for the boundary";
    return false;
  }
  if (es != Zcad::eOk) {
    error = L"cannot compute the hatch: " + StatusText(es);
    return false;
  }
  return AppendEntity(context, hatch.release(), L"hatch", error);
}

// Takes straight outlines only. The area is checked while the outline is as the user gave it; it
// is then closed and turned into a clipped image frame.
bool WipeoutVerb(ScenarioContext& context, const ScenarioStep& step, std::wstring& error) {
  ZcGePoint2dArray outline;
  for (const std::wstring& arg : step.args) {
    ZcGePoint2d v;
    if (!ParseVertex2d(arg, v, nullptr, error)) return false;
    outline.append(v);
  }
  if (!(std::fabs(TwiceArea(outline)) > 1e-12)) {
    error = L"the outline encloses no area";
    return false;
  }
  // The clip boundary is given as a closed ring, so a square written with four corners becomes
  // five points. An outline that already ends at its start is left alone.
  if (!outline.first().isEqualTo(outline.last())) outline.append(outline.first());
  auto wipeout = std::make_unique<ZcDbWipeout>();
  ZcGePoint2d lowerLeft;
  double size = 0;
  // Must come first: it supplies the corner and size that setOrientation uses below. Both axes get
  // the same length, so the frame is a square around the outline, and the clip boundary cuts it to
  // shape.
  Zcad::ErrorStatus es = wipeout->fitPointsToImage(outline, lowerLeft, size, true);
  if (es == Zcad::eOk) es = wipeout->setClipBoundary(ZcDbRasterImage::kPoly, outline);
  if (es == Zcad::eOk && !wipeout->setOrientation(ZcGePoint3d(lowerLeft.x, lowerLeft.y, 0),
                                                  ZcGeVector3d::kXAxis * size, ZcGeVector3d::kYAxis * size)) {
    // setOrientation answers with a bool, so its failure is turned into a status and shares the
    // error exit below.
    es = Zcad::eInvalidInput;
  }
  if (es != Zcad::eOk) {
    error = L"cannot make the wipeout: " + StatusText(es);
    return false;
  }
  return AppendEntity(context, wipeout.release(), L"wipeout", error);
}

}  // namespace

void AddAnnotationVerbs(ScenarioRunner& runner) {
  runner.addVerb(L"text", {L"text x,y height \"string\" [rotationDeg]", L"add a single-line text", 3, 4, &TextVerb});
  // The help text shows a double backslash before P because, inside quotes, a scenario file writes
  // one backslash as two; the text that reaches the entity holds a single one.
  runner.addVerb(L"mtext", {L"mtext x,y height width attachment(1-9) \"contents\"",
                            L"add a multiline text (width 0: no wrapping; \\\\P in quotes breaks a paragraph)", 5,
                            5, &MTextVerb});
  // Naming endblock as the closing verb lets the runner refuse an unclosed or nested block before
  // the first step runs.
  runner.addVerb(L"block", {L"block <name> baseX,baseY",
                            L"start a block definition; entity verbs add to it until endblock", 2, 2, &BlockVerb,
                            L"endblock"});
  runner.addVerb(L"endblock", {L"endblock", L"end the block definition", 0, 0, &EndBlockVerb});
  runner.addVerb(L"attdef", {L"attdef x,y height <TAG> \"prompt\" \"default\"",
                             L"add an attribute definition to the open block", 5, 5, &AttDefVerb});
  // No upper limit, as a block may have any number of attributes; InsertVerb sorts out the
  // optional arguments itself.
  runner.addVerb(L"insert", {L"insert <block> x,y [scale [rotationDeg]] [TAG=value ...]",
                             L"add a block reference with its attributes (values given, else the defaults)", 2, -1,
                             &InsertVerb});
  runner.addVerb(L"dim", {L"dim aligned x1,y1 x2,y2 textX,textY | rotated angleDeg x1,y1 x2,y2 lineX,lineY | "
                          L"radial cx,cy r angleDeg | angular cx,cy x1,y1 x2,y2 arcX,arcY",
                          L"add a dimension of the kind named first", 1, 5, &DimVerb});
  runner.addVerb(L"table", {L"table x,y rows cols \"cell;cell;...\" [textHeight]",
                            L"add a table, cells row by row from the top left (text height: table style "
                            L"\"Standard <height>\")",
                            4, 5, &TableVerb});
  // The least count of 6 is pattern, scale and angle plus three vertices, the fewest that enclose
  // an area with straight sides. wipeout below asks for 3 for the same reason.
  runner.addVerb(L"hatch", {L"hatch <pattern> scale angleDeg x,y[,bulge] x,y x,y ...",
                            L"hatch the area inside a closed outline", 6, -1, &HatchVerb});
  runner.addVerb(L"wipeout", {L"wipeout x,y x,y x,y ...", L"mask the area inside a closed outline", 3, -1,
                              &WipeoutVerb});
}

}  // namespace kxp
