// Document lock modes of the host (bit values as the host defines them).
#pragma once

namespace ZcAp {

enum DocLockMode {
  kNone = 0x00,                // no lock requested / nothing
  kAutoWrite = 0x01,           // write lock taken on the caller's behalf
  kNotLocked = 0x02,           // the document holds no lock
  kWrite = 0x04,               // shared write lock
  kProtectedAutoWrite = 0x14,  // auto write that other code may not take over
  kRead = 0x20,                // read lock
  kXWrite = 0x40               // exclusive write lock
};

}  // namespace ZcAp
