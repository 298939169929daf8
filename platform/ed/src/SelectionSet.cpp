// Selection sets, selection filters, the pick-first set and entity picks.
#include <ed/SelectionSet.h>

#include <ed/Editor.h>
#include <ed/EditorReactor.h>
#include <ed/InputScript.h>
#include <ed/CommandLine.h>
#include <ed/Ucs.h>
#include <ed/UserInput.h>
#include <ed/ViewState.h>

#include "EdInternal.h"

#include <db/AdsNames.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTableRecord.h>
#include <db/Resbuf.h>
#include <db/ResbufDxfFiler.h>
#include <dbent/Curve.h>
#include <ge/GeTol.h>
#include <ge/Matrix3d.h>
#include <mfc/CString.h>
#include <rx/ZcRxClass.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace kxp {
namespace {

// Limit on sets open at the same time. Callers get room again by freeing sets with zcedSSFree.
constexpr int kMaxOpenSets = 128;
// Marks a selection-set name (an entity name's second word is a database
// serial number, which is never negative).
constexpr LONG_PTR kSetTag = -0x5353;

// State shared by the zcedSS functions. The map holds open sets under the first word of their
// name, pickfirst serves mode "I", and previous holds the result of the last successful zcedSSGet
// for "P".
struct SetStore {
  std::map<LONG_PTR, std::vector<ZcDbObjectId>> sets;
  // Only ever counts up, even across ClearSelectionSets, so the name of a freed set cannot come to
  // mean a newer one.
  LONG_PTR nextId = 1;
  std::vector<ZcDbObjectId> pickfirst;
  std::vector<ZcDbObjectId> previous;
};

SetStore& Store() {
  static auto* store = new SetStore();
  return *store;
}

// Resolves a set name to its ids, or null for a null name, an entity name or a freed set. The
// pointer leads into the map and stays good while other sets come and go, until this set is
// erased.
std::vector<ZcDbObjectId>* FindSet(const LONG_PTR* name) {
  if (name == nullptr || name[1] != kSetTag) return nullptr;
  auto it = Store().sets.find(name[0]);
  return it == Store().sets.end() ? nullptr : &it->second;
}

// A new set; false when too many are open.
bool NewSet(std::vector<ZcDbObjectId> ids, LONG_PTR* name) {
  SetStore& s = Store();
  if (static_cast<int>(s.sets.size()) >= kMaxOpenSets) return false;
  const LONG_PTR id = s.nextId++;
  s.sets[id] = std::move(ids);
  // The name is written only once the set is stored, so a refused request leaves the caller's name
  // as it was.
  name[0] = id;
  name[1] = kSetTag;
  return true;
}

// Turns an entity name into an object id. A null name and a name that yields a null id both fail.
bool IdOf(const LONG_PTR* ename, ZcDbObjectId& id) {
  if (ename == nullptr) return false;
  return zcdbGetObjectId(id, ename) == Zcad::eOk && !id.isNull();
}

ZcDbDatabase* Db() { return zcdbHostApplicationServices()->workingDatabase(); }

// --- entities of the drawing ---

// Ids of the layout blocks' entities: every layout (allLayouts) or the
// current space.
std::vector<ZcDbObjectId> SpaceEntities(bool allLayouts) {
  std::vector<ZcDbObjectId> out;
  ZcDbDatabase* db = Db();
  if (db == nullptr) return out;
  ZcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) return out;
  std::vector<ZcDbObjectId> blocks;
  if (allLayouts) {
    ZcDbBlockTableIterator* it = nullptr;
    if (table->newIterator(it) == Zcad::eOk) {
      for (; !it->done(); it->step()) {
        ZcDbBlockTableRecord* rec = nullptr;
        if (it->getRecord(rec, ZcDb::kForRead) != Zcad::eOk) continue;
        // Only ids are gathered while the table is open; the blocks are opened for their entities
        // after it is closed.
        if (rec->isLayout()) blocks.push_back(rec->objectId());
        rec->close();
      }
      delete it;
    }
  } else {
    ZcDbObjectId id;
    // tilemode picks the current space: model space when it is on, paper space when it is off.
    if (table->getAt(db->tilemode() ? L"*Model_Space" : L"*Paper_Space", id) == Zcad::eOk) blocks.push_back(id);
  }
  table->close();
  for (const ZcDbObjectId& blockId : blocks) {
    ZcDbBlockTableRecord* rec = nullptr;
    // A block that cannot be opened is skipped, so the result may be shorter but the call still
    // succeeds.
    if (zcdbOpenObject(rec, blockId, ZcDb::kForRead) != Zcad::eOk) continue;
    const ZcDbObjectIdArray ids = rec->entityIds(false);
    for (int i = 0; i < ids.length(); ++i) out.push_back(ids[i]);
    rec->close();
  }
  return out;
}

// Compares the block's name without regard to case. A block that cannot be opened counts as not
// being model space.
bool IsModelSpaceBlock(ZcDbObjectId blockId) {
  ZcDbBlockTableRecord* rec = nullptr;
  if (zcdbOpenObject(rec, blockId, ZcDb::kForRead) != Zcad::eOk) return false;
  const wchar_t* name = nullptr;
  const bool model = rec->getName(name) == Zcad::eOk && name != nullptr && ed::EqualNoCase(name, L"*Model_Space");
  rec->close();
  return model;
}

// Takes ownership of the string. The copy has to be made before the buffer is released, and a null
// becomes an empty string.
std::wstring TakeText(wchar_t* text) {
  std::wstring out = text != nullptr ? text : L"";
  zcutDelString(text);
  return out;
}

// Whether the entity's layer is off or frozen (it cannot be picked).
bool OnHiddenLayer(const ZcDbEntity* ent) {
  ZcDbLayerTableRecord* layer = nullptr;
  // An entity whose layer cannot be opened is treated as visible.
  if (zcdbOpenObject(layer, ent->layerId(), ZcDb::kForRead) != Zcad::eOk) return false;
  const bool hidden = layer->isOff() || layer->isFrozen();
  layer->close();
  return hidden;
}

// The entity's extents as a box in UCS coordinates.
bool UcsBox(const ZcDbEntity* ent, ZcGePoint3d& lo, ZcGePoint3d& hi) {
  ZcDbExtents ext;
  if (ent->getGeomExtents(ext) != Zcad::eOk || ext.isEmpty()) return false;
  const ZcGePoint3d a = ext.minPoint();
  const ZcGePoint3d b = ext.maxPoint();
  bool first = true;
  // All eight corners are transformed because a rotated UCS can turn any of them into an extreme.
  // The bits of i choose the corner: i = 5 (binary 101) takes the maximum x, the minimum y and the
  // maximum z.
  for (int i = 0; i < 8; ++i) {
    ads_point w = {(i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z};
    ads_point u = {0, 0, 0};
    zcdbWcs2Ucs(w, u, false);
    // The first corner seeds both ends, since the incoming lo and hi are not meaningful bounds.
    if (first) {
      lo = hi = ZcGePoint3d(u[0], u[1], u[2]);
      first = false;
    } else {
      lo.set(std::min(lo.x, u[0]), std::min(lo.y, u[1]), std::min(lo.z, u[2]));
      hi.set(std::max(hi.x, u[0]), std::max(hi.y, u[1]), std::max(hi.z, u[2]));
    }
  }
  return true;
}

// Entities of the current space in a window (inside) or crossing it.
std::vector<ZcDbObjectId> WindowEntities(const ZcGePoint3d& c1, const ZcGePoint3d& c2, bool crossing) {
  // The corners may be given in any order, so they are sorted for each axis. Their z is not used.
  const double x0 = std::min(c1.x, c2.x), x1 = std::max(c1.x, c2.x);
  const double y0 = std::min(c1.y, c2.y), y1 = std::max(c1.y, c2.y);
  std::vector<ZcDbObjectId> out;
  for (const ZcDbObjectId& id : SpaceEntities(false)) {
    ZcDbEntity* ent = nullptr;
    if (zcdbOpenObject(ent, id, ZcDb::kForRead) != Zcad::eOk) continue;
    ZcGePoint3d lo, hi;
    if (UcsBox(ent, lo, hi) && !OnHiddenLayer(ent)) {
      // With a window from 0 to 10 in x, a box from 8 to 12 is not inside, because 12 > 10, but it
      // touches, because 8 <= 10 and 12 >= 0. Only a crossing selection takes it. Shared edges
      // count in both tests.
      const bool inside = lo.x >= x0 && hi.x <= x1 && lo.y >= y0 && hi.y <= y1;
      const bool touches = lo.x <= x1 && hi.x >= x0 && lo.y <= y1 && hi.y >= y0;
      if (inside || (crossing && touches)) out.push_back(id);
    }
    ent->close();
  }
  return out;
}

// --- wildcards ---

bool EqChar(wchar_t a, wchar_t b, bool ignoreCase) {
  return ignoreCase ? kxp::ToLower(a) == kxp::ToLower(b) : a == b;
}

// A letter is a character whose upper and lower forms differ, which avoids a table but leaves
// scripts without case outside "@".
bool IsAlpha(wchar_t c) { return kxp::ToUpper(c) != kxp::ToLower(c); }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Whether the token at p (one character, "?", "#", "@", ".", "`x" or a
// class "[...]") takes the character c; next is set past the token. A class
// without its closing bracket takes nothing.
bool TokenTakes(const wchar_t* p, const wchar_t* pe, wchar_t c, bool ic, const wchar_t*& next) {
  // Right for the one-character tokens; the escape and the class set it again when they are
  // longer.
  next = p + 1;
  switch (*p) {
    case L'?':
      return true;
    case L'#':
      return IsDigit(c);
    case L'@':
      return IsAlpha(c);
    case L'.':
      return !IsAlpha(c) && !IsDigit(c);
    case L'`':
      // A backquote at the very end has nothing to escape and stands for itself.
      if (p + 1 >= pe) return EqChar(c, L'`', ic);
      next = p + 2;
      return EqChar(c, p[1], ic);
    case L'[': {
      const wchar_t* q = p + 1;
      bool negate = false;
      if (q < pe && *q == L'~') {
        negate = true;
        ++q;
      }
      bool found = false;
      bool first = true;
      const wchar_t ch = ic ? kxp::ToLower(c) : c;
      // A "]" in first place is an ordinary member, so "[]a]" takes "]" or "a". The class ends at
      // the next one.
      while (q < pe && (*q != L']' || first)) {
        wchar_t lo = *q;
        // An escaped member is read without its backquote, so a "]" can be listed in any position.
        if (lo == L'`' && q + 1 < pe) lo = *++q;
        wchar_t hi = lo;
        // A "-" makes a range only with a member on both sides. In "[a-]" it is followed by the
        // closing bracket, so it becomes a member of its own on the next turn.
        if (q + 2 < pe && q[1] == L'-' && q[2] != L']') {
          hi = q[2];
          q += 2;
        }
        // The ends are folded like the character, so "[A-F]" takes "c" when case is ignored.
        const wchar_t l = ic ? kxp::ToLower(lo) : lo;
        const wchar_t h = ic ? kxp::ToLower(hi) : hi;
        if (ch >= l && ch <= h) found = true;
        ++q;
        first = false;
      }
      if (q >= pe) return false;  // no closing bracket
      next = q + 1;
      // For "[~0-9]" and "x", found is false and negate is true, so the character is taken; for
      // "5" both are true and it is refused.
      return found != negate;
    }
    default:
      return EqChar(c, *p, ic);
  }
}

// One pattern (no top-level commas) against the whole string. Every token
// but "*" takes exactly one character, so the classic backtrack to the last
// star finds a match in O(length * pattern) steps.
bool MatchOne(const wchar_t* s, const wchar_t* p, const wchar_t* pe, bool ic) {
  const wchar_t* starP = nullptr;  // just after the last star
  const wchar_t* starS = nullptr;  // where that star's text ends now
  while (*s != 0) {
    if (p < pe && *p == L'*') {
      while (p < pe && *p == L'*') ++p;
      // Each star replaces the one remembered before. The star begins by covering no text and is
      // widened only when what follows fails.
      starP = p;
      starS = s;
      continue;
    }
    const wchar_t* next = nullptr;
    if (p < pe && TokenTakes(p, pe, *s, ic, next)) {
      p = next;
      ++s;
      continue;
    }
    // On a mismatch the last star takes one more character and the rest of the pattern is retried.
    // For "abcbc" against "a*bc", the first "bc" leaves text over, the star grows to "b" and then
    // "bc", and the final "bc" fits.
    if (starP == nullptr) return false;
    p = starP;
    s = ++starS;
  }
  while (p < pe && *p == L'*') ++p;
  // The text is used up, so the match holds only if nothing but stars was left in the pattern.
  return p == pe;
}

// --- filters ---

struct FValue {
  enum Kind { kNone, kText, kNumber, kPoint } kind = kNone;
  std::wstring text;
  double num = 0.0;
  double pt[3] = {0.0, 0.0, 0.0};
};

struct FNode {
  // Groups use kids, a single test uses test and op, and an extended data entry uses apps. The
  // test pointer leads into the caller's filter list, so a tree must not outlive that list.
  enum Kind { kAnd, kOr, kXor, kNot, kTest, kXData } kind = kAnd;
  std::vector<FNode> kids;
  const resbuf* test = nullptr;
  std::wstring op = L"=";
  std::vector<std::wstring> apps;
};

bool ParseSeq(const resbuf*& rb, std::vector<FNode>& out, const wchar_t* closer, int depth);

// Parses one filter entry and moves rb past everything it used. The caller guarantees that rb is
// not null. Group 4 entries with a negative code (-4) open a group or hold an operator, and -3
// starts the application names.
bool ParseItem(const resbuf*& rb, FNode& node, int depth) {
  if (rb->restype == -4) {
    if (rb->resval.rstring == nullptr) return false;
    const std::wstring op = ed::Upper(ed::Trim(rb->resval.rstring));
    rb = rb->rbnext;
    struct Group {
      const wchar_t* open;
      const wchar_t* close;
      FNode::Kind kind;
    };
    static const Group kGroups[] = {{L"<AND", L"AND>", FNode::kAnd},
                                    {L"<OR", L"OR>", FNode::kOr},
                                    {L"<XOR", L"XOR>", FNode::kXor},
                                    {L"<NOT", L"NOT>", FNode::kNot}};
    for (const Group& g : kGroups) {
      if (op == g.open) {
        node.kind = g.kind;
        // The nested sequence consumes the closing entry too, so rb already stands at the entry
        // after the group.
        if (!ParseSeq(rb, node.kids, g.close, depth + 1)) return false;
        // Eval reads kids[0] and kids[1] of an XOR and kids[0] of a NOT without checking, so the
        // counts have to be enforced here.
        if (g.kind == FNode::kXor && node.kids.size() != 2) return false;
        if (g.kind == FNode::kNot && node.kids.size() != 1) return false;
        if (node.kids.empty()) return false;
        return true;
      }
    }
    // A relational operator for the next test.
    if (rb == nullptr || rb->restype == -4 || rb->restype == -3) return false;
    node.kind = FNode::kTest;
    // The operator is stored unchecked. One that the comparison functions do not know makes the
    // test fail for each value; it does not make the filter malformed.
    node.op = op;
    node.test = rb;
    rb = rb->rbnext;
    return true;
  }
  if (rb->restype == -3) {
    node.kind = FNode::kXData;
    rb = rb->rbnext;
    while (rb != nullptr && rb->restype == 1001) {
      if (rb->resval.rstring != nullptr) node.apps.push_back(rb->resval.rstring);
      rb = rb->rbnext;
    }
    // At least one application name is required after -3; otherwise the filter is malformed.
    return !node.apps.empty();
  }
  node.kind = FNode::kTest;
  node.test = rb;
  rb = rb->rbnext;
  return true;
}

// Parses entries up to the given closer, which is consumed, or to the end of the list when closer
// is null. It and ParseItem call each other, one level of depth for each nested group.
bool ParseSeq(const resbuf*& rb, std::vector<FNode>& out, const wchar_t* closer, int depth) {
  // Bounds the recursion, so a deeply nested list is rejected before it can exhaust the stack.
  if (depth > 64) return false;
  while (rb != nullptr) {
    if (rb->restype == -4 && rb->resval.rstring != nullptr && closer != nullptr &&
        ed::Upper(ed::Trim(rb->resval.rstring)) == closer) {
      rb = rb->rbnext;
      return true;
    }
    if (rb->restype == -4 && rb->resval.rstring != nullptr) {
      const std::wstring op = ed::Upper(ed::Trim(rb->resval.rstring));
      // A closer that does not belong here.
      if (op == L"AND>" || op == L"OR>" || op == L"XOR>" || op == L"NOT>") return false;
    }
    FNode node;
    if (!ParseItem(rb, node, depth)) return false;
    out.push_back(std::move(node));
  }
  // Reaching the end is right only at the top level; inside a group it means that the closer is
  // absent.
  return closer == nullptr;
}

// The values an entity has for a group code.
std::vector<FValue> EntityValues(const ZcDbEntity* ent, int code) {
  std::vector<FValue> out;
  // Shared by the two helpers and the point case. Fields from an earlier value may remain in it,
  // which does no harm because readers go by the kind.
  FValue v;
  auto text = [&](std::wstring s) {
    v.kind = FValue::kText;
    v.text = std::move(s);
    out.push_back(v);
  };
  auto number = [&](double n) {
    v.kind = FValue::kNumber;
    v.num = n;
    out.push_back(v);
  };
  switch (code) {
    case 0: {
      ZcRxClass* cls = ent->isA();
      std::wstring name = (cls != nullptr && cls->dxfName() != nullptr) ? cls->dxfName() : L"";
      // A class without a DXF name is matched by its class name.
      if (name.empty() && cls != nullptr) name = cls->name();
      text(name);
      return out;
    }
    case 8:
      text(TakeText(ent->layer()));
      return out;
    case 6:
      text(TakeText(ent->linetype()));
      return out;
    case 62:
      number(ent->colorIndex());
      return out;
    case 67:
      // The flag is 0 for an entity owned by model space and 1 for one in another block.
      number(IsModelSpaceBlock(ent->ownerId()) ? 0 : 1);
      return out;
    case 5: {
      wchar_t buf[17];
      ent->objectId().handle().getIntoAsciiBuffer(buf, 17);
      text(buf);
      return out;
    }
    case 370:
      number(static_cast<int>(ent->lineWeight()));
      return out;
    case 48:
      number(ent->linetypeScale());
      return out;
    case 60:
      number(ent->visibility() == ZcDb::kInvisible ? 1 : 0);
      return out;
    default:
      break;
  }
  // Any other group: what the entity writes to DXF.
  ResbufDxfFiler filer(ZcDb::kFileFiler, ent->database());
  // An entity that cannot write its data has no values here, so each test on such a group fails
  // for it, "!=" included.
  if (ent->dxfOut(&filer) != Zcad::eOk) return out;
  for (const DxfItem& item : filer.items()) {
    // A code can occur several times, such as the vertices of a polyline under 10. Each occurrence
    // becomes a value of its own.
    if (item.code != code) continue;
    switch (resbufKind(code)) {
      case ResbufKind::kString:
        text(item.s);
        break;
      case ResbufKind::kReal:
        number(item.d[0]);
        break;
      case ResbufKind::kInt16:
      case ResbufKind::kInt32:
      case ResbufKind::kInt64:
        number(static_cast<double>(item.i));
        break;
      case ResbufKind::kPoint:
        v.kind = FValue::kPoint;
        for (int k = 0; k < 3; ++k) v.pt[k] = item.d[k];
        out.push_back(v);
        break;
      default:
        break;
    }
  }
  return out;
}

bool CompareNumber(double a, const std::wstring& op, double b) {
  if (op == L"*") return true;
  if (op == L"=") return a == b;
  if (op == L"!=" || op == L"/=" || op == L"<>") return a != b;
  if (op == L"<") return a < b;
  if (op == L"<=") return a <= b;
  if (op == L">") return a > b;
  if (op == L">=") return a >= b;
  if (op == L"&" || op == L"&=") {
    // "&" asks for at least one common bit, "&=" for all bits of the mask. With a = 5 and b = 6
    // the common bits are 4, so "&" passes and "&=" fails because 4 is not 6.
    const long long x = std::llround(a), m = std::llround(b);
    return op == L"&" ? (x & m) != 0 : (x & m) == m;
  }
  return false;
}

bool TestValue(const FValue& v, const resbuf* test, const std::wstring& op) {
  switch (v.kind) {
    case FValue::kText: {
      if (test->restype == RTSTR || resbufKind(test->restype) == ResbufKind::kString) {
        if (test->resval.rstring == nullptr) return false;
        // Filter strings are wildcard patterns and ignore case, so "=" means that the pattern
        // matches and "!=" that it does not.
        const bool m = WcMatch(v.text.c_str(), test->resval.rstring, true);
        if (op == L"*") return true;
        if (op == L"=") return m;
        if (op == L"!=" || op == L"/=" || op == L"<>") return !m;
        return false;
      }
      return false;
    }
    case FValue::kNumber: {
      double b = 0.0;
      // The filter's number is read by its own type and widened to double, so an integer entry can
      // be compared with a real value. An entry of a type that is not numeric fails.
      switch (resbufKind(test->restype)) {
        case ResbufKind::kReal: b = test->resval.rreal; break;
        case ResbufKind::kInt16: b = test->resval.rint; break;
        case ResbufKind::kInt32: b = test->resval.rlong; break;
        case ResbufKind::kInt64: b = static_cast<double>(test->resval.rlong64); break;
        default: return false;
      }
      return CompareNumber(v.num, op, b);
    }
    case FValue::kPoint: {
      if (resbufKind(test->restype) != ResbufKind::kPoint) return false;
      // "op" or "op,op,op" for the coordinates.
      std::vector<std::wstring> ops;
      std::size_t start = 0;
      for (;;) {
        const std::size_t comma = op.find(L',', start);
        // ">,>,*" splits into three operators: x and y must be greater than the filter's and z may
        // be anything. A lone operator applies to all three coordinates, and any count other than
        // one or three fails the test.
        ops.push_back(op.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        if (comma == std::wstring::npos) break;
        start = comma + 1;
      }
      if (ops.size() != 1 && ops.size() != 3) return false;
      for (int k = 0; k < 3; ++k) {
        const std::wstring& o = ops.size() == 1 ? ops[0] : ops[static_cast<std::size_t>(k)];
        if (!CompareNumber(v.pt[k], o, test->resval.rpoint[k])) return false;
      }
      return true;
    }
    default:
      return false;
  }
}

// Evaluates a parsed tree for one open entity. It relies on ParseItem having checked the number of
// kids in each group.
bool Eval(const FNode& n, const ZcDbEntity* ent) {
  switch (n.kind) {
    case FNode::kAnd:
      return std::all_of(n.kids.begin(), n.kids.end(), [ent](const FNode& k) { return Eval(k, ent); });
    case FNode::kOr:
      return std::any_of(n.kids.begin(), n.kids.end(), [ent](const FNode& k) { return Eval(k, ent); });
    case FNode::kXor:
      return Eval(n.kids[0], ent) != Eval(n.kids[1], ent);
    case FNode::kNot:
      return !Eval(n.kids[0], ent);
    case FNode::kXData: {
      std::vector<CString> apps;
      if (ent->xDataApplications(apps) != Zcad::eOk) return false;
      for (const std::wstring& pattern : n.apps) {
        for (const CString& app : apps) {
          // One match between a listed pattern and an application on the entity is enough; the
          // data stored under the application is not examined.
          if (WcMatch(app.GetString(), pattern.c_str(), true)) return true;
        }
      }
      return false;
    }
    case FNode::kTest: {
      const std::wstring op = n.op;
      // Group 0 travels as RTDXF0 in lists built with zcutBuildList.
      const int code = n.test->restype == RTDXF0 ? 0 : n.test->restype;
      // One passing value is enough. If an entity has 1.0 and 2.0 under the code, "!= 1.0" passes
      // because of the 2.0, while an entity without the code fails whatever the operator.
      for (const FValue& v : EntityValues(ent, code)) {
        if (TestValue(v, n.test, op)) return true;
      }
      return false;
    }
  }
  return false;
}

// Keeps the ids whose entities pass the filter; false for a malformed one.
bool ApplyFilter(std::vector<ZcDbObjectId>& ids, const resbuf* filter) {
  if (filter == nullptr) return true;
  // The root keeps the default kind kAnd, so top-level entries without a group around them must
  // all pass.
  FNode root;
  const resbuf* rb = filter;
  // The whole list is parsed before any entity is opened, so a malformed filter leaves ids
  // unchanged.
  if (!ParseSeq(rb, root.kids, nullptr, 0)) return false;
  std::vector<ZcDbObjectId> kept;
  for (const ZcDbObjectId& id : ids) {
    ZcDbEntity* ent = nullptr;
    // An id that does not open as an entity drops out of the result.
    if (zcdbOpenObject(ent, id, ZcDb::kForRead) != Zcad::eOk) continue;
    if (Eval(root, ent)) kept.push_back(id);
    ent->close();
  }
  // Survivors keep their relative order, which zcedSSName exposes through its index.
  ids = std::move(kept);
  return true;
}

void AddUnique(std::vector<ZcDbObjectId>& ids, const ZcDbObjectId& id) {
  // A linear search, so the ids stay in the order they were selected and a second pick of the same
  // entity changes nothing.
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

std::vector<ZcDbObjectId> LastEntity() {
  std::vector<ZcDbObjectId> all = SpaceEntities(false);
  if (all.empty()) return {};
  // Last in the order of the current space's entity list; hidden layers are not considered here.
  return {all.back()};
}

// The pointer must lead to three doubles, as an ads_point does.
ZcGePoint3d AsPoint(const void* p) {
  const double* d = static_cast<const double*>(p);
  return ZcGePoint3d(d[0], d[1], d[2]);
}

// Interactive selection from the input script. Returns RTNORM, RTCAN.
int Interactive(std::vector<ZcDbObjectId>& ids) {
  InputScript& script = InputScript::instance();
  for (;;) {
    CommandLineWrite(L"\nSelect objects: ");
    ScriptItem item;
    // A script that has run out is handled like a cancel; otherwise the loop would wait forever
    // for an item that cannot come.
    if (!script.take(item) || item.kind == ScriptItem::Kind::kCancel) {
      CommandLineWrite(L"*Cancel*\n");
      ed::NoteCancel();
      return RTCAN;
    }
    if (item.kind == ScriptItem::Kind::kNone) {
      CommandLineWrite(L"\n");
      return RTNORM;
    }
    ZcDbObjectId id;
    if (item.kind == ScriptItem::Kind::kPickHandle) {
      if (ed::EntityByHandle(item.handle, id)) AddUnique(ids, id);
      CommandLineWrite(L"1 found\n");
      continue;
    }
    if (item.kind == ScriptItem::Kind::kPoint || item.kind == ScriptItem::Kind::kPickPoint) {
      if (ed::EntityAtPoint(item.point, id)) AddUnique(ids, id);
      continue;
    }
    // Numbers and other kinds of item are passed over and the prompt is written again.
    if (item.kind != ScriptItem::Kind::kText) continue;
    std::wstring t = ed::Upper(ed::Trim(item.text));
    // An empty text is what pushCommandLine makes of a bare Enter, so it ends the selection just
    // as a kNone item does.
    if (t.empty()) {
      CommandLineWrite(L"\n");
      return RTNORM;
    }
    // Removes the underscore of a global keyword, so "_w" works as "W" after the upper-casing
    // above.
    if (t[0] == L'_') t.erase(0, 1);
    CommandLineWrite(t + L"\n");
    if (t == L"ALL") {
      for (const ZcDbObjectId& e : SpaceEntities(false)) AddUnique(ids, e);
    } else if (t == L"L") {
      for (const ZcDbObjectId& e : LastEntity()) AddUnique(ids, e);
    } else if (t == L"P") {
      for (const ZcDbObjectId& e : Store().previous) AddUnique(ids, e);
    } else if (t == L"W" || t == L"C") {
      ScriptItem a, b;
      if (!script.take(a) || !script.take(b)) return RTCAN;
      // Both items have already been taken from the script, so a wrong kind uses them up before
      // the prompt is repeated.
      if ((a.kind != ScriptItem::Kind::kPoint && a.kind != ScriptItem::Kind::kPickPoint) ||
          (b.kind != ScriptItem::Kind::kPoint && b.kind != ScriptItem::Kind::kPickPoint)) {
        CommandLineWrite(L"*Invalid selection*\n");
        continue;
      }
      for (const ZcDbObjectId& e : WindowEntities(a.point, b.point, t == L"C")) AddUnique(ids, e);
    } else {
      CommandLineWrite(L"*Invalid selection*\n");
    }
  }
}

}  // namespace

// Matches the whole string, not a part of it. An empty pattern matches only an empty string, and a
// null on either side matches nothing.
bool WcMatch(const wchar_t* string, const wchar_t* pattern, bool ignoreCase) {
  if (string == nullptr || pattern == nullptr) return false;
  // Split at unescaped commas; any alternative may match.
  const wchar_t* start = pattern;
  const wchar_t* p = pattern;
  for (;;) {
    const bool end = *p == 0;
    if (end || *p == L',') {
      const wchar_t* b = start;
      bool negate = false;
      // A leading "~" negates its own alternative only. "~A*,AB*" still matches "ABC": the first
      // part refuses it and the second accepts it.
      if (b < p && *b == L'~') {
        negate = true;
        ++b;
      }
      if (MatchOne(string, b, p, ignoreCase) != negate) return true;
      if (end) return false;
      start = p + 1;
    } else if (*p == L'`' && p[1] != 0) {
      // Steps over the escaped character, so a comma after a backquote does not split the pattern.
      ++p;
    } else if (*p == L'[') {
      // A class may hold commas.
      const wchar_t* q = p + 1;
      while (*q != 0 && *q != L']') {
        if (*q == L'`' && q[1] != 0) ++q;
        ++q;
      }
      // Jumps to the closing bracket only if there is one. Without it, the "[" is passed as a
      // single character and later commas still split.
      if (*q == L']') p = q;
    }
    ++p;
  }
}

// Gives the caller a copy, so later changes to the set do not reach it. For a name that is not an
// open set, ids is left alone.
bool SelectionSetIds(const ads_name ss, std::vector<ZcDbObjectId>& ids) {
  const std::vector<ZcDbObjectId>* set = FindSet(ss);
  if (set == nullptr) return false;
  ids = *set;
  return true;
}

int OpenSelectionSetCount() { return static_cast<int>(Store().sets.size()); }

// Forgets the pick-first and previous ids along with the open sets. Names handed out earlier stop
// resolving, and zcedSSFree on them returns RTERROR.
void ClearSelectionSets() {
  Store().sets.clear();
  Store().pickfirst.clear();
  Store().previous.clear();
}

// Checks one entity that the caller already has open. The malformed flag separates a filter that
// cannot be parsed from an entity that simply does not pass, as both return false.
bool EntityPassesFilter(const ZcDbEntity* entity, const resbuf* filter, bool* malformed) {
  if (malformed != nullptr) *malformed = false;
  if (entity == nullptr) return false;
  if (filter == nullptr) return true;
  FNode root;
  const resbuf* rb = filter;
  if (!ParseSeq(rb, root.kids, nullptr, 0)) {
    if (malformed != nullptr) *malformed = true;
    return false;
  }
  return Eval(root, entity);
}

namespace ed {

std::vector<ZcDbObjectId> LastEntityIds() { return LastEntity(); }
std::vector<ZcDbObjectId> CurrentSpaceEntityIds() { return SpaceEntities(false); }


bool EntityByHandle(const ZcDbHandle& handle, ZcDbObjectId& id) {
  ZcDbDatabase* db = Db();
  if (db == nullptr || handle.isNull()) return false;
  ZcDbObjectId found;
  if (db->getZcDbObjectId(found, false, handle) != Zcad::eOk) return false;
  ZcDbEntity* ent = nullptr;
  // Opening it as an entity proves that the handle does not belong to another kind of object, such
  // as a layer. The id is written only after that.
  if (zcdbOpenObject(ent, found, ZcDb::kForRead) != Zcad::eOk) return false;
  ent->close();
  id = found;
  return true;
}

// Finds the entity under a pick by its UCS box, widened on each side by PICKBOX pixels converted
// to drawing units. Only x and y are compared, and id changes only on a hit.
bool EntityAtPoint(const ZcGePoint3d& ucsPoint, ZcDbObjectId& id) {
  ZcDbDatabase* db = Db();
  if (db == nullptr) return false;
  const ViewState view = GetViewState(db);
  const double pixel = view.height / view.screenHeight;
  const double h = std::max(1, SessionInt(L"PICKBOX", 3)) * pixel;
  const std::vector<ZcDbObjectId> all = SpaceEntities(false);
  // The topmost (last drawn) entity first.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    ZcDbEntity* ent = nullptr;
    if (zcdbOpenObject(ent, *it, ZcDb::kForRead) != Zcad::eOk) continue;
    ZcGePoint3d lo, hi;
    const bool hit = UcsBox(ent, lo, hi) && !OnHiddenLayer(ent) && ucsPoint.x >= lo.x - h && ucsPoint.x <= hi.x + h &&
                     ucsPoint.y >= lo.y - h && ucsPoint.y <= hi.y + h;
    ent->close();
    if (hit) {
      id = *it;
      return true;
    }
  }
  return false;
}

}  // namespace ed
}  // namespace kxp

// Snaps a UCS point to the nearest curve of the current space and returns the result in UCS.
// NEAREST is the one mode it handles; others return RTERROR, as does a search that finds nothing
// in reach.
int zcedOsnap(const ads_point pt, const wchar_t* mode, ads_point result) {
  if (pt == nullptr || mode == nullptr || result == nullptr) return RTERROR;
  std::wstring name = kxp::ed::Upper(kxp::ed::Trim(mode));
  while (!name.empty() && name[0] == L'_') name.erase(0, 1);
  // Accepts any beginning of NEAREST with at least three letters: "NEA" and "_near" pass, while
  // "NE" and "END" do not.
  if (name.size() < 3 || std::wstring(L"NEAREST").compare(0, name.size(), name) != 0) return RTERROR;
  ZcDbDatabase* db = kxp::Db();
  if (db == nullptr) return RTERROR;
  const kxp::ViewState view = kxp::GetViewState(db);
  const double pixel = view.screenHeight > 0.0 ? view.height / view.screenHeight : 0.0;
  // The aperture in drawing units. With a view height of 100 on a screen of 1000 pixels, a pixel
  // is 0.1 and an APERTURE of 10 reaches 1.0.
  const double reach = std::max(1, kxp::ed::SessionInt(L"APERTURE", 10)) * pixel;
  ads_point u = {pt[0], pt[1], pt[2]};
  ads_point w = {0, 0, 0};
  // Curves work in world coordinates, so the point is converted once before the search and the
  // winner is converted back after it.
  zcdbUcs2Wcs(u, w, false);
  const ZcGePoint3d wcs(w[0], w[1], w[2]);
  bool found = false;
  double best = 0.0;
  ZcGePoint3d snapped;
  for (const ZcDbObjectId& id : kxp::SpaceEntities(false)) {
    ZcDbEntity* ent = nullptr;
    if (zcdbOpenObject(ent, id, ZcDb::kForRead) != Zcad::eOk) continue;
    const ZcDbCurve* curve = ZcDbCurve::cast(ent);
    ZcGePoint3d on;
    if (curve != nullptr && !kxp::OnHiddenLayer(ent) && curve->getClosestPointTo(wcs, on) == Zcad::eOk) {
      const double d = on.distanceTo(wcs);
      // The tolerance lets a point exactly at the edge of the aperture through. The strict
      // comparison with best keeps the earlier curve when two are equally near.
      if (d <= reach + ZcGeContext::gTol.equalPoint() && (!found || d < best)) {
        found = true;
        best = d;
        snapped = on;
      }
    }
    ent->close();
  }
  if (!found) return RTERROR;
  ads_point sw = {snapped.x, snapped.y, snapped.z};
  zcdbWcs2Ucs(sw, result, false);
  return RTNORM;
}

using kxp::FindSet;

// Collects candidates according to the mode, then drops erased ones, applies the filter and stores
// the rest as a new set. A selection that ends up empty is RTERROR and creates no set.
int zcedSSGet(const wchar_t* str, const void* pt1, const void* pt2, const resbuf* filter, ads_name ss) {
  if (ss == nullptr) return RTERROR;
  std::vector<ZcDbObjectId> ids;
  std::wstring mode = str != nullptr ? kxp::ed::Upper(kxp::ed::Trim(str)) : L"";
  while (!mode.empty() && mode[0] == L'_') mode.erase(0, 1);
  if (str == nullptr || mode.empty()) {
    const int st = kxp::Interactive(ids);
    if (st != RTNORM) return st;
  } else if (mode == L"X") {
    // Covers the entities of every layout, whereas the window, last and interactive modes look at
    // the current space.
    ids = kxp::SpaceEntities(true);
  } else if (mode == L"I") {
    ids = kxp::Store().pickfirst;
  } else if (mode == L"L") {
    ids = kxp::LastEntity();
  } else if (mode == L"P") {
    ids = kxp::Store().previous;
  } else if (mode == L"W" || mode == L"C") {
    // The points are needed only by the two window modes, so the others may be called with nulls.
    if (pt1 == nullptr || pt2 == nullptr) return RTERROR;
    ids = kxp::WindowEntities(kxp::AsPoint(pt1), kxp::AsPoint(pt2), mode == L"C");
  } else {
    return RTERROR;
  }
  // Erased entities never come back from a selection.
  ids.erase(std::remove_if(ids.begin(), ids.end(), [](const ZcDbObjectId& id) { return id.isErased(); }), ids.end());
  if (!kxp::ApplyFilter(ids, filter)) return RTERROR;
  if (ids.empty()) return RTERROR;
  // Recorded after filtering and only when something remains, so a failed selection does not wipe
  // out what "P" refers to.
  kxp::Store().previous = ids;
  if (!kxp::NewSet(std::move(ids), ss)) return RTERROR;
  return RTNORM;
}

// Frees the set's place under the limit on open sets. Freeing the same name twice returns RTERROR.
int zcedSSFree(const ads_name sname) {
  if (FindSet(sname) == nullptr) return RTERROR;
  kxp::Store().sets.erase(sname[0]);
  return RTNORM;
}

int zcedSSLength(const ads_name sname, std::int32_t* len) {
  const std::vector<ZcDbObjectId>* set = FindSet(sname);
  if (set == nullptr || len == nullptr) return RTERROR;
  *len = static_cast<std::int32_t>(set->size());
  return RTNORM;
}

// The index starts at 0 and must be below the length. The name is built in a local first, so
// entres changes only on success.
int zcedSSName(const ads_name ss, std::int32_t i, ads_name entres) {
  const std::vector<ZcDbObjectId>* set = FindSet(ss);
  if (set == nullptr || entres == nullptr || i < 0 || static_cast<std::size_t>(i) >= set->size()) return RTERROR;
  ads_name name = {0, 0};
  if (zcdbGetZdsName(name, (*set)[static_cast<std::size_t>(i)]) != Zcad::eOk) return RTERROR;
  entres[0] = name[0];
  entres[1] = name[1];
  return RTNORM;
}

// Has three uses: with both names null it makes an empty set, with only ename a set of one entity,
// and with sname it extends that set in place and returns the same name. An entity already in the
// set is accepted without being added again.
int zcedSSAdd(const ads_name ename, const ads_name sname, ads_name result) {
  if (result == nullptr) return RTERROR;
  ZcDbObjectId id;
  // A null ename is allowed, but one that does not resolve is an error, checked before any set is
  // created or changed.
  if (ename != nullptr && !kxp::IdOf(ename, id)) return RTERROR;
  if (sname == nullptr) {
    std::vector<ZcDbObjectId> ids;
    if (!id.isNull()) ids.push_back(id);
    return kxp::NewSet(std::move(ids), result) ? RTNORM : RTERROR;
  }
  std::vector<ZcDbObjectId>* set = FindSet(sname);
  if (set == nullptr) return RTERROR;
  if (!id.isNull()) kxp::AddUnique(*set, id);
  result[0] = sname[0];
  result[1] = sname[1];
  return RTNORM;
}

// Removes the entity from the set only; the drawing is untouched. An entity that is not a member
// gives RTERROR, and the later members move down one index.
int zcedSSDel(const ads_name ename, const ads_name ss) {
  std::vector<ZcDbObjectId>* set = FindSet(ss);
  ZcDbObjectId id;
  if (set == nullptr || !kxp::IdOf(ename, id)) return RTERROR;
  auto it = std::find(set->begin(), set->end(), id);
  if (it == set->end()) return RTERROR;
  set->erase(it);
  return RTNORM;
}

// RTERROR stands both for an entity that is not a member and for names that do not resolve.
int zcedSSMemb(const ads_name ename, const ads_name ss) {
  const std::vector<ZcDbObjectId>* set = FindSet(ss);
  ZcDbObjectId id;
  if (set == nullptr || !kxp::IdOf(ename, id)) return RTERROR;
  return std::find(set->begin(), set->end(), id) != set->end() ? RTNORM : RTERROR;
}

// Replaces the pick-first set; a null pset clears it. An unknown name leaves it unchanged and
// notifies nobody.
int zcedSSSetFirst(const ads_name pset, const ads_name /*unused*/) {
  if (pset == nullptr) {
    kxp::Store().pickfirst.clear();
  } else {
    const std::vector<ZcDbObjectId>* set = FindSet(pset);
    if (set == nullptr) return RTERROR;
    // Stored as a copy, so the caller may change or free its own set afterwards.
    kxp::Store().pickfirst = *set;
  }
  // Reactors are told after the store is updated, so one that asks for the pick-first set gets the
  // new one.
  kxp::NotifyEditorReactors([](ZcEditorReactor* r) { r->pickfirstModified(); });
  return RTNORM;
}

// Each requested output receives its own result buffer and its own new set with the same ids, so
// the two can be freed separately. With no live pick-first entity, the buffer is RTNONE and no set
// is opened.
int zcedSSGetFirst(resbuf** gset, resbuf** pset) {
  std::vector<ZcDbObjectId> first = kxp::Store().pickfirst;
  first.erase(std::remove_if(first.begin(), first.end(), [](const ZcDbObjectId& id) { return id.isErased(); }),
              first.end());
  for (resbuf** out : {gset, pset}) {
    if (out == nullptr) continue;
    resbuf* rb = zcutNewRb(first.empty() ? RTNONE : RTPICKS);
    if (rb == nullptr) return RTERROR;
    if (!first.empty() && !kxp::NewSet(first, rb->resval.rlname)) {
      // The buffer is released here because it has not yet been handed to the caller.
      zcutRelRb(rb);
      return RTERROR;
    }
    *out = rb;
  }
  return RTNORM;
}

// Case matters here, unlike in selection filters, which pass true for ignoreCase.
int zcutWcMatch(const wchar_t* string, const wchar_t* pattern) {
  return kxp::WcMatch(string, pattern, false) ? RTNORM : RTERROR;
}
