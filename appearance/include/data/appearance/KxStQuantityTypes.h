// Enumerations of quantity take-off: how an amount is measured on an entity
// and whether a quantity counts in whole or real numbers.
#pragma once

namespace KxSt {

// The measure an amount is proportional to.
enum QuantityAttachType : int {
  kQuantityAttachCount = 0,   // per piece
  kQuantityAttachLength = 1,  // per unit of length
  kQuantityAttachArea = 2     // per unit of area
};

// The kind of number a quantity is counted in.
enum QuantityUnitType : int {
  kQuantityUnitInteger = 1,
  kQuantityUnitDouble = 2
};

}  // namespace KxSt
