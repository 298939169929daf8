// The enumerations of user properties: the five property kinds and the kind
// of a property's domain (its list of offered values).
#pragma once

namespace KxSt {

// The kind of a user property; also the code filed before each property.
enum DataPropertyType : int {
  kDataPropertyNone = -1,
  kDataPropertyBoolean = 0,
  kDataPropertyInteger = 1,
  kDataPropertyString = 2,
  kDataPropertyDouble = 3,
  kDataPropertyHyperlink = 4
};

// 0: the domain only suggests values; 1: the offered default is one of the
// domain entries. Other values are kept and filed but carry no behaviour.
enum DataPropertyDomenType : int { kDomenFree = 0, kDomenList = 1 };

}  // namespace KxSt
