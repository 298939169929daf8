/*
 * Runs an editor command from code, with its answers supplied in advance. zcedCommandS packs its
 * variable arguments into a resbuf chain and hands it to zcedCmdS, which turns the nodes after the
 * command name into script items, puts them at the front of the shared InputScript and calls
 * RunCommand. Leftover answers are taken out again before the result is mapped to RTNORM, RTCAN or
 * RTERROR. zcdbEntLast stands apart and gives the name of the current space's last entity.
 */
#include <ed/CommandCall.h>

#include <db/AdsNames.h>
#include <db/Entity.h>
#include <db/Resbuf.h>
#include <ed/CommandLine.h>
#include <ed/InputScript.h>
#include <ed/SelectionSet.h>
#include <ed/SysVars.h>

#include "EdInternal.h"

#include <cstdarg>
#include <vector>

namespace {

using kxp::ScriptItem;

// The picks of an entity name: its handle.
bool PickOf(const ads_name name, std::vector<ScriptItem>& out) {
  ZcDbObjectId id;
  if (zcdbGetObjectId(id, name) != Zcad::eOk || id.isNull()) return false;
  out.push_back(ScriptItem::PickHandle(id.handle()));
  return true;
}

// Items already appended stay in out when a later node fails, so the caller must discard out on
// false. A selection set adds one pick for each id it yields, so one node can become several
// items.
bool ItemsOf(const resbuf* rb, std::vector<ScriptItem>& out) {
  for (; rb != nullptr; rb = rb->rbnext) {
    switch (rb->restype) {
      case RTSTR: out.push_back(ScriptItem::Text(rb->resval.rstring ? rb->resval.rstring : L"")); break;
      case RTPOINT:
      case RT3DPOINT:
        out.push_back(ScriptItem::Point(ZcGePoint3d(rb->resval.rpoint[0], rb->resval.rpoint[1],
                                                    rb->restype == RTPOINT ? 0.0 : rb->resval.rpoint[2])));
        break;
      case RTREAL: out.push_back(ScriptItem::Real(rb->resval.rreal)); break;
      case RTSHORT: out.push_back(ScriptItem::Integer(rb->resval.rint)); break;
      case RTLONG: out.push_back(ScriptItem::Integer(rb->resval.rlong)); break;
      case RTNONE: out.push_back(ScriptItem::None()); break;
      case RTENAME:
        if (!PickOf(rb->resval.rlname, out)) return false;
        break;
      case RTPICKS: {
        std::vector<ZcDbObjectId> ids;
        if (!kxp::SelectionSetIds(rb->resval.rlname, ids)) return false;
        for (const ZcDbObjectId& id : ids) out.push_back(ScriptItem::PickHandle(id.handle()));
        break;
      }
      default: return false;
    }
  }
  return true;
}

}  // namespace

int zcedCmdS(const resbuf* rb) {
  if (rb == nullptr || rb->restype != RTSTR || rb->resval.rstring == nullptr) return RTERROR;
  const std::wstring name = rb->resval.rstring;
  std::vector<ScriptItem> items;
  // Conversion finishes before the script is touched, so an unusable argument leaves the pending
  // input as it was.
  if (!ItemsOf(rb->rbnext, items)) return RTERROR;
  kxp::InputScript& script = kxp::InputScript::instance();
  const std::size_t before = script.size();
  // pushFront puts each item ahead of the previous one, so walking backwards keeps the order: P1,
  // P2 go in as P2, then P1, and the command takes P1 first.
  for (auto it = items.rbegin(); it != items.rend(); ++it) script.pushFront(*it);
  // With CMDECHO off, a command run from code says nothing on the command
  // line (its prompts and messages are not echoed).
  resbuf echo{};
  const bool quiet = zcedGetVar(L"CMDECHO", &echo) == RTNORM && echo.restype == RTSHORT && echo.resval.rint == 0;
  kxp::CommandLineSink previous;
  if (quiet) previous = kxp::SetCommandLineSink([](const std::wstring&) {});
  const kxp::CommandResult result = kxp::RunCommand(name.c_str());
  if (quiet) kxp::SetCommandLineSink(previous);
  // What the command did not take goes: it was meant for this command only.
  for (ScriptItem dropped; script.size() > before && script.take(dropped);) {
  }
  switch (result) {
    case kxp::CommandResult::kEnded: return RTNORM;
    case kxp::CommandResult::kCancelled: return RTCAN;
    default: return RTERROR;
  }
}

int zcedCommandS(int rtype, ...) {
  va_list ap;
  va_start(ap, rtype);
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  bool ok = true;
  // The list ends at a type of 0 or RTNONE, so callers must close it with one of them, and an
  // empty answer cannot be passed this way.
  for (int type = rtype; type != 0 && type != RTNONE && ok; type = va_arg(ap, int)) {
    resbuf* rb = zcutNewRb(type);
    switch (type) {
      case RTSTR: rb->resval.rstring = zcutNewString(va_arg(ap, const wchar_t*)); break;
      case RTPOINT:
      case RT3DPOINT: {
        const double* p = va_arg(ap, const double*);
        if (p == nullptr) {
          ok = false;
          break;
        }
        for (int k = 0; k < 3; ++k) rb->resval.rpoint[k] = (type == RTPOINT && k == 2) ? 0.0 : p[k];
        break;
      }
      case RTREAL: rb->resval.rreal = va_arg(ap, double); break;
      // A short travels through variable arguments as an int, so it is read as an int and
      // narrowed.
      case RTSHORT: rb->resval.rint = static_cast<short>(va_arg(ap, int)); break;
      case RTLONG: rb->resval.rlong = static_cast<std::int32_t>(va_arg(ap, int)); break;
      case RTENAME:
      case RTPICKS: {
        const LONG_PTR* n = va_arg(ap, const LONG_PTR*);
        if (n == nullptr) {
          ok = false;
          break;
        }
        rb->resval.rlname[0] = n[0];
        rb->resval.rlname[1] = n[1];
        break;
      }
      default: ok = false; break;
    }
    // The node is linked even after a failure, so zcutRelRb(head) frees it with the rest.
    if (head == nullptr) head = rb;
    else tail->rbnext = rb;
    tail = rb;
  }
  va_end(ap);
  const int result = ok ? zcedCmdS(head) : RTERROR;
  zcutRelRb(head);
  return result;
}

int zcdbEntLast(ads_name result) {
  if (result == nullptr) return RTERROR;
  const std::vector<ZcDbObjectId> last = kxp::ed::LastEntityIds();
  if (last.empty()) return RTERROR;
  // Filled locally first, so result is unchanged when the lookup fails.
  ads_name name;
  if (zcdbGetZdsName(name, last.front()) != Zcad::eOk) return RTERROR;
  result[0] = name[0];
  result[1] = name[1];
  return RTNORM;
}
