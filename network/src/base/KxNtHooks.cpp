/*
 * Keeps one process-wide set of callbacks, so that this code can call functions registered from
 * elsewhere. The setters replace what was there, and the getters return null or the stored struct,
 * so callers test before they call. Vertex makers are kept by type number; the other hooks have
 * one slot each.
 */
#include "KxNtHooks.h"

#include <map>

namespace kxnt {
namespace {

struct Hooks {
  std::map<int, KxNtVertexMakeFunc> makers;
  KxNtWellHooks wells;
  KxNtConnectorJoinFunc connectorJoin = nullptr;
  KxNtVertexTextFunc vertexText = nullptr;
  KxNtValueFormatFunc valueFormat = nullptr;
  KxNtGripCallbacksFunc gripCallbacks = nullptr;
  KxNtLabelStyleHooks labelStyles;
  KxNtTooltipHooks tooltips;
};

// Built on first use, so a setter may run even during static initialisation.
Hooks& hooks() {
  static Hooks h;
  return h;
}

}  // namespace

void setVertexMaker(int type, KxNtVertexMakeFunc make) {
  // A null maker removes the entry, so an unset and a cleared type both give null.
  if (make == nullptr) hooks().makers.erase(type);
  else hooks().makers[type] = make;
}

KxNtVertexMakeFunc vertexMaker(int type) {
  // Looked up with find, as operator[] would add an empty entry.
  const auto it = hooks().makers.find(type);
  return it == hooks().makers.end() ? nullptr : it->second;
}

// 7 and 9 are refused, as is anything above 22.
bool isKindType(int type) { return (type >= 1 && type <= 6) || type == 8 || (type >= 10 && type <= 22); }

void setWellHooks(const KxNtWellHooks& wells) { hooks().wells = wells; }
const KxNtWellHooks& wellHooks() { return hooks().wells; }
void setConnectorJoinHook(KxNtConnectorJoinFunc join) { hooks().connectorJoin = join; }
KxNtConnectorJoinFunc connectorJoinHook() { return hooks().connectorJoin; }
void setVertexTextHook(KxNtVertexTextFunc fill) { hooks().vertexText = fill; }
KxNtVertexTextFunc vertexTextHook() { return hooks().vertexText; }
void setValueFormatHook(KxNtValueFormatFunc format) { hooks().valueFormat = format; }
KxNtValueFormatFunc valueFormatHook() { return hooks().valueFormat; }
void setGripCallbacksHook(KxNtGripCallbacksFunc callbacks) { hooks().gripCallbacks = callbacks; }
void setTooltipHooks(const KxNtTooltipHooks& tooltips) { hooks().tooltips = tooltips; }
const KxNtTooltipHooks& tooltipHooks() { return hooks().tooltips; }
void setLabelStyleHooks(const KxNtLabelStyleHooks& labelStyles) { hooks().labelStyles = labelStyles; }
const KxNtLabelStyleHooks& labelStyleHooks() { return hooks().labelStyles; }
KxNtGripCallbacks gripCallbacks() {
  return hooks().gripCallbacks != nullptr ? hooks().gripCallbacks() : KxNtGripCallbacks();
}

}  // namespace kxnt
