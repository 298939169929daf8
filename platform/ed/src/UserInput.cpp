// Prompts answered from the input script, zcedInitGet keywords and flags.
#include <ed/UserInput.h>

#include <ed/CommandLine.h>
#include <ed/InputScript.h>
#include <ed/Ucs.h>

#include "EdInternal.h"
#include "InputPointHook.h"

#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <mfc/CString.h>

#include <cmath>
#include <cwchar>
#include <numbers>
#include <string>
#include <vector>

namespace kxp {
namespace ed {
namespace {

// Buffer size assumed by the forms without one (132 characters and the null).
constexpr std::size_t kLegacyBuffer = 133;

// Input is compared without regard to case, while the text handed back is full, spelled as the
// list gave it.
struct Keyword {
  std::wstring full;
  std::wstring abbrev;
  bool prefixMode = true;  // any prefix of full at least as long as abbrev
};

// Settings for one prompt. The two lists pair by position: the second local keyword answers with
// the second global one, so dropping an entry from just one list shifts the pairs after it.
struct InitGet {
  int flags = 0;
  std::vector<Keyword> local;
  std::vector<Keyword> global;
};

// Holds the settings between zcedInitGet and the next prompt. The object is allocated once and not
// freed, so it stays usable even while other statics are destroyed at exit.
InitGet& Pending() {
  static auto* pending = new InitGet();
  return *pending;
}

// Written by Keyworded and read by zcedGetInput.
std::wstring& LastKeyword() {
  static auto* kw = new std::wstring();
  return *kw;
}

// Stays true once set, so zcedGetInput goes on returning the latest keyword after later prompts
// that end in some other way.
bool& HaveKeyword() {
  static bool have = false;
  return have;
}

// Makes the settings one-shot: they are moved out and the pending ones reset, so flags and
// keywords meant for one prompt can't reach the next. Prompts also call it on the way to RTERROR,
// so a refused call uses them up too.
InitGet TakeInitGet() {
  InitGet s = std::move(Pending());
  Pending() = InitGet();
  return s;
}

// The second test excludes characters without case: a digit equals both its upper and lower form,
// so it doesn't count as a capital.
bool IsUpperLetter(wchar_t c) { return kxp::ToUpper(c) == c && kxp::ToLower(c) != c; }

// The length test comes first because the comparison takes prefix.size() characters of s.
bool StartsWithNoCase(const std::wstring& s, const std::wstring& prefix) {
  return s.size() >= prefix.size() &&
         kxp::CompareNoCase(s.c_str(), prefix.size(), prefix.c_str(), prefix.size()) == 0;
}

// Two spellings are accepted. With a comma, "LTYPE,LT" gives the word and its abbreviation.
// Without one, the capitals form the abbreviation: "LType" yields "LT", which starts the word, so
// longer prefixes count too; "eXit" yields "X", which doesn't, so just "X" or the whole word will
// match.
Keyword ParseKeyword(const std::wstring& token) {
  Keyword k;
  const std::size_t comma = token.find(L',');
  if (comma != std::wstring::npos) {
    k.full = token.substr(0, comma);
    k.abbrev = token.substr(comma + 1);
    // "WORD," with nothing after the comma requires the whole word; an empty abbreviation would
    // let its first letter match.
    if (k.abbrev.empty()) k.abbrev = k.full;
    k.prefixMode = StartsWithNoCase(k.full, k.abbrev);
    return k;
  }
  k.full = token;
  std::wstring caps;
  for (wchar_t c : token) {
    if (IsUpperLetter(c)) caps.push_back(c);
  }
  // A word without capitals has no shorter form: abbrev is the word itself, so a matching prefix
  // must have its full length.
  if (caps.empty()) {
    k.abbrev = token;
    k.prefixMode = true;
    return k;
  }
  k.abbrev = caps;
  k.prefixMode = token.compare(0, caps.size(), caps) == 0;
  return k;
}

bool Matches(const Keyword& k, const std::wstring& input) {
  if (input.empty()) return false;
  if (EqualNoCase(input, k.full)) return true;
  // In prefix mode abbrev is itself a prefix of full, so comparing lengths is enough to require
  // it. For "LType", "L" is too short, "LT" and "lty" match, and "LTX" fails the prefix test.
  if (k.prefixMode) return input.size() >= k.abbrev.size() && StartsWithNoCase(k.full, input);
  return EqualNoCase(input, k.abbrev);
}

// The global keyword an input stands for; false when it matches none.
bool MatchKeyword(const InitGet& st, const std::wstring& input, std::wstring& out) {
  if (input.empty()) return false;
  // Without a global list the local words serve as both, so "_Yes" is also understood for a plain
  // "Yes No" list.
  const std::vector<Keyword>& globals = st.global.empty() ? st.local : st.global;
  // A leading underscore restricts the search to the global words. An underscore alone leaves an
  // empty rest, which matches nothing.
  if (input[0] == L'_') {
    const std::wstring rest = input.substr(1);
    for (const Keyword& k : globals) {
      if (Matches(k, rest)) {
        out = k.full;
        return true;
      }
    }
    return false;
  }
  // The first match wins, so an input that fits two keywords goes to the one listed earlier.
  for (std::size_t i = 0; i < st.local.size(); ++i) {
    if (Matches(st.local[i], input)) {
      // Local words beyond the end of a shorter global list answer with their own spelling.
      out = i < globals.size() ? globals[i].full : st.local[i].full;
      return true;
    }
  }
  return false;
}

// Callers of a prompt see RTKWORD and fetch the text with zcedGetInput. zcedGetKword doesn't pass
// through here; it copies the keyword straight into its buffer.
int Keyworded(const std::wstring& kw) {
  LastKeyword() = kw;
  HaveKeyword() = true;
  return RTKWORD;
}

void Write(const std::wstring& s) { kxp::CommandLineWrite(s); }

void ShowPrompt(const wchar_t* prompt) {
  if (prompt != nullptr) Write(prompt);
}

void Echo(const std::wstring& s) { Write(s + L"\n"); }

void Complain(const wchar_t* message) { Write(std::wstring(message) + L"\n"); }

// Also the way out when the script runs dry, so a prompt with no input left returns RTCAN instead
// of asking forever.
int Cancelled() {
  Write(L"*Cancel*\n");
  NoteCancel();
  return RTCAN;
}

// The next input of a prompt; a "'NAME" input runs that command
// transparently and the prompt goes on. False when the script is empty.
bool NextInput(ScriptItem& item) {
  InputScript& script = InputScript::instance();
  for (;;) {
    if (!script.take(item)) return false;
    if (item.kind == ScriptItem::Kind::kText) {
      const std::wstring t = Trim(item.text);
      // A quote on its own is passed on as ordinary text. After a command the loop takes the next
      // item without showing the prompt again.
      if (t.size() > 1 && t[0] == L'\'') {
        Echo(t);
        RunCommand(t.c_str());
        continue;
      }
    }
    return true;
  }
}

// Text made up of blanks counts as Enter too, which is why prompts test this before trying
// keywords or values.
bool IsEnter(const ScriptItem& item) {
  return item.kind == ScriptItem::Kind::kNone || (item.kind == ScriptItem::Kind::kText && Trim(item.text).empty());
}

std::wstring PointText(const ZcGePoint3d& p) { return NumberText(p.x) + L"," + NumberText(p.y) + L"," + NumberText(p.z); }

// Callers test the result for null and then use a zero base angle, counterclockwise angles and
// zero elevation.
ZcDbDatabase* Db() { return zcdbHostApplicationServices()->workingDatabase(); }

ZcGePoint3d WcsToUcs(const ZcGePoint3d& p) {
  ads_point in = {p.x, p.y, p.z};
  ads_point out = {0, 0, 0};
  // The false argument asks for a point rather than a displacement, so the UCS origin is taken
  // into account.
  zcdbWcs2Ucs(in, out, false);
  return ZcGePoint3d(out[0], out[1], out[2]);
}

// Direction in the UCS XY plane of a typed angle in user convention.
double UserAngleToAbsolute(double a) {
  const ZcDbDatabase* db = Db();
  const double base = db ? db->angbase() : 0.0;
  const bool clockwise = db ? db->angdir() : false;
  // With a base of pi/2 and clockwise angles, a typed pi/6 becomes pi/2 - pi/6 = pi/3.
  return base + (clockwise ? -a : a);
}

// Brings an angle into the range from 0 up to but not including 2 pi. fmod keeps the sign of its
// argument, so -pi/2 stays negative at first and then becomes 3 pi/2.
double Normalise(double a) {
  double r = std::fmod(a, (2.0 * std::numbers::pi));
  if (r < 0) r += (2.0 * std::numbers::pi);
  // A tiny negative remainder such as -1e-20 rounds to exactly 2 pi when the turn is added; this
  // keeps the upper bound excluded.
  if (r >= (2.0 * std::numbers::pi)) r = 0.0;
  return r;
}

// A typed point (see UserInput.h); ref is the point "@" is relative to.
bool ParsePoint(const std::wstring& text, const ZcGePoint3d& ref, ZcGePoint3d& out) {
  // The prefixes are read in a fixed order, "@" and then "*". out is written just before a true
  // return, so a refused text leaves the caller's point unchanged.
  std::wstring s = Trim(text);
  if (s.empty()) return false;
  bool relative = false;
  bool world = false;
  if (s[0] == L'@') {
    relative = true;
    s = Trim(s.substr(1));
    // A bare "@" means the reference point itself.
    if (s.empty()) {
      out = ref;
      return true;
    }
  }
  if (!s.empty() && s[0] == L'*') {
    world = true;
    s = Trim(s.substr(1));
  }
  const ZcGePoint3d origin = relative ? ref : ZcGePoint3d::kOrigin;
  // A "<" selects the polar form, distance before it and angle after it; otherwise the text is
  // split at commas.
  const std::size_t lt = s.find(L'<');
  ZcGePoint3d p;
  if (lt != std::wstring::npos) {
    double d = 0.0, a = 0.0;
    if (!ParseDistance(s.substr(0, lt), -1, d) || !ParseAngle(s.substr(lt + 1), -1, a)) return false;
    // The typed angle follows the drawing's base and direction, so it must be converted before cos
    // and sin, which count counterclockwise from the X axis.
    const double theta = UserAngleToAbsolute(a);
    p = ZcGePoint3d(origin.x + d * std::cos(theta), origin.y + d * std::sin(theta), relative ? origin.z : 0.0);
  } else {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (;;) {
      const std::size_t comma = s.find(L',', start);
      parts.push_back(s.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
      if (comma == std::wstring::npos) break;
      start = comma + 1;
    }
    if (parts.size() < 2 || parts.size() > 3) return false;
    double c[3] = {0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (!ParseDistance(parts[i], -1, c[i])) return false;
    }
    // A missing Z means no change for a relative point and the current elevation for an absolute
    // one. From (1,1,5), "@3,4" gives (4,5,5); with elevation 2, "3,4" gives (3,4,2).
    if (parts.size() == 2) c[2] = relative ? 0.0 : (Db() ? Db()->elevation() : 0.0);
    p = relative ? ZcGePoint3d(origin.x + c[0], origin.y + c[1], origin.z + c[2]) : ZcGePoint3d(c[0], c[1], c[2]);
  }
  // Coordinates marked with "*" are world ones, while the callers work in the UCS.
  out = world ? WcsToUcs(p) : p;
  return true;
}

// A point from any input that can give one.
bool ItemPoint(const ScriptItem& item, const ZcGePoint3d& ref, ZcGePoint3d& out) {
  switch (item.kind) {
    case ScriptItem::Kind::kPoint:
    case ScriptItem::Kind::kPickPoint:
    case ScriptItem::Kind::kPickHandle:
      // Points already in the item are taken as they are; ref matters just for typed text.
      out = item.point;
      return true;
    case ScriptItem::Kind::kText:
      return ParsePoint(item.text, ref, out);
    default:
      return false;
  }
}

std::wstring ItemText(const ScriptItem& item) {
  switch (item.kind) {
    case ScriptItem::Kind::kText: return item.text;
    case ScriptItem::Kind::kReal: return NumberText(item.real);
    case ScriptItem::Kind::kInteger: return std::to_wstring(item.integer);
    case ScriptItem::Kind::kPoint:
    case ScriptItem::Kind::kPickPoint: return PointText(item.point);
    // Picks by handle, Enter and cancel have no text form and give an empty string.
    default: return std::wstring();
  }
}

// The zero-size check protects the size - 1 below from wrapping around. An overlong text is cut
// but still terminated: "LINE" in a buffer of 4 becomes "LIN" with RTINPUTTRUNCATED, while a
// buffer of 5 holds it whole.
int CopyText(const std::wstring& text, wchar_t* out, std::size_t size) {
  if (out == nullptr || size == 0) return RTERROR;
  if (text.size() + 1 > size) {
    std::wmemcpy(out, text.c_str(), size - 1);
    out[size - 1] = 0;
    return RTINPUTTRUNCATED;
  }
  std::wmemcpy(out, text.c_str(), text.size() + 1);
  return RTNORM;
}

void ToAds(const ZcGePoint3d& p, ads_point out) {
  out[0] = p.x;
  out[1] = p.y;
  out[2] = p.z;
}

// The outcome of reading one answer: a final status, or "ask again".
constexpr int kAskAgain = 0;

// Common handling of Enter, cancel and keywords. Returns a status, or
// kAskAgain to go on with the input's own interpretation (-1).
int CommonAnswer(const InitGet& st, const ScriptItem& item, bool& handled) {
  // handled gives kAskAgain its two meanings: when true, the caller must prompt again; when false,
  // the item is still unread and the caller interprets it itself.
  handled = true;
  if (item.kind == ScriptItem::Kind::kCancel) return Cancelled();
  if (IsEnter(item)) {
    Echo(L"");
    // Under RSG_NONULL Enter is no answer, and the prompt is repeated.
    if ((st.flags & RSG_NONULL) != 0) return kAskAgain;
    return RTNONE;
  }
  if (item.kind == ScriptItem::Kind::kText) {
    std::wstring kw;
    // Keywords are tried before values, so a keyword that looks like a number or a point wins over
    // that reading.
    if (MatchKeyword(st, Trim(item.text), kw)) {
      Echo(Trim(item.text));
      return Keyworded(kw);
    }
  }
  handled = false;
  return kAskAgain;
}

// Numeric checks of RSG_NOZERO / RSG_NONEG; a message and false on refusal.
bool NumberAllowed(const InitGet& st, double v) {
  // On a false result the callers keep looping, so the user gets another try under the same
  // settings.
  if ((st.flags & RSG_NOZERO) != 0 && v == 0.0) {
    Complain(L"Value must be nonzero.");
    return false;
  }
  if ((st.flags & RSG_NONEG) != 0 && v < 0.0) {
    Complain(L"Value must be positive.");
    return false;
  }
  return true;
}

// Text that is no value: RSG_OTHER makes it a keyword.
int OtherOrComplain(const InitGet& st, const ScriptItem& item, const wchar_t* message) {
  // Just typed text can become a free keyword; a refused number or pick item still gets the
  // message.
  if ((st.flags & RSG_OTHER) != 0 && item.kind == ScriptItem::Kind::kText) {
    Echo(Trim(item.text));
    return Keyworded(Trim(item.text));
  }
  Complain(message);
  return kAskAgain;
}

// Reads a second point for distance and angle prompts without a base point.
int SecondPoint(const ZcGePoint3d& first, ZcGePoint3d& second) {
  for (;;) {
    ShowPrompt(L"\nSpecify second point: ");
    ScriptItem item;
    if (!NextInput(item)) return Cancelled();
    if (item.kind == ScriptItem::Kind::kCancel) return Cancelled();
    // Keywords and the prompt's flags don't apply here, and Enter is refused as an invalid point.
    // The loop therefore ends with RTNORM or RTCAN. "@" is relative to the first point.
    if (ItemPoint(item, first, second)) {
      Echo(PointText(second));
      return RTNORM;
    }
    Complain(L"Invalid point.");
  }
}

int GetPointImpl(const ads_point pt, const wchar_t* prompt, ads_point result) {
  // Taken before the null check so that a failed call doesn't leave its settings for the next
  // prompt.
  const InitGet st = TakeInitGet();
  if (result == nullptr) return RTERROR;
  // Without a base point, "@" refers to the last point entered.
  const ZcGePoint3d ref = pt != nullptr ? ZcGePoint3d(pt[0], pt[1], pt[2]) : LastPoint();
  for (;;) {
    ShowPrompt(prompt);
    ScriptItem item;
    if (!NextInput(item)) return Cancelled();
    bool handled = false;
    const int common = CommonAnswer(st, item, handled);
    if (handled) {
      if (common == kAskAgain) continue;
      return common;
    }
    ZcGePoint3d p;
    if (ItemPoint(item, ref, p)) {
      // Filtering comes before the echo, the result and the last point, so these three agree on
      // the filtered position.
      p = FilterInputPoint(p, ref);  // input-point filter and monitors
      Echo(PointText(p));
      ToAds(p, result);
      SetLastPoint(p);
      return RTNORM;
    }
    if (OtherOrComplain(st, item, L"Invalid point.") != kAskAgain) return RTKWORD;
  }
}

// Distance and angle prompts share this: a typed value, or points.
enum class Measure { kDistance, kAngle, kOrient };

// Tries the answer as a typed value first and as a point second. kAngle is measured from the base
// angle, kOrient from the X axis; both come back between 0 and 2 pi.
int GetMeasure(Measure what, const ads_point pt, const wchar_t* prompt, ads_real* value) {
  const InitGet st = TakeInitGet();
  if (value == nullptr) return RTERROR;
  const bool hasBase = pt != nullptr;
  const ZcGePoint3d base = hasBase ? ZcGePoint3d(pt[0], pt[1], pt[2]) : ZcGePoint3d();
  const ZcDbDatabase* db = Db();
  const double angbase = db ? db->angbase() : 0.0;
  const bool clockwise = db ? db->angdir() : false;
  for (;;) {
    ShowPrompt(prompt);
    ScriptItem item;
    if (!NextInput(item)) return Cancelled();
    bool handled = false;
    const int common = CommonAnswer(st, item, handled);
    if (handled) {
      if (common == kAskAgain) continue;
      return common;
    }
    // A typed value.
    // Numbers are typed text: an angle counts in the angle units.
    bool typed = false;
    double v = 0.0;
    if (item.kind == ScriptItem::Kind::kText || item.kind == ScriptItem::Kind::kReal ||
        item.kind == ScriptItem::Kind::kInteger) {
      const std::wstring text = ItemText(item);
      typed = what == Measure::kDistance ? ParseDistance(text, -1, v) : ParseAngle(text, -1, v);
    }
    if (typed) {
      Echo(Trim(ItemText(item)));
      if (what == Measure::kDistance) {
        if (!NumberAllowed(st, v)) continue;
        *value = v;
        return RTNORM;
      }
      const double absolute = angbase + (clockwise ? -v : v);
      // Example with a base of pi/2 and clockwise angles: a typed pi/2 makes absolute 0, so
      // kOrient returns 0 and kAngle returns -pi/2 normalised to 3 pi/2.
      const double result = what == Measure::kOrient ? Normalise(absolute) : Normalise(absolute - angbase);
      // The test follows normalising, so a value that comes out as a whole turn counts as zero.
      // RSG_NONEG has no effect on angles.
      if ((st.flags & RSG_NOZERO) != 0 && result == 0.0) {
        Complain(L"Value must be nonzero.");
        continue;
      }
      *value = result;
      return RTNORM;
    }
    // Points.
    ZcGePoint3d p1;
    if (ItemPoint(item, hasBase ? base : LastPoint(), p1)) {
      Echo(PointText(p1));
      ZcGePoint3d from = base;
      ZcGePoint3d to = p1;
      // With no base point the first answer becomes the start, and a second point is requested. A
      // cancel there ends the whole prompt.
      if (!hasBase) {
        from = p1;
        const int st2 = SecondPoint(p1, to);
        if (st2 != RTNORM) return st2;
      }
      SetLastPoint(to);
      if (what == Measure::kDistance) {
        // RSG_2D ignores height: from (0,0,0) to (3,4,12) the distance is 13, or 5 with the flag.
        const double dz = (st.flags & RSG_2D) != 0 ? 0.0 : to.z - from.z;
        const double d = std::sqrt((to.x - from.x) * (to.x - from.x) + (to.y - from.y) * (to.y - from.y) + dz * dz);
        if (!NumberAllowed(st, d)) continue;
        *value = d;
        return RTNORM;
      }
      // Z plays no part in the direction. With a base of pi/2, pointing along +Y gives pi/2 for
      // kOrient and 0 for kAngle.
      const double theta = Normalise(std::atan2(to.y - from.y, to.x - from.x));
      *value = what == Measure::kOrient ? theta : Normalise(theta - angbase);
      return RTNORM;
    }
    const wchar_t* message = what == Measure::kDistance ? L"Requires numeric distance or two points."
                                                        : L"Requires valid numeric angle or second point.";
    if (OtherOrComplain(st, item, message) != kAskAgain) return RTKWORD;
  }
}

bool ParseInteger(const std::wstring& text, long& v) {
  const std::wstring s = Trim(text);
  if (s.empty()) return false;
  std::size_t i = 0;
  bool negative = false;
  if (s[0] == L'+' || s[0] == L'-') {
    negative = s[0] == L'-';
    i = 1;
  }
  if (i >= s.size()) return false;
  long long x = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < L'0' || s[i] > L'9') return false;
    x = x * 10 + (s[i] - L'0');
    // Checked after each digit, so x can't overflow however long the text is. 40000 still passes
    // and gets the range message in zcedGetInt; 2000000 is refused here as no integer.
    if (x > 1000000) return false;  // far outside the range anyway
  }
  v = static_cast<long>(negative ? -x : x);
  return true;
}

}  // namespace
}  // namespace ed
}  // namespace kxp

using namespace kxp::ed;
using kxp::ScriptItem;

// Replaces whatever was pending, so two calls in a row don't add up. A null list sets flags
// without keywords.
int zcedInitGet(int val, const wchar_t* kwl) {
  InitGet st;
  st.flags = val;
  if (kwl != nullptr) {
    bool inGlobal = false;
    const std::wstring list = kwl;
    std::size_t i = 0;
    while (i < list.size()) {
      while (i < list.size() && kxp::IsSpace(list[i])) ++i;
      std::size_t j = i;
      while (j < list.size() && !kxp::IsSpace(list[j])) ++j;
      if (j > i) {
        std::wstring token = list.substr(i, j - i);
        // The first underscore switches to the global list for the rest of the string, so "Yes No
        // _Yes No" and "Yes No _ Yes No" give the same pairs. A lone underscore becomes empty and
        // adds no keyword.
        if (token[0] == L'_') {
          inGlobal = true;
          token.erase(0, 1);
        }
        if (!token.empty()) (inGlobal ? st.global : st.local).push_back(ParseKeyword(token));
      }
      i = j;
    }
  }
  Pending() = std::move(st);
  return RTNORM;
}

int zcedGetPoint(const ads_point pt, const wchar_t* prompt, ads_point result) { return GetPointImpl(pt, prompt, result); }

int zcedGetCorner(const ads_point pt, const wchar_t* prompt, ads_point result) {
  if (pt == nullptr) {
    // Returning without this would leave the settings pending for the next prompt.
    TakeInitGet();
    return RTERROR;
  }
  return GetPointImpl(pt, prompt, result);
}

int zcedGetInt(const wchar_t* prompt, int* value) {
  const InitGet st = TakeInitGet();
  if (value == nullptr) return RTERROR;
  for (;;) {
    ShowPrompt(prompt);
    ScriptItem item;
    if (!NextInput(item)) return Cancelled();
    bool handled = false;
    const int common = CommonAnswer(st, item, handled);
    if (handled) {
      if (common == kAskAgain) continue;
      return common;
    }
    long v = 0;
    bool ok = false;
    if (item.kind == ScriptItem::Kind::kInteger) {
      v = item.integer;
      ok = true;
    } else if (item.kind == ScriptItem::Kind::kReal) {
      // Accepts 3.0 but not 2.5. The size limit also keeps the conversion to long defined, and NaN
      // fails the first comparison.
      ok = std::trunc(item.real) == item.real && std::fabs(item.real) < 1e6;
      v = ok ? static_cast<long>(item.real) : 0;
    } else if (item.kind == ScriptItem::Kind::kText) {
      ok = ParseInteger(item.text, v);
    }
    if (!ok) {
      if (OtherOrComplain(st, item, L"Requires an integer value.") != kAskAgain) return RTKWORD;
      continue;
    }
    Echo(std::to_wstring(v));
    if (v < -32768 || v > 32767) {
      Complain(L"Requires an integer between -32768 and 32767.");
      continue;
    }
    if (!NumberAllowed(st, static_cast<double>(v))) continue;
    *value = static_cast<int>(v);
    return RTNORM;
  }
}

int zcedGetReal(const wchar_t* prompt, ads_real* value) {
  const InitGet st = TakeInitGet();
  if (value == nullptr) return RTERROR;
  for (;;) {
    ShowPrompt(prompt);
    ScriptItem item;
    if (!NextInput(item)) return Cancelled();
    bool handled = false;
    const int common = CommonAnswer(st, item, handled);
    if (handled) {
      if (common == kAskAgain) continue;
      return common;
    }
    double v = 0.0;
    bool ok = false;
    if (item.kind == ScriptItem::Kind::kReal) {
      v = item.real;
      // Infinity and NaN are treated as no number at all.
      ok = std::isfinite(v);
    } else if (item.kind == ScriptItem::Kind::kInteger) {
      v = static_cast<double>(item.integer);
      ok = true;
    } else if (item.kind == ScriptItem::Kind::kText) {
      ok = ParseDistance(item.text, 2, v);
    }
    if (!ok) {
      if (OtherOrComplain(st, item, L"Requires a real number.") != kAskAgain) return RTKWORD;
      continue;
    }
    Echo(NumberText(v));
    if (!NumberAllowed(st, v)) continue;
    *value = v;
    return RTNORM;
  }
}

int zcedGetDist(const ads_point pt, const wchar_t* prompt, ads_real* value) {
  return GetMeasure(Measure::kDistance, pt, prompt, value);
}

int zcedGetAngle(const ads_point pt, const wchar_t* prompt, ads_real* value) {
  return GetMeasure(Measure::kAngle, pt, prompt, value);
}

int zcedGetOrient(const ads_point pt, const wchar_t* prompt, ads_real* value) {
  return GetMeasure(Measure::kOrient, pt, prompt, value);
}

int zcedGetString(int cronly, const wchar_t* prompt, wchar_t* result, std::size_t bufsize) {
  // Drops the pending settings: string input is checked against neither flags nor keywords.
  TakeInitGet();
  if (result == nullptr || bufsize == 0) return RTERROR;
  for (;;) {
    ShowPrompt(prompt);
    ScriptItem item;
    if (!NextInput(item)) return Cancelled();
    if (item.kind == ScriptItem::Kind::kCancel) return Cancelled();
    if (item.kind == ScriptItem::Kind::kNone) {
      Echo(L"");
      // Enter is a valid answer here, an empty string with RTNORM rather than RTNONE.
      return CopyText(L"", result, bufsize);
    }
    if (item.kind == ScriptItem::Kind::kPickHandle) {
      Complain(L"Invalid input.");
      continue;
    }
    std::wstring text = ItemText(item);
    if (cronly == 0 && item.kind == ScriptItem::Kind::kText) {
      // A blank ends the input; what follows is typed into the next prompt.
      const std::size_t blank = text.find_first_of(L" \t");
      // "abc def" returns "abc" and leaves "def" for the next prompt. One blank is dropped, so
      // with two blanks the rest starts with the second.
      if (blank != std::wstring::npos) {
        const std::wstring rest = text.substr(blank + 1);
        text.erase(blank);
        // The rest must go to the front, ahead of items already waiting, to keep the typed order.
        kxp::InputScript::instance().pushFront(ScriptItem::Text(rest));
      }
    }
    Echo(text);
    return CopyText(text, result, bufsize);
  }
}

// The caller's buffer must hold kLegacyBuffer characters, because its real size can't be checked.
int zcedGetString(int cronly, const wchar_t* prompt, wchar_t* result) {
  return zcedGetString(cronly, prompt, result, kLegacyBuffer);
}

int zcedGetKword(const wchar_t* prompt, wchar_t* result, std::size_t bufsize) {
  const InitGet st = TakeInitGet();
  if (result == nullptr || bufsize == 0) return RTERROR;
  for (;;) {
    ShowPrompt(prompt);
    ScriptItem item;
    if (!NextInput(item)) return Cancelled();
    if (item.kind == ScriptItem::Kind::kCancel) return Cancelled();
    if (IsEnter(item)) {
      Echo(L"");
      if ((st.flags & RSG_NONULL) != 0) continue;
      // The buffer is emptied so that the caller doesn't read old text along with RTNONE.
      CopyText(L"", result, bufsize);
      return RTNONE;
    }
    if (item.kind == ScriptItem::Kind::kText) {
      const std::wstring typed = Trim(item.text);
      std::wstring kw;
      if (MatchKeyword(st, typed, kw)) {
        Echo(typed);
        // The full global spelling is returned, not what was typed; the status is RTNORM, or
        // RTINPUTTRUNCATED if it didn't fit.
        return CopyText(kw, result, bufsize);
      }
      if ((st.flags & RSG_OTHER) != 0) {
        Echo(typed);
        return CopyText(typed, result, bufsize);
      }
    }
    Complain(L"Invalid option keyword.");
  }
}

int zcedGetKword(const wchar_t* prompt, wchar_t* result) { return zcedGetKword(prompt, result, kLegacyBuffer); }

int zcedGetInput(wchar_t* str, std::size_t bufsize) {
  if (str == nullptr || bufsize == 0) return RTERROR;
  // Reading doesn't use the keyword up, so repeated calls return the same text.
  if (!HaveKeyword()) {
    str[0] = 0;
    return RTERROR;
  }
  return CopyText(LastKeyword(), str, bufsize);
}

int zcedGetInput(wchar_t* str) { return zcedGetInput(str, kLegacyBuffer); }

int zcedEntSel(const wchar_t* str, ads_name entres, ads_point ptres) {
  const InitGet st = TakeInitGet();
  if (entres == nullptr) return RTERROR;
  // Cleared first, so that a 52 or 7 left by an earlier selection isn't taken for this one's.
  SetErrno(0);
  for (;;) {
    ShowPrompt(str != nullptr ? str : L"\nSelect object: ");
    ScriptItem item;
    if (!NextInput(item)) return Cancelled();
    if (item.kind == ScriptItem::Kind::kCancel) return Cancelled();
    if (IsEnter(item)) {
      Echo(L"");
      // Enter and a missed pick both return RTERROR; the error number separates them, 52 here and
      // 7 below. RSG_NONULL isn't consulted.
      SetErrno(52);
      return RTERROR;
    }
    if (item.kind == ScriptItem::Kind::kText) {
      std::wstring kw;
      if (MatchKeyword(st, Trim(item.text), kw)) {
        Echo(Trim(item.text));
        return Keyworded(kw);
      }
    }
    ZcDbObjectId id;
    ZcGePoint3d at;
    bool found = false;
    if (item.kind == ScriptItem::Kind::kPickHandle) {
      at = item.point;
      Echo(L"<pick>");
      found = EntityByHandle(item.handle, id);
    } else if (ItemPoint(item, LastPoint(), at)) {
      Echo(PointText(at));
      found = EntityAtPoint(at, id);
    } else {
      if (OtherOrComplain(st, item, L"*Invalid selection*") != kAskAgain) return RTKWORD;
      continue;
    }
    if (!found) {
      Complain(L"Nothing selected.");
      SetErrno(7);
      return RTERROR;
    }
    // The name is built in a local first, so entres is left alone when the conversion fails.
    ads_name name = {0, 0};
    if (zcdbGetZdsName(name, id) != Zcad::eOk) {
      SetErrno(7);
      return RTERROR;
    }
    entres[0] = name[0];
    entres[1] = name[1];
    if (ptres != nullptr) ToAds(at, ptres);
    return RTNORM;
  }
}
