// The plain accessors of an object's member, written as one line each: the
// getter checks that the object is open for read and answers the member, the
// setter checks that it is open for write and sets it. They serve database
// objects and the records that live inside one (whose checks go to their
// owner). `Member` is any expression that names the member (`m_x`, `m.x`,
// `m_values[2]`).
#pragma once

// Type Class::Get() const
#define KXST_GETTER(Class, Type, Get, Member) \
  Type Class::Get() const {                   \
    assertReadEnabled();                      \
    return Member;                            \
  }

// void Class::Set(Arg value)
#define KXST_SETTER(Class, Arg, Set, Member) \
  void Class::Set(Arg value) {               \
    assertWriteEnabled();                    \
    Member = value;                          \
  }

// Both, the setter taking the value itself.
#define KXST_ACCESSORS(Class, Type, Get, Set, Member) \
  KXST_GETTER(Class, Type, Get, Member)               \
  KXST_SETTER(Class, Type, Set, Member)

// Both, the setter taking a const reference to the value.
#define KXST_REF_ACCESSORS(Class, Type, Get, Set, Member) \
  KXST_GETTER(Class, Type, Get, Member)                   \
  KXST_SETTER(Class, const Type&, Set, Member)

// Both, defined inside the class body; the setter takes a const reference.
#define KXST_INLINE_REF_ACCESSORS(Type, Get, Set, Member) \
  Type Get() const {                                      \
    assertReadEnabled();                                  \
    return Member;                                        \
  }                                                       \
  void Set(const Type& value) {                           \
    assertWriteEnabled();                                 \
    Member = value;                                       \
  }
