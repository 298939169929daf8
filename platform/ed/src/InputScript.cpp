// The editor's input script.
#include <ed/InputScript.h>

namespace kxp {

// The factories fill in the kind and the fields that go with it. A reader must check the kind
// first, since the other fields keep their defaults.
ScriptItem ScriptItem::Text(std::wstring t) {
  ScriptItem i;
  i.kind = Kind::kText;
  i.text = std::move(t);
  return i;
}

ScriptItem ScriptItem::Point(const ZcGePoint3d& p) {
  ScriptItem i;
  i.kind = Kind::kPoint;
  i.point = p;
  return i;
}

ScriptItem ScriptItem::Real(double v) {
  ScriptItem i;
  i.kind = Kind::kReal;
  i.real = v;
  return i;
}

ScriptItem ScriptItem::Integer(long v) {
  ScriptItem i;
  i.kind = Kind::kInteger;
  i.integer = v;
  return i;
}

ScriptItem ScriptItem::Cancel() {
  ScriptItem i;
  i.kind = Kind::kCancel;
  return i;
}

ScriptItem ScriptItem::None() {
  ScriptItem i;
  i.kind = Kind::kNone;
  return i;
}

// Carries the picked entity's handle together with the point where it was picked.
ScriptItem ScriptItem::PickHandle(const ZcDbHandle& h, const ZcGePoint3d& pickPoint) {
  ScriptItem i;
  i.kind = Kind::kPickHandle;
  i.handle = h;
  i.point = pickPoint;
  return i;
}

ScriptItem ScriptItem::PickPoint(const ZcGePoint3d& p) {
  ScriptItem i;
  i.kind = Kind::kPickPoint;
  i.point = p;
  return i;
}

InputScript& InputScript::instance() {
  // Allocated once and never deleted, so it stays usable while other statics are destroyed at
  // exit.
  static auto* script = new InputScript();
  return *script;
}

void InputScript::pushCommandLine(const wchar_t* text) {
  if (text == nullptr) return;
  std::wstring current;
  bool pending = false;  // characters typed since the last separator
  for (const wchar_t* p = text; *p != 0; ++p) {
    const wchar_t c = *p;
    if (c == L' ' || c == L'\n' || c == L'\r' || c == L'\t') {
      // "\r\n" is one line break.
      if (c == L'\r' && p[1] == L'\n') ++p;
      // A separator ends an item even when nothing was typed, so "A  " gives "A" and then an empty
      // text, which acts as a bare Enter in a selection prompt.
      push(ScriptItem::Text(current));
      current.clear();
      pending = false;
    } else if (c == 0x1B || c == 0x03) {
      // Escape (0x1B) or Ctrl+C (0x03) first delivers the text typed before it, then the cancel,
      // so the order of typing is kept.
      if (pending) push(ScriptItem::Text(current));
      current.clear();
      pending = false;
      push(ScriptItem::Cancel());
    } else {
      current.push_back(c);
      pending = true;
    }
  }
  // Text that no separator ends still counts as an item, but a trailing separator adds no extra
  // empty one.
  if (pending) push(ScriptItem::Text(current));
}

// Hands out the oldest item and removes it. When the queue is empty, out is left untouched.
bool InputScript::take(ScriptItem& out) {
  if (mItems.empty()) return false;
  out = std::move(mItems.front());
  mItems.pop_front();
  return true;
}

}  // namespace kxp
