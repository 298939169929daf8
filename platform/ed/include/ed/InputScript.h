// The script of user input that answers the editor's prompts: what a user
// would type or pick, fed by the host (from a scenario or the command line)
// or by a test. Prompts take items from the front; an empty script answers a
// prompt with RTCAN, so a run never waits for input that cannot come.
//
// Items:
//   text      what the user types; the prompt interprets it (a point "x,y"
//             or "x,y,z", "@dx,dy" relative, "d<angle" polar, a number, a
//             keyword, a string, a command name at the command prompt). An
//             empty text is Enter.
//   point     a picked point (current UCS coordinates)
//   real / integer   a typed number
//   cancel    Esc: the prompt answers RTCAN
//   none      Enter: RTNONE where empty input is allowed
//   pick      an entity pick: by the entity's handle (in the working
//             database) or at a point (the topmost entity there)
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include <db/Handle.h>
#include <ge/Point3d.h>

namespace kxp {

struct ScriptItem {
  enum class Kind { kText, kPoint, kReal, kInteger, kCancel, kNone, kPickHandle, kPickPoint };
  Kind kind = Kind::kNone;
  std::wstring text;
  ZcGePoint3d point;
  double real = 0.0;
  long integer = 0;
  ZcDbHandle handle;

  static ScriptItem Text(std::wstring t);
  static ScriptItem Point(const ZcGePoint3d& p);
  static ScriptItem Real(double v);
  static ScriptItem Integer(long v);
  static ScriptItem Cancel();
  static ScriptItem None();
  // A pick of the entity with that handle; pickPoint is the point reported
  // with the pick (UCS).
  static ScriptItem PickHandle(const ZcDbHandle& h, const ZcGePoint3d& pickPoint = ZcGePoint3d::kOrigin);
  static ScriptItem PickPoint(const ZcGePoint3d& p);
};

class InputScript {
public:
  // The editor's script.
  static InputScript& instance();

  void push(ScriptItem item) { mItems.push_back(std::move(item)); }
  void pushFront(ScriptItem item) { mItems.push_front(std::move(item)); }
  void pushText(const wchar_t* text) { push(ScriptItem::Text(text != nullptr ? text : L"")); }
  void pushPoint(const ZcGePoint3d& p) { push(ScriptItem::Point(p)); }
  void pushReal(double v) { push(ScriptItem::Real(v)); }
  void pushInteger(long v) { push(ScriptItem::Integer(v)); }
  void pushKeyword(const wchar_t* kw) { pushText(kw); }
  void pushCancel() { push(ScriptItem::Cancel()); }
  void pushNone() { push(ScriptItem::None()); }
  void pushPickHandle(const ZcDbHandle& h, const ZcGePoint3d& pickPoint = ZcGePoint3d::kOrigin) {
    push(ScriptItem::PickHandle(h, pickPoint));
  }
  void pushPickPoint(const ZcGePoint3d& p) { push(ScriptItem::PickPoint(p)); }
  // Splits command-line text into text items the way the command line reads
  // keys: a blank or a line break ends an input, so two in a row give an
  // empty input (Enter); the text after the last separator is an input too.
  // The characters ESC (0x1B) and Ctrl+C (0x03) are Esc (cancel) items.
  void pushCommandLine(const wchar_t* text);

  bool empty() const { return mItems.empty(); }
  std::size_t size() const { return mItems.size(); }
  void clear() { mItems.clear(); }
  // Takes the front item; false when the script is empty.
  bool take(ScriptItem& out);
  // The front item without taking it; null when empty.
  const ScriptItem* peek() const { return mItems.empty() ? nullptr : &mItems.front(); }

private:
  std::deque<ScriptItem> mItems;
};

}  // namespace kxp
