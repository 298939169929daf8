// Objects made while a scope is open on the thread take their memory from
// the slabs of the object pool (ObjectPool.cpp): the drawing readers open
// one for the objects of a read.
#pragma once

#include <cstddef>

namespace kxp {

class ObjectPoolScope {
public:
  ObjectPoolScope();
  ~ObjectPoolScope();
  ObjectPoolScope(const ObjectPoolScope&) = delete;
  ObjectPoolScope& operator=(const ObjectPoolScope&) = delete;
};

// Memory made ready on a thread of its own while a large read runs, so the
// reading thread does not wait for memory the process never had (its first
// touch costs more than the parse that fills it): first the pages of a read
// range (a mapped file, read from its start), then empty slabs of the pool,
// a few ahead of the slabs the read takes, up to about `slabBytes` in all.
// The thread is stopped and joined when the object goes; slabs made but not
// taken stay as the pool's spares. Where no thread can be started the read
// goes on without one.
class ObjectPoolAhead {
public:
  ObjectPoolAhead(const void* file, std::size_t fileBytes, std::size_t slabBytes);
  ~ObjectPoolAhead();
  ObjectPoolAhead(const ObjectPoolAhead&) = delete;
  ObjectPoolAhead& operator=(const ObjectPoolAhead&) = delete;

  // Whether a thread works for this object.
  bool running() const { return mWorker != nullptr; }

private:
  struct Worker;
  Worker* mWorker = nullptr;
};

// Asks the thread of the ObjectPoolAhead alive, if any, to have the pages
// of [p, p + bytes) now, before the slabs it makes next: for a large array
// the reader has reserved and fills from the start. Only the pages are had
// (their contents never change), so a range freed meanwhile costs nothing
// but the try.
void PopulateAhead(const void* p, std::size_t bytes);

}  // namespace kxp
