/*
 * Hands out one shared KxAgLabelLinks object, built on the first call.
 */
#include "KxAgLabelLinks.h"

KxAgLabelLinks& kxagLabelLinks() {
  static KxAgLabelLinks links;
  return links;
}
