// System variables: the table of known variables, where each one lives, its
// type and the values it accepts.
#include <ed/SysVars.h>

#include <ed/CommandLine.h>
#include <ed/Editor.h>
#include <ed/EditorReactor.h>
#include <ed/Ucs.h>
#include <ed/ViewState.h>

#include "EdInternal.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTableRecord.h>
#include <db/Resbuf.h>
#include <db/SymbolTable.h>
#include <ge/Matrix3d.h>
#include <mfc/Utf16.h>
#include <win/SystemInfo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

namespace kxp {
namespace {

// A variable's value in a form independent of resbuf ownership.
struct Value {
  // Selects the member that holds the value: i for RTSHORT and RTLONG, r for RTREAL, s for RTSTR
  // and p for both point types. The other members keep their defaults, so reading the wrong one
  // gives zero or empty text and no error.
  short type = RTNONE;
  long i = 0;
  double r = 0.0;
  double p[3] = {0.0, 0.0, 0.0};
  std::wstring s;

  static Value Short(long v) { Value x; x.type = RTSHORT; x.i = v; return x; }
  static Value Long(long v) { Value x; x.type = RTLONG; x.i = v; return x; }
  static Value Real(double v) { Value x; x.type = RTREAL; x.r = v; return x; }
  static Value Str(std::wstring v) { Value x; x.type = RTSTR; x.s = std::move(v); return x; }
  static Value Point3(const ZcGePoint3d& pt) {
    Value x;
    x.type = RT3DPOINT;
    x.p[0] = pt.x;
    x.p[1] = pt.y;
    x.p[2] = pt.z;
    return x;
  }
  // The third coordinate stays 0, as a 2D point has none.
  static Value Point2(double px, double py) {
    Value x;
    x.type = RTPOINT;
    x.p[0] = px;
    x.p[1] = py;
    return x;
  }
};

using Getter = std::function<bool(Value&)>;
using Setter = std::function<bool(const Value&)>;
using Check = std::function<bool(const Value&)>;

// A variable gets its value by one of two routes. With session set, the value sits in
// Table::session and get and set are empty. Otherwise get reads it from its source and set, if
// there is one, writes it back.
struct Var {
  short type = RTSHORT;
  bool readOnly = false;
  bool session = false;  // value kept in the session table
  // Returns false when there is no value to read, for instance without a working database;
  // zcedGetVar then reports RTERROR.
  Getter get;
  Setter set;
  Check check;  // accepts a value of the right type
};

// May return null when no drawing is current, so the getters and setters test the result before
// using it.
ZcDbDatabase* SysVarsDb() { return zcdbHostApplicationServices()->workingDatabase(); }

// Both ends are accepted: Range(1, 255) takes 1 and 255 and refuses 0 and 256. Integers are
// compared as doubles, which hold every short exactly.
Check Range(double lo, double hi) {
  return [lo, hi](const Value& v) {
    const double x = (v.type == RTREAL) ? v.r : static_cast<double>(v.i);
    return x >= lo && x <= hi;
  };
}

Check AnyValue() {
  return [](const Value&) { return true; };
}

// Takes three negative codes besides the widths the database calls valid. LWDEFAULT does not use
// this test, because it refuses negative values.
bool IsLineWeight(long w) { return w == -1 || w == -2 || w == -3 || ZcDbDatabase::isValidLineWeight(static_cast<int>(w)); }

// --- symbol-table helpers ---

std::wstring RecordName(ZcDbObjectId id) {
  ZcDbSymbolTableRecord* rec = nullptr;
  // A null id or a record that cannot be opened gives an empty name, not a failure, so variables
  // such as CLAYER still read successfully, as empty text.
  if (id.isNull() || zcdbOpenObject(rec, id, ZcDb::kForRead) != Zcad::eOk) return std::wstring();
  const wchar_t* name = nullptr;
  std::wstring out;
  // The text is copied before the record is closed, since the pointer may belong to the open
  // record.
  if (rec->getName(name) == Zcad::eOk && name != nullptr) out = name;
  rec->close();
  return out;
}

bool FindRecord(ZcDbObjectId tableId, const std::wstring& name, ZcDbObjectId& out) {
  ZcDbSymbolTable* table = nullptr;
  // out can be relied on only when the result is true. An empty name is refused before the table
  // is opened, so there is nothing to close on that path.
  if (name.empty() || zcdbOpenObject(table, tableId, ZcDb::kForRead) != Zcad::eOk) return false;
  const bool found = table->getAt(name.c_str(), out) == Zcad::eOk;
  table->close();
  return found;
}

// --- colours as CECOLOR text ---

std::wstring ColorText(const ZcCmColor& c) {
  // Gives text that ParseColor reads back: BYLAYER or BYBLOCK, a plain index such as 3, or
  // RGB:255,128,0. The two inherited kinds are tested first so that they appear as words and not
  // as index numbers.
  if (c.isByLayer()) return L"BYLAYER";
  if (c.isByBlock()) return L"BYBLOCK";
  if (c.isByACI()) return std::to_wstring(c.colorIndex());
  if (c.isByColor()) {
    return L"RGB:" + std::to_wstring(c.red()) + L"," + std::to_wstring(c.green()) + L"," + std::to_wstring(c.blue());
  }
  return std::wstring(c.colorNameForDisplay().GetString());
}

// Reads decimal digits from pos and leaves pos on the first character not used. Stopping after
// four digits keeps v from overflowing: 12345 is read as 1234 and refused as above 255. Without a
// digit the result is false. On failure out is unchanged, though pos may have moved.
bool ReadByte(const std::wstring& s, std::size_t& pos, int& out) {
  int v = 0;
  std::size_t digits = 0;
  while (pos < s.size() && s[pos] >= L'0' && s[pos] <= L'9' && digits < 4) {
    v = v * 10 + (s[pos] - L'0');
    ++pos;
    ++digits;
  }
  if (digits == 0 || v > 255) return false;
  out = v;
  return true;
}

bool ParseColor(const std::wstring& text, ZcCmColor& c) {
  // Matching ignores case and outer blanks, because the text is trimmed and put in upper case
  // first.
  std::wstring s = ed::Upper(ed::Trim(text));
  if (s == L"BYLAYER") return c.setColorIndex(256) == Zcad::eOk;
  if (s == L"BYBLOCK") return c.setColorIndex(0) == Zcad::eOk;
  static const wchar_t* const kNames[] = {L"RED", L"YELLOW", L"GREEN", L"CYAN", L"BLUE", L"MAGENTA", L"WHITE"};
  // The place in the list gives the index: RED is entry 0 and becomes colour 1, WHITE is entry 6
  // and becomes 7. Reordering the names would change the colours they set.
  for (int i = 0; i < 7; ++i) {
    if (s == kNames[i]) return c.setColorIndex(static_cast<std::uint16_t>(i + 1)) == Zcad::eOk;
  }
  // The prefix is optional, so RGB:10,20,30 and 10,20,30 give the same colour.
  if (s.rfind(L"RGB:", 0) == 0) s.erase(0, 4);
  std::size_t pos = 0;
  int r = 0, g = 0, b = 0;
  if (!ReadByte(s, pos, r)) return false;
  // One number with nothing after it is an index; anything more has to be a full triple. Zero is
  // refused as a number, as index 0 is reached through the word BYBLOCK.
  if (pos == s.size()) {
    // An index: 1..255.
    if (r < 1) return false;
    return c.setColorIndex(static_cast<std::uint16_t>(r)) == Zcad::eOk;
  }
  if (s[pos] != L',') return false;
  ++pos;
  if (!ReadByte(s, pos, g) || pos >= s.size() || s[pos] != L',') return false;
  ++pos;
  // The text must end right after the third number, so 10,20,30,40 is refused, and so is a blank
  // between the parts.
  if (!ReadByte(s, pos, b) || pos != s.size()) return false;
  return c.setRGB(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)) ==
         Zcad::eOk;
}

// --- documents ---

ZcApDocument* WorkingDocument() {
  ZcDbDatabase* db = SysVarsDb();
  return db != nullptr ? zcDocManager->document(db) : nullptr;
}

std::wstring DrawingPath() {
  // An open document has the last word: while it is untitled the path is empty, even if its
  // database has a file name. The database's name counts only when no document belongs to it.
  if (ZcApDocument* doc = WorkingDocument()) return doc->isTitled() ? doc->fileName() : std::wstring();
  if (ZcDbDatabase* db = SysVarsDb()) return db->filename() != nullptr ? db->filename() : L"";
  return std::wstring();
}

// The result ends in a slash, so a file name can be appended directly. The error_code form of
// current_path does not throw for a missing folder; a failure leaves the text empty and the result
// is then a single slash.
std::wstring CurrentFolder() {
  std::error_code ec;
  std::wstring dir = kxp::Utf8ToWide(std::filesystem::current_path(ec).string());
  if (ec) dir.clear();
  if (dir.empty() || dir.back() != L'/') dir += L'/';
  return dir;
}

// --- the table ---

struct Table {
  // Definitions by upper-case name. BuildTable fills this map and nothing adds to it later, so
  // references to its entries stay good.
  std::map<std::wstring, Var> vars;
  // Starting values, kept apart from the current ones so that ResetSessionVariables can copy them
  // back.
  std::map<std::wstring, Value> sessionDefaults;
  std::map<std::wstring, Value> session;
};

// The type comes from the default value, so the two cannot disagree. The default goes into both
// value maps, which gives each session variable an entry before its first read.
void AddSession(Table& t, const wchar_t* name, Value def, Check check) {
  Var v;
  v.type = def.type;
  v.session = true;
  v.check = std::move(check);
  t.vars[name] = std::move(v);
  t.sessionDefaults[name] = def;
  t.session[name] = def;
}

// Without a setter or a check, the entry depends on readOnly to make zcedSetVar stop before it
// needs either.
void AddComputed(Table& t, const wchar_t* name, short type, Getter get) {
  Var v;
  v.type = type;
  v.readOnly = true;
  v.get = std::move(get);
  t.vars[name] = std::move(v);
}

void AddHeader(Table& t, const wchar_t* name, short type, Getter get, Setter set, Check check) {
  Var v;
  v.type = type;
  // An empty setter makes the variable read-only. This has to be tested before set is moved from
  // below.
  v.readOnly = !set;
  v.get = std::move(get);
  v.set = std::move(set);
  // Passing nullptr as the check means that a value which fits the type is enough, as LIMMIN and
  // CLAYER do.
  v.check = check ? std::move(check) : AnyValue();
  t.vars[name] = std::move(v);
}

// Header variables of one integer/real/bool type through getter/setter
// members of the database.
template <class G, class S>
void AddHeaderShort(Table& t, const wchar_t* name, G get, S set, Check check) {
  AddHeader(
      t, name, RTSHORT,
      [get](Value& v) {
        // The database is looked up at each call and not captured, because the table outlives any
        // one drawing and the variable must follow whichever database is current.
        ZcDbDatabase* db = SysVarsDb();
        if (db == nullptr) return false;
        v = Value::Short(static_cast<long>(get(db)));
        return true;
      },
      [set](const Value& v) {
        ZcDbDatabase* db = SysVarsDb();
        // Callers narrow v.i to 16 bits or to an enum here. That loses nothing, because zcedSetVar
        // has run the variable's check first.
        return db != nullptr && set(db, v.i) == Zcad::eOk;
      },
      std::move(check));
}

template <class G, class S>
void AddHeaderReal(Table& t, const wchar_t* name, G get, S set, Check check) {
  AddHeader(
      t, name, RTREAL,
      [get](Value& v) {
        ZcDbDatabase* db = SysVarsDb();
        if (db == nullptr) return false;
        v = Value::Real(get(db));
        return true;
      },
      [set](const Value& v) {
        ZcDbDatabase* db = SysVarsDb();
        return db != nullptr && set(db, v.r) == Zcad::eOk;
      },
      std::move(check));
}

// This and NonNegative look at r alone, so they suit only real variables: an integer value has r
// at 0 and would always fail here and always pass there.
Check Positive() {
  return [](const Value& v) { return v.r > 0; };
}
Check NonNegative() {
  return [](const Value& v) { return v.r >= 0; };
}

// With vec true the input is turned as a direction and the UCS origin plays no part; with false it
// is a point and is also measured from that origin. VIEWDIR needs the first, TARGET and VIEWCTR
// the second.
ZcGePoint3d ToUcs(const ZcGePoint3d& w, bool vec) {
  ads_point in = {w.x, w.y, w.z};
  ads_point out = {0, 0, 0};
  zcdbWcs2Ucs(in, out, vec);
  return ZcGePoint3d(out[0], out[1], out[2]);
}

// Runs once, from Vars. Names are entered in upper case without blanks, because lookups go through
// Canonical and the map compares exactly. A name entered twice would silently replace the earlier
// definition.
Table BuildTable() {
  Table t;

  // --- session variables ---
  AddSession(t, L"ERRNO", Value::Short(0), AnyValue());
  // The same entry is read and written by ed::LastPoint and ed::SetLastPoint, which expect it to
  // hold a point.
  AddSession(t, L"LASTPOINT", Value::Point3(ZcGePoint3d()), AnyValue());
  AddSession(t, L"MODEMACRO", Value::Str(L""), AnyValue());
  AddSession(t, L"GRIPCOLOR", Value::Short(150), Range(1, 255));
  AddSession(t, L"GRIPHOT", Value::Short(12), Range(1, 255));
  AddSession(t, L"GRIPHOVER", Value::Short(11), Range(1, 255));
  AddSession(t, L"GRIPSIZE", Value::Short(5), Range(1, 255));
  AddSession(t, L"GRIPS", Value::Short(2), Range(0, 2));
  AddSession(t, L"OSMODE", Value::Short(4133), Range(0, 32767));
  AddSession(t, L"APERTURE", Value::Short(10), Range(1, 50));
  AddSession(t, L"APBOX", Value::Short(0), Range(0, 1));
  AddSession(t, L"PICKBOX", Value::Short(3), Range(0, 50));
  AddSession(t, L"PICKFIRST", Value::Short(1), Range(0, 1));
  AddSession(t, L"PICKADD", Value::Short(1), Range(0, 2));
  AddSession(t, L"CMDECHO", Value::Short(1), Range(0, 1));
  AddSession(t, L"SNAPMODE", Value::Short(0), Range(0, 1));
  AddSession(t, L"GRIDMODE", Value::Short(0), Range(0, 1));
  AddSession(t, L"DIMSCALE", Value::Real(1.0), NonNegative());
  AddSession(t, L"DIMZIN", Value::Short(0), Range(0, 15));
  // CELWEIGHT's negative codes are refused here, whatever isValidLineWeight says of them.
  AddSession(t, L"LWDEFAULT", Value::Short(25), [](const Value& v) {
    return v.i >= 0 && ZcDbDatabase::isValidLineWeight(static_cast<int>(v.i));
  });
  AddSession(t, L"CVPORT", Value::Short(2), Range(1, 32767));
  AddSession(t, L"FILEDIA", Value::Short(1), Range(0, 1));
  AddSession(t, L"EXPERT", Value::Short(0), Range(0, 5));
  AddSession(t, L"HIGHLIGHT", Value::Short(1), Range(0, 1));
  AddSession(t, L"UNITMODE", Value::Short(0), Range(0, 1));
  AddSession(t, L"LIMCHECK", Value::Short(0), Range(0, 1));
  AddSession(t, L"PLINETYPE", Value::Short(2), Range(0, 2));
  AddSession(t, L"OSNAPCOORD", Value::Short(2), Range(0, 2));

  // --- computed, read-only ---
  AddComputed(t, L"LOGINNAME", RTSTR, [](Value& v) {
    wchar_t buf[256];
    // On input this is the buffer's length in characters, so it must match buf. If the call fails,
    // the name falls back to a fixed word.
    DWORD size = 256;
    v = Value::Str(GetUserNameW(buf, &size) ? std::wstring(buf) : std::wstring(L"user"));
    return true;
  });
  AddComputed(t, L"DWGNAME", RTSTR, [](Value& v) {
    // The document's title is preferred, so an untitled drawing still has a name. Without a
    // document, the part of the path after the last slash is used, and with no path either the
    // read fails.
    if (ZcApDocument* doc = WorkingDocument()) {
      v = Value::Str(doc->docTitle());
      return true;
    }
    const std::wstring path = DrawingPath();
    if (path.empty()) return false;
    v = Value::Str(path.substr(path.find_last_of(L"/\\") == std::wstring::npos ? 0 : path.find_last_of(L"/\\") + 1));
    return true;
  });
  AddComputed(t, L"DWGPREFIX", RTSTR, [](Value& v) {
    const std::wstring path = DrawingPath();
    const std::size_t slash = path.find_last_of(L"/\\");
    // /work/a.dwg gives /work/, with the slash kept. An untitled drawing, or a name without a
    // folder, gives the current folder, so this read succeeds even without a drawing.
    v = Value::Str(slash == std::wstring::npos ? CurrentFolder() : path.substr(0, slash + 1));
    return true;
  });
  AddComputed(t, L"DWGTITLED", RTSHORT, [](Value& v) {
    v = Value::Short(DrawingPath().empty() ? 0 : 1);
    return true;
  });
  AddComputed(t, L"CMDNAMES", RTSTR, [](Value& v) {
    v = Value::Str(ActiveCommandNames());
    return true;
  });
  AddComputed(t, L"CMDACTIVE", RTSHORT, [](Value& v) {
    v = Value::Short(IsCommandActive() ? 1 : 0);
    return true;
  });
  // Wraps a function of the view state into a getter and keeps the database test in one place. f
  // arrives by reference but is captured by value, which it must be: the argument is a temporary
  // that is gone before the getter is first called.
  auto view = [](const std::function<void(const ViewState&, Value&)>& f) {
    return [f](Value& v) {
      if (SysVarsDb() == nullptr) return false;
      f(GetViewState(SysVarsDb()), v);
      return true;
    };
  };
  AddComputed(t, L"VIEWSIZE", RTREAL, view([](const ViewState& s, Value& v) { v = Value::Real(s.height); }));
  AddComputed(t, L"VIEWTWIST", RTREAL, view([](const ViewState& s, Value& v) { v = Value::Real(s.twist); }));
  AddComputed(t, L"VIEWDIR", RT3DPOINT, view([](const ViewState& s, Value& v) {
                const ZcGeVector3d& d = s.viewDirection;
                v = Value::Point3(ToUcs(ZcGePoint3d(d.x, d.y, d.z), true));
              }));
  AddComputed(t, L"TARGET", RT3DPOINT, view([](const ViewState& s, Value& v) { v = Value::Point3(ToUcs(s.target, false)); }));
  AddComputed(t, L"VIEWCTR", RT3DPOINT, view([](const ViewState& s, Value& v) {
                // The centre is a 2D point in the view's own plane, so it is taken at height 0,
                // moved to world coordinates and only then to the UCS. The order matters, since
                // ToUcs expects world coordinates.
                ZcGePoint3d c(s.center.x, s.center.y, 0.0);
                c.transformBy(DcsToWcs(s));
                v = Value::Point3(ToUcs(c, false));
              }));
  AddComputed(t, L"SCREENSIZE", RTPOINT,
              view([](const ViewState& s, Value& v) { v = Value::Point2(s.screenWidth, s.screenHeight); }));
  AddComputed(t, L"WORLDUCS", RTSHORT, [](Value& v) {
    ZcDbDatabase* db = SysVarsDb();
    if (db == nullptr) return false;
    // The origin and two axes are enough, because the third axis follows from the X and Y
    // directions.
    const bool world = db->ucsorg().isEqualTo(ZcGePoint3d::kOrigin) &&
                       db->ucsxdir().isEqualTo(ZcGeVector3d(1, 0, 0)) && db->ucsydir().isEqualTo(ZcGeVector3d(0, 1, 0));
    v = Value::Short(world ? 1 : 0);
    return true;
  });
  // Takes a plain function pointer, so the lambdas passed to it may not capture anything; they get
  // the database as their argument instead.
  auto point3 = [](ZcGePoint3d (*f)(const ZcDbDatabase*)) {
    return [f](Value& v) {
      if (SysVarsDb() == nullptr) return false;
      v = Value::Point3(f(SysVarsDb()));
      return true;
    };
  };
  AddComputed(t, L"UCSORG", RT3DPOINT, point3([](const ZcDbDatabase* db) { return db->ucsorg(); }));
  AddComputed(t, L"UCSXDIR", RT3DPOINT, point3([](const ZcDbDatabase* db) {
                const ZcGeVector3d d = db->ucsxdir();
                return ZcGePoint3d(d.x, d.y, d.z);
              }));
  AddComputed(t, L"UCSYDIR", RT3DPOINT, point3([](const ZcDbDatabase* db) {
                const ZcGeVector3d d = db->ucsydir();
                return ZcGePoint3d(d.x, d.y, d.z);
              }));
  AddComputed(t, L"EXTMIN", RT3DPOINT, point3([](const ZcDbDatabase* db) { return db->extmin(); }));
  AddComputed(t, L"EXTMAX", RT3DPOINT, point3([](const ZcDbDatabase* db) { return db->extmax(); }));
  AddComputed(t, L"DIMSTYLE", RTSTR, [](Value& v) {
    if (SysVarsDb() == nullptr) return false;
    v = Value::Str(RecordName(SysVarsDb()->dimstyle()));
    return true;
  });

  // --- drawing header ---
  AddHeaderShort(t, L"LUPREC", [](ZcDbDatabase* d) { return d->luprec(); },
                 [](ZcDbDatabase* d, long x) { return d->setLuprec(static_cast<std::int16_t>(x)); }, Range(0, 8));
  AddHeaderShort(t, L"LUNITS", [](ZcDbDatabase* d) { return d->lunits(); },
                 [](ZcDbDatabase* d, long x) { return d->setLunits(static_cast<std::int16_t>(x)); }, Range(1, 5));
  AddHeaderShort(t, L"AUPREC", [](ZcDbDatabase* d) { return d->auprec(); },
                 [](ZcDbDatabase* d, long x) { return d->setAuprec(static_cast<std::int16_t>(x)); }, Range(0, 8));
  AddHeaderShort(t, L"AUNITS", [](ZcDbDatabase* d) { return d->aunits(); },
                 [](ZcDbDatabase* d, long x) { return d->setAunits(static_cast<std::int16_t>(x)); }, Range(0, 4));
  // Flags are exposed as 0 and 1. The setter would take any nonzero number as true, so it is the
  // range check that refuses 2.
  AddHeaderShort(t, L"ANGDIR", [](ZcDbDatabase* d) { return d->angdir() ? 1 : 0; },
                 [](ZcDbDatabase* d, long x) { return d->setAngdir(x != 0); }, Range(0, 1));
  AddHeaderShort(t, L"TILEMODE", [](ZcDbDatabase* d) { return d->tilemode() ? 1 : 0; },
                 [](ZcDbDatabase* d, long x) { return d->setTilemode(x != 0); }, Range(0, 1));
  AddHeaderShort(t, L"INSUNITS", [](ZcDbDatabase* d) { return static_cast<int>(d->insunits()); },
                 [](ZcDbDatabase* d, long x) { return d->setInsunits(static_cast<ZcDb::UnitsValue>(x)); },
                 Range(0, 20));
  // The low five bits may be 0 to 4, with higher bits added up to a total of 100. So 34 passes, as
  // 34 & 31 is 2, while 37 fails, as its low bits give 5.
  AddHeaderShort(t, L"PDMODE", [](ZcDbDatabase* d) { return d->pdmode(); },
                 [](ZcDbDatabase* d, long x) { return d->setPdmode(static_cast<std::int16_t>(x)); },
                 [](const Value& v) { return v.i >= 0 && v.i <= 100 && (v.i & 31) <= 4; });
  AddHeaderShort(t, L"ISOLINES", [](ZcDbDatabase* d) { return d->isolines(); },
                 [](ZcDbDatabase* d, long x) { return d->setIsolines(static_cast<std::int16_t>(x)); },
                 Range(0, 2047));
  AddHeaderShort(t, L"ORTHOMODE", [](ZcDbDatabase* d) { return d->orthomode() ? 1 : 0; },
                 [](ZcDbDatabase* d, long x) { return d->setOrthomode(x != 0); }, Range(0, 1));
  AddHeaderShort(t, L"FILLMODE", [](ZcDbDatabase* d) { return d->fillmode() ? 1 : 0; },
                 [](ZcDbDatabase* d, long x) { return d->setFillmode(x != 0); }, Range(0, 1));
  AddHeaderShort(t, L"MEASUREMENT", [](ZcDbDatabase* d) { return d->measurement() ? 1 : 0; },
                 [](ZcDbDatabase* d, long x) { return d->setMeasurement(x != 0); }, Range(0, 1));
  AddHeaderShort(t, L"LWDISPLAY", [](ZcDbDatabase* d) { return d->lineWeightDisplay() ? 1 : 0; },
                 [](ZcDbDatabase* d, long x) { return d->setLineWeightDisplay(x != 0); }, Range(0, 1));
  AddHeaderShort(t, L"CELWEIGHT", [](ZcDbDatabase* d) { return static_cast<int>(d->celweight()); },
                 [](ZcDbDatabase* d, long x) { return d->setCelweight(static_cast<ZcDb::LineWeight>(x)); },
                 [](const Value& v) { return IsLineWeight(v.i); });
  AddHeaderReal(t, L"LTSCALE", [](ZcDbDatabase* d) { return d->ltscale(); },
                [](ZcDbDatabase* d, double x) { return d->setLtscale(x); }, Positive());
  AddHeaderReal(t, L"CELTSCALE", [](ZcDbDatabase* d) { return d->celtscale(); },
                [](ZcDbDatabase* d, double x) { return d->setCeltscale(x); }, Positive());
  // Any finite number is accepted; Coerce has already turned away infinities and NaN.
  AddHeaderReal(t, L"ANGBASE", [](ZcDbDatabase* d) { return d->angbase(); },
                [](ZcDbDatabase* d, double x) { return d->setAngbase(x); }, AnyValue());
  AddHeaderReal(t, L"PDSIZE", [](ZcDbDatabase* d) { return d->pdsize(); },
                [](ZcDbDatabase* d, double x) { return d->setPdsize(x); }, AnyValue());
  AddHeaderReal(t, L"TEXTSIZE", [](ZcDbDatabase* d) { return d->textsize(); },
                [](ZcDbDatabase* d, double x) { return d->setTextsize(x); }, Positive());
  AddHeaderReal(t, L"ELEVATION", [](ZcDbDatabase* d) { return d->elevation(); },
                [](ZcDbDatabase* d, double x) { return d->setElevation(x); }, AnyValue());
  AddHeaderReal(t, L"THICKNESS", [](ZcDbDatabase* d) { return d->thickness(); },
                [](ZcDbDatabase* d, double x) { return d->setThickness(x); }, AnyValue());
  AddHeaderReal(t, L"PLINEWID", [](ZcDbDatabase* d) { return d->plinewid(); },
                [](ZcDbDatabase* d, double x) { return d->setPlinewid(x); }, NonNegative());

  // Points of the limits (2D).
  auto limit = [](bool isMin) {
    return [isMin](Value& v) {
      ZcDbDatabase* db = SysVarsDb();
      if (db == nullptr) return false;
      const ZcGePoint2d p = isMin ? db->limmin() : db->limmax();
      v = Value::Point2(p.x, p.y);
      return true;
    };
  };
  auto setLimit = [](bool isMin) {
    return [isMin](const Value& v) {
      ZcDbDatabase* db = SysVarsDb();
      if (db == nullptr) return false;
      // Only X and Y are used, so a 3D point is accepted and its height dropped.
      const ZcGePoint2d p(v.p[0], v.p[1]);
      return (isMin ? db->setLimmin(p) : db->setLimmax(p)) == Zcad::eOk;
    };
  };
  AddHeader(t, L"LIMMIN", RTPOINT, limit(true), setLimit(true), nullptr);
  AddHeader(t, L"LIMMAX", RTPOINT, limit(false), setLimit(false), nullptr);

  // Names of table records.
  auto nameGetter = [](ZcDbObjectId (ZcDbDatabase::*get)() const) {
    // The member pointer picks which current-record id is read, so one getter body serves CLAYER,
    // CELTYPE and TEXTSTYLE. The id becomes a name at each read, so a renamed record shows its new
    // name.
    return [get](Value& v) {
      ZcDbDatabase* db = SysVarsDb();
      if (db == nullptr) return false;
      v = Value::Str(RecordName((db->*get)()));
      return true;
    };
  };
  // The name is looked up in the setter, not in a check. An unknown layer is therefore found only
  // after reactors have heard sysVarWillChange, and they then get sysVarChanged with false.
  AddHeader(t, L"CLAYER", RTSTR, nameGetter(&ZcDbDatabase::clayer),
            [](const Value& v) {
              ZcDbDatabase* db = SysVarsDb();
              ZcDbObjectId id;
              if (db == nullptr || !FindRecord(db->layerTableId(), v.s, id)) return false;
              // A frozen layer cannot be made current.
              ZcDbLayerTableRecord* layer = nullptr;
              if (zcdbOpenObject(layer, id, ZcDb::kForRead) != Zcad::eOk) return false;
              // The flag is read and the layer closed before setClayer, so the record is not held
              // open while the database changes its current layer.
              const bool frozen = layer->isFrozen();
              layer->close();
              return !frozen && db->setClayer(id) == Zcad::eOk;
            },
            nullptr);
  AddHeader(t, L"CELTYPE", RTSTR, nameGetter(&ZcDbDatabase::celtype),
            [](const Value& v) {
              ZcDbDatabase* db = SysVarsDb();
              ZcDbObjectId id;
              // The order of the tests matters: FindRecord fills id, and setCeltype may use it
              // only after that has succeeded.
              return db != nullptr && FindRecord(db->linetypeTableId(), v.s, id) && db->setCeltype(id) == Zcad::eOk;
            },
            nullptr);
  AddHeader(t, L"TEXTSTYLE", RTSTR, nameGetter(&ZcDbDatabase::textstyle),
            [](const Value& v) {
              ZcDbDatabase* db = SysVarsDb();
              ZcDbObjectId id;
              return db != nullptr && FindRecord(db->textStyleTableId(), v.s, id) &&
                     db->setTextstyle(id) == Zcad::eOk;
            },
            nullptr);
  AddHeader(t, L"CECOLOR", RTSTR,
            [](Value& v) {
              ZcDbDatabase* db = SysVarsDb();
              if (db == nullptr) return false;
              v = Value::Str(ColorText(db->cecolor()));
              return true;
            },
            [](const Value& v) {
              ZcDbDatabase* db = SysVarsDb();
              ZcCmColor c;
              return db != nullptr && ParseColor(v.s, c) && db->setCecolor(c) == Zcad::eOk;
            },
            [](const Value& v) {
              // Parses into a colour that is thrown away, so malformed text is refused before any
              // reactor is told. The setter then parses the same text again to get the colour it
              // stores.
              ZcCmColor c;
              return ParseColor(v.s, c);
            });
  return t;
}

Table& Vars() {
  // Built at the first use and never deleted, so it can still be used while other static objects
  // are being destroyed at exit.
  static auto* table = new Table(BuildTable());
  return *table;
}

// Makes " osmode " and OSMODE the same key. The callers test for a null name before coming here.
std::wstring Canonical(const wchar_t* name) { return ed::Upper(ed::Trim(name)); }

// The value in the variable's type, from what the caller passed; false when
// the type does not fit.
bool Coerce(const resbuf* rb, short type, Value& out) {
  // Starts from an empty value so that nothing from an earlier use of out survives.
  out = Value();
  out.type = type;
  switch (type) {
    case RTSHORT:
    case RTLONG: {
      // A real is taken for an integer only when it is whole: 3.0 becomes 3, while 2.5 is refused
      // and not rounded. The limit of 2147483648 keeps the number within 32 bits before the cast.
      long x = 0;
      if (rb->restype == RTSHORT) x = rb->resval.rint;
      else if (rb->restype == RTLONG) x = rb->resval.rlong;
      else if (rb->restype == RTREAL && std::isfinite(rb->resval.rreal) && std::trunc(rb->resval.rreal) == rb->resval.rreal &&
               std::fabs(rb->resval.rreal) < 2147483648.0)
        x = static_cast<long>(rb->resval.rreal);
      else
        return false;
      // 40000 is refused for a short variable; storing it as a short would wrap it to a negative
      // number.
      if (type == RTSHORT && (x < -32768 || x > 32767)) return false;
      out.i = x;
      return true;
    }
    case RTREAL:
      if (rb->restype == RTREAL) out.r = rb->resval.rreal;
      else if (rb->restype == RTSHORT) out.r = rb->resval.rint;
      else if (rb->restype == RTLONG) out.r = rb->resval.rlong;
      else return false;
      // NaN and infinity stop here, so the range checks and setters see only finite numbers.
      return std::isfinite(out.r);
    case RTSTR:
      if (rb->restype != RTSTR || rb->resval.rstring == nullptr) return false;
      out.s = rb->resval.rstring;
      return true;
    case RTPOINT:
    case RT3DPOINT:
      if (rb->restype != RTPOINT && rb->restype != RT3DPOINT) return false;
      out.p[0] = rb->resval.rpoint[0];
      out.p[1] = rb->resval.rpoint[1];
      // Z is taken only when both sides are 3D. A 2D resbuf need not have its third number set, so
      // that number is not read.
      out.p[2] = (type == RT3DPOINT && rb->restype == RT3DPOINT) ? rb->resval.rpoint[2] : 0.0;
      return std::isfinite(out.p[0]) && std::isfinite(out.p[1]) && std::isfinite(out.p[2]);
    default:
      return false;
  }
}

void Fill(const Value& v, resbuf* rb) {
  // The type is the variable's own, not the one the caller last set: a real 7.0 given to PICKBOX
  // reads back as the short 7.
  rb->restype = v.type;
  switch (v.type) {
    case RTSHORT:
      rb->resval.rint = static_cast<short>(v.i);
      break;
    case RTLONG:
      rb->resval.rlong = static_cast<std::int32_t>(v.i);
      break;
    case RTREAL:
      rb->resval.rreal = v.r;
      break;
    case RTSTR:
      // The resbuf gets a newly allocated string, because v is gone once zcedGetVar returns.
      // Releasing it is up to the caller.
      rb->resval.rstring = zcutNewString(v.s.c_str());
      break;
    case RTPOINT:
    case RT3DPOINT:
      for (int k = 0; k < 3; ++k) rb->resval.rpoint[k] = v.p[k];
      if (v.type == RTPOINT) rb->resval.rpoint[2] = 0.0;
      break;
    default:
      break;
  }
}

}  // namespace

std::vector<std::wstring> SystemVariableNames() {
  std::vector<std::wstring> names;
  for (const auto& [name, var] : Vars().vars) names.push_back(name);
  return names;  // the map keeps them sorted
}

bool IsSystemVariable(const wchar_t* name) {
  return name != nullptr && Vars().vars.count(Canonical(name)) != 0;
}

bool IsReadOnlySystemVariable(const wchar_t* name) {
  if (name == nullptr) return false;
  auto it = Vars().vars.find(Canonical(name));
  // An unknown name also gives false, so this answer alone does not show that a variable can be
  // set.
  return it != Vars().vars.end() && it->second.readOnly;
}

// Puts back every session value, ERRNO and LASTPOINT included. Header variables live in the
// drawing and are not touched, and reactors are not told.
void ResetSessionVariables() { Vars().session = Vars().sessionDefaults; }

namespace ed {

void SetErrno(int value) {
  // Writes straight to the session table, so recording an error code sends no reactor notices. The
  // cast keeps the value within the short type that ERRNO is declared with.
  Vars().session[L"ERRNO"] = Value::Short(static_cast<short>(value));
}

ZcGePoint3d LastPoint() {
  const Value& v = Vars().session[L"LASTPOINT"];
  return ZcGePoint3d(v.p[0], v.p[1], v.p[2]);
}

// Skips zcedSetVar, so there is no check for finite coordinates and no notice to reactors.
void SetLastPoint(const ZcGePoint3d& ucsPoint) { Vars().session[L"LASTPOINT"] = Value::Point3(ucsPoint); }

int SessionInt(const wchar_t* name, int fallback) {
  // The name is used as given, without Canonical, so it must be in upper case. Header and computed
  // variables are not in this map and give the fallback. Only i is read, so a real such as
  // DIMSCALE would come back as 0.
  auto it = Vars().session.find(name);
  return it != Vars().session.end() ? static_cast<int>(it->second.i) : fallback;
}

}  // namespace ed
}  // namespace kxp

int zcedGetVar(const wchar_t* sym, resbuf* result) {
  if (sym == nullptr || result == nullptr) return RTERROR;
  kxp::Table& t = kxp::Vars();
  const std::wstring name = kxp::Canonical(sym);
  auto it = t.vars.find(name);
  if (it == t.vars.end()) return RTERROR;
  kxp::Value v;
  // Session values are read from the table and the rest through their getter. On any error result
  // is left as it was, since Fill runs only once a value has been obtained.
  if (it->second.session) {
    v = t.session[name];
  } else if (!it->second.get || !it->second.get(v)) {
    return RTERROR;
  }
  kxp::Fill(v, result);
  return RTNORM;
}

int zcedSetVar(const wchar_t* sym, const resbuf* val) {
  if (sym == nullptr || val == nullptr) return RTERROR;
  kxp::Table& t = kxp::Vars();
  const std::wstring name = kxp::Canonical(sym);
  auto it = t.vars.find(name);
  if (it == t.vars.end()) return RTERROR;
  const kxp::Var& var = it->second;
  if (var.readOnly) return RTERROR;
  kxp::Value v;
  // Conversion comes before the check, because checks read the member that belongs to the
  // variable's type. For PICKBOX a real 7.0 becomes 7 and passes, while 60 converts but fails the
  // range of 0 to 50.
  if (!kxp::Coerce(val, var.type, v)) return RTERROR;
  if (var.check && !var.check(v)) return RTERROR;

  // Sent only after every test above has passed, so a refused value causes no notices and each
  // notice here is followed by a sysVarChanged below.
  kxp::NotifyEditorReactors([&](ZcEditorReactor* r) { r->sysVarWillChange(name.c_str()); });
  bool ok = true;
  if (var.session) {
    t.session[name] = v;
  } else {
    // The database announces its own header change; this call has announced
    // it already.
    bool& suppress = kxp::ed::SuppressHeaderForwarding();
    // The old setting is put back afterwards, not simply cleared, so a call made while forwarding
    // is already suppressed leaves it suppressed for the outer one.
    const bool saved = suppress;
    suppress = true;
    ok = var.set && var.set(v);
    suppress = saved;
  }
  // Sent on failure too, with ok false, so a reactor that prepared for the change learns that it
  // did not happen.
  kxp::NotifyEditorReactors([&](ZcEditorReactor* r) { r->sysVarChanged(name.c_str(), ok); });
  return ok ? RTNORM : RTERROR;
}
