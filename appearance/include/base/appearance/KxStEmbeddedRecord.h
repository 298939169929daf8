// The base of the records that live inside a database object: their
// open-mode checks go to the owner.
#pragma once

class ZcDbObject;

namespace kxst {

// The checks of a record that has none of its own: it allows everything.
struct NoOwnChecks {
  void assertReadEnabled() const {}
  void assertWriteEnabled(bool = true, bool = true) {}
  void assertNotifyEnabled() const {}
};

// A record that lives inside a database object, its owner: the record's
// open-mode checks are the owner's, so its accessors assert what the owner's
// would. `Base` is what the record is besides, and its checks apply while the
// record has no owner: a database object filed inside another one checks
// itself then; a plain record (NoOwnChecks) allows everything. `Owner` is the
// owner's class (complete where the checks are called). The record never
// opens, closes or deletes its owner, and a copy starts without one.
template <class Base = NoOwnChecks, class Owner = ZcDbObject>
class EmbeddedRecord : public Base {
public:
  using Base::Base;
  EmbeddedRecord() = default;
  EmbeddedRecord(const EmbeddedRecord& other) : Base(other) {}
  EmbeddedRecord& operator=(const EmbeddedRecord& other) {
    Base::operator=(other);
    return *this;
  }

  void assertReadEnabled() const {
    if (m_owner != nullptr) m_owner->assertReadEnabled();
    else Base::assertReadEnabled();
  }
  void assertWriteEnabled(bool autoUndo = true, bool recordModified = true) {
    if (m_owner != nullptr) m_owner->assertWriteEnabled(autoUndo, recordModified);
    else Base::assertWriteEnabled(autoUndo, recordModified);
  }
  void assertNotifyEnabled() const {
    if (m_owner != nullptr) m_owner->assertNotifyEnabled();
    else Base::assertNotifyEnabled();
  }

protected:
  ~EmbeddedRecord() = default;
  Owner* m_owner = nullptr;
};

}  // namespace kxst
