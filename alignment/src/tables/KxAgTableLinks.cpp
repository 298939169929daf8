/*
 * Holds the one links object the alignment tables share, created on first call.
 */
#include "KxAgTableLinks.h"

KxAgTableLinks& kxagTableLinks() {
  static KxAgTableLinks links;
  return links;
}
