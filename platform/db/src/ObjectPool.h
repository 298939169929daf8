// Objects made while a scope is open on the thread take their memory from
// the slabs of the object pool (ObjectPool.cpp): the drawing readers open
// one for the objects of a read.
#pragma once

namespace kxp {

class ObjectPoolScope {
public:
  ObjectPoolScope();
  ~ObjectPoolScope();
  ObjectPoolScope(const ObjectPoolScope&) = delete;
  ObjectPoolScope& operator=(const ObjectPoolScope&) = delete;
};

}  // namespace kxp
