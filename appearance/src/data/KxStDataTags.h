// Number tags in an entity's extended data (module-internal, used by the semantic and
// quantity data managers): the application item (1001) followed by one
// group 1071 item per attached number, in the order of attaching. Also the
// lookup of the managers' data nodes under "General" of the style tree.
#pragma once

#include <appearance/KxStStyleTree.h>

#include <db/Object.h>
#include <db/ObjectId.h>
#include <rx/ZcArray.h>

class ZcDbDatabase;
class ZcDbObject;
class ZcDbObjectReactor;

namespace kxst {

// An object opened for the scope and closed at its end; get() is null when
// the id is null or the object did not open.
template <class T>
class Opened {
public:
  Opened(const ZcDbObjectId& id, ZcDb::OpenMode mode, bool openErased = false) {
    if (id.isNull() || zcdbOpenObject(m_object, id, mode, openErased) != Zcad::eOk) m_object = nullptr;
  }
  explicit Opened(T* object) : m_object(object) {}
  ~Opened() {
    if (m_object != nullptr) m_object->close();
  }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  T* get() const { return m_object; }
  T* operator->() const { return m_object; }

private:
  T* m_object = nullptr;
};

// Switches a manager's object reactor off for the scope (tags are being
// changed by the storage itself) and on again at its end.
class ReactorOff {
public:
  explicit ReactorOff(void (*setActive)(int)) : m_setActive(setActive) { m_setActive(0); }
  ~ReactorOff() { m_setActive(1); }
  ReactorOff(const ReactorOff&) = delete;
  ReactorOff& operator=(const ReactorOff&) = delete;

private:
  void (*m_setActive)(int);
};

// The entity (erased ones included) lists the number.
int tagExists(const wchar_t* application, const ZcDbObjectId& entity, int number);
// Adds the number (and the reactor) to a live entity; 0 when the number is
// listed already or the entity does not open for write as an entity.
int tagAppend(const wchar_t* application, const ZcDbObjectId& entity, int number, ZcDbObjectReactor* reactor);
// Removes the first item of the number; 0 when there is none.
int tagRemove(const wchar_t* application, const ZcDbObjectId& entity, int number);
// Appends the listed numbers in order; 1 when `numbers` is not empty.
int tagNumbers(const wchar_t* application, const ZcDbObjectId& entity, ZcArray<int>& numbers);
// The numbers an object at hand (open in any mode) lists.
ZcArray<int> tagNumbersOf(const wchar_t* application, const ZcDbObject* object);

// The entry `key` of the "General" node of the drawing's style tree, or
// null when the styles root does not open or an entry is missing. A
// "General" entry that does not open as a tree node stops the host with
// the caller's source name and line.
ZcDbObjectId generalEntry(ZcDbDatabase* db, const wchar_t* key, const wchar_t* source, int line);

// The entry `key` of a data root, or null without a root or entry. A root
// that does not open as a tree node stops the host with the caller's source
// name and line.
ZcDbObjectId dataRootEntry(const ZcDbObjectId& root, const wchar_t* key, const wchar_t* source, int line);

}  // namespace kxst
