// The plain accessors of an object's member, one line each in the source
// file: the getter checks that the object is open for read and answers the
// member, the setter checks that it is open for write and sets it. They
// serve database objects and the records that live inside one (whose checks
// go to their owner), in every module from this one up.
//
// One style: the class declares the accessors, its source file defines them
// with these macros (out of line, so the checks stay in the module that owns
// the class). A setter that does more than set (clears a cache, validates,
// tolerates a read-only object) is written out, or by a macro of its own.
// `Member` is any expression that names the member (`m_x`, `m.x`,
// `m_values[2]`).
#pragma once

// Type Class::Get() const
#define KXOB_GETTER(Class, Type, Get, Member) \
  Type Class::Get() const {                   \
    assertReadEnabled();                      \
    return Member;                            \
  }

// void Class::Set(Arg value)
#define KXOB_SETTER(Class, Arg, Set, Member) \
  void Class::Set(Arg value) {               \
    assertWriteEnabled();                    \
    Member = value;                          \
  }

// Both, the setter taking the value itself (numbers, enumerations, ids).
#define KXOB_ACCESSORS(Class, Type, Get, Set, Member) \
  KXOB_GETTER(Class, Type, Get, Member)               \
  KXOB_SETTER(Class, Type, Set, Member)

// Both, the setter taking a const reference to the value (texts, points).
#define KXOB_REF_ACCESSORS(Class, Type, Get, Set, Member) \
  KXOB_GETTER(Class, Type, Get, Member)                   \
  KXOB_SETTER(Class, const Type&, Set, Member)
