/*
 * Hands out one shared KxAgCorridorLinks object, created on first call.
 */
#include "KxAgCorridorLinks.h"

KxAgCorridorLinks& kxagCorridorLinks() {
  static KxAgCorridorLinks links;
  return links;
}
