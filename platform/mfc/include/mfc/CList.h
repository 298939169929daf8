// CList: a doubly linked list walked with POSITION values, plus CStringList,
// CPtrList, CObList and CTypedPtrList.
//
// A POSITION is the address of a node: it stays valid until that element is
// removed. Taking the head or tail of an empty list, or passing a null
// POSITION where an element is required, throws std::invalid_argument.
#pragma once

#include <mfc/CString.h>
#include <mfc/CollectionBase.h>

#include <stdexcept>
#include <utility>

// Keeps elements in separately allocated nodes, linked both ways between m_pNodeHead and
// m_pNodeTail. Additions end in InsertBefore or InsertAfter, single removals in unlink, and moves
// to either end relink the same node, so other elements never change address. A POSITION is
// converted to a node pointer by a cast, with node() rejecting null where an element is needed.
// The two end pointers are both null or both set, and m_nCount matches the chain. The named lists
// fix the element type, and CTypedPtrList adds pointer casts.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList {
 protected:
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

 public:
  // nBlockSize is accepted but has no effect, since each node is allocated on its own.
  explicit CList(INT_PTR nBlockSize = 10) noexcept { (void)nBlockSize; }
  // Delegating to the default constructor first means the destructor frees the nodes already added
  // if copying an element throws.
  CList(const CList& src) : CList() { AddTail(&src); }
  // Only the end pointers and the count change hands, so a POSITION taken from src now belongs to
  // this list.
  CList(CList&& src) noexcept { swap(src); }
  CList& operator=(const CList& src) {
    if (this != &src) {
      // The copy is complete before anything here changes, so an exception leaves this list as it
      // was. The old nodes die with tmp, and their POSITIONs with them.
      CList tmp(src);
      swap(tmp);
    }
    return *this;
  }
  CList& operator=(CList&& src) noexcept {
    if (this != &src) {
      CList tmp(std::move(src));
      swap(tmp);
    }
    return *this;
  }
  ~CList() { RemoveAll(); }

  INT_PTR GetCount() const noexcept { return m_nCount; }
  INT_PTR GetSize() const noexcept { return m_nCount; }
  BOOL IsEmpty() const noexcept { return m_nCount == 0; }

  TYPE& GetHead() { return nonEmpty(m_pNodeHead)->data; }
  const TYPE& GetHead() const { return nonEmpty(m_pNodeHead)->data; }
  TYPE& GetTail() { return nonEmpty(m_pNodeTail)->data; }
  const TYPE& GetTail() const { return nonEmpty(m_pNodeTail)->data; }

  TYPE RemoveHead() {
    CNode* node = nonEmpty(m_pNodeHead);
    // The value must be moved out first, because unlink deletes the node.
    TYPE value(std::move(node->data));
    unlink(node);
    return value;
  }
  TYPE RemoveTail() {
    CNode* node = nonEmpty(m_pNodeTail);
    TYPE value(std::move(node->data));
    unlink(node);
    return value;
  }

  // On an empty list the head position is null, which InsertBefore handles as a first insertion.
  POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(GetHeadPosition(), newElement); }
  POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(GetTailPosition(), newElement); }
  // Adds copies of the elements of another list (which may be this one).
  void AddHead(const CList* pNewList) {
    if (!pNewList) throw std::invalid_argument("CList::AddHead: null list");
    CList copy(*pNewList);
    // Walks the copy from its tail so that the order is kept: adding [a, b] before [c] gives [b,
    // c], then [a, b, c].
    for (CNode* n = copy.m_pNodeTail; n; n = n->pPrev) AddHead(n->data);
  }
  void AddTail(const CList* pNewList) {
    if (!pNewList) throw std::invalid_argument("CList::AddTail: null list");
    // Without the copy the loop below would keep meeting the nodes it has just appended and would
    // not end.
    if (pNewList == this) {
      CList copy(*pNewList);
      AddTail(&copy);
      return;
    }
    for (CNode* n = pNewList->m_pNodeHead; n; n = n->pNext) AddTail(n->data);
  }

  void RemoveAll() noexcept {
    CNode* n = m_pNodeHead;
    while (n) {
      // The link has to be read before the node is freed.
      CNode* next = n->pNext;
      delete n;
      n = next;
    }
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
  }

  POSITION GetHeadPosition() const noexcept { return reinterpret_cast<POSITION>(m_pNodeHead); }
  POSITION GetTailPosition() const noexcept { return reinterpret_cast<POSITION>(m_pNodeTail); }

  // Answers the element at rPosition and moves rPosition to the next
  // (previous) element, or to null after the last (first) one.
  TYPE& GetNext(POSITION& rPosition) {
    CNode* n = node(rPosition);
    // The position advances before the caller sees the element. A loop can therefore save the old
    // position, call GetNext, and then remove the saved element without losing its place.
    rPosition = reinterpret_cast<POSITION>(n->pNext);
    return n->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    CNode* n = node(rPosition);
    rPosition = reinterpret_cast<POSITION>(n->pNext);
    return n->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* n = node(rPosition);
    rPosition = reinterpret_cast<POSITION>(n->pPrev);
    return n->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    CNode* n = node(rPosition);
    rPosition = reinterpret_cast<POSITION>(n->pPrev);
    return n->data;
  }

  TYPE& GetAt(POSITION position) { return node(position)->data; }
  const TYPE& GetAt(POSITION position) const { return node(position)->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { node(pos)->data = newElement; }
  // Only this element's POSITION becomes invalid; those of its neighbours stay usable.
  void RemoveAt(POSITION position) { unlink(node(position)); }

  // A null position inserts at the head (InsertBefore) or tail (InsertAfter).
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    CNode* before = reinterpret_cast<CNode*>(position);
    // Built before any link changes, so a throwing copy leaves the list untouched. newElement may
    // refer to an element of this list, as nodes do not move.
    CNode* n = new CNode{nullptr, nullptr, TYPE(newElement)};
    if (!before) before = m_pNodeHead;
    if (!before) {
      // Still null after the fallback means the list is empty, so the new node is both ends.
      m_pNodeHead = m_pNodeTail = n;
    } else {
      n->pNext = before;
      // Both links of the new node are set, and the left neighbour or the head redirected, before
      // before->pPrev is overwritten; that old link is needed until then.
      n->pPrev = before->pPrev;
      if (before->pPrev)
        before->pPrev->pNext = n;
      else
        m_pNodeHead = n;
      before->pPrev = n;
    }
    ++m_nCount;
    return reinterpret_cast<POSITION>(n);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    CNode* after = reinterpret_cast<CNode*>(position);
    CNode* n = new CNode{nullptr, nullptr, TYPE(newElement)};
    // AddTail arrives here with the tail position, so null and the current tail lead to the same
    // result.
    if (!after) after = m_pNodeTail;
    if (!after) {
      m_pNodeHead = m_pNodeTail = n;
    } else {
      n->pPrev = after;
      n->pNext = after->pNext;
      if (after->pNext)
        after->pNext->pPrev = n;
      else
        m_pNodeTail = n;
      // Comes last because the old after->pNext is still needed to reach the right neighbour.
      after->pNext = n;
    }
    ++m_nCount;
    return reinterpret_cast<POSITION>(n);
  }

  // First element equal to searchValue after startAfter (from the head when
  // null); null when there is none.
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    // The search starts behind startAfter, so passing the previous result back finds the next
    // match instead of the same one.
    CNode* n = startAfter ? reinterpret_cast<CNode*>(startAfter)->pNext : m_pNodeHead;
    for (; n; n = n->pNext)
      if (CompareElements(&n->data, &searchValue)) return reinterpret_cast<POSITION>(n);
    return nullptr;
  }
  // Position of the zero-based index; null when out of range.
  POSITION FindIndex(INT_PTR nIndex) const noexcept {
    // The bound by m_nCount keeps the walk below inside the chain. The cost grows with the index:
    // index 2 follows two links.
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* n = m_pNodeHead;
    while (nIndex--) n = n->pNext;
    return reinterpret_cast<POSITION>(n);
  }

  // Relinks the node without reallocating, so its POSITION and the count stay as they are. With
  // [a, b, c], moving c makes b the tail and gives [c, a, b].
  void MoveToHead(POSITION pos) {
    CNode* n = node(pos);
    if (n == m_pNodeHead) return;
    detach(n);
    n->pNext = m_pNodeHead;
    n->pPrev = nullptr;
    // The head cannot be null: pos was not the head, so at least one other node remains after
    // detach.
    m_pNodeHead->pPrev = n;
    m_pNodeHead = n;
  }
  void MoveToTail(POSITION pos) {
    CNode* n = node(pos);
    if (n == m_pNodeTail) return;
    // If n was the head, detach has already made its successor the new head.
    detach(n);
    n->pPrev = m_pNodeTail;
    n->pNext = nullptr;
    m_pNodeTail->pNext = n;
    m_pNodeTail = n;
  }

 protected:
  CNode* m_pNodeHead = nullptr;
  CNode* m_pNodeTail = nullptr;
  // Must equal the number of linked nodes, because IsEmpty and FindIndex rely on it instead of the
  // chain.
  INT_PTR m_nCount = 0;

 private:
  // Checks for null and nothing more; the caller must pass a POSITION of an element still in this
  // list.
  static CNode* node(POSITION pos) {
    if (!pos) throw std::invalid_argument("CList: null POSITION");
    return reinterpret_cast<CNode*>(pos);
  }
  static CNode* nonEmpty(CNode* n) {
    if (!n) throw std::invalid_argument("CList: the list is empty");
    return n;
  }
  // Takes the node out of the chain without freeing it.
  void detach(CNode* n) noexcept {
    // A missing neighbour means n was at that end, so the end pointer moves instead. The links
    // inside n stay as they were, and a caller that keeps the node must set them again.
    if (n->pPrev)
      n->pPrev->pNext = n->pNext;
    else
      m_pNodeHead = n->pNext;
    if (n->pNext)
      n->pNext->pPrev = n->pPrev;
    else
      m_pNodeTail = n->pPrev;
  }
  // Detaches before deleting, because detach reads the node's links.
  void unlink(CNode* n) noexcept {
    detach(n);
    delete n;
    --m_nCount;
  }
  void swap(CList& o) noexcept {
    std::swap(m_pNodeHead, o.m_pNodeHead);
    std::swap(m_pNodeTail, o.m_pNodeTail);
    std::swap(m_nCount, o.m_nCount);
  }
};

class CStringList : public CList<CString, const CString&> {
 public:
  using CList::CList;
};
class CPtrList : public CList<void*, void*> {
 public:
  using CList::CList;
};
// Destroying or emptying the list frees the nodes but not the objects pointed to.
class CObList : public CList<CObject*, CObject*> {
 public:
  using CList::CList;
};

// A list of TYPE pointers stored in a CPtrList or CObList.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
 public:
  using BASE_CLASS::BASE_CLASS;

  // Gives the stored slot viewed as TYPE, so writes reach the list. This needs TYPE to be a
  // pointer of the same size as the base's element; the const version returns a converted copy.
  TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetHead()); }
  TYPE GetHead() const { return (TYPE)BASE_CLASS::GetHead(); }
  TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetTail()); }
  TYPE GetTail() const { return (TYPE)BASE_CLASS::GetTail(); }
  TYPE RemoveHead() { return (TYPE)BASE_CLASS::RemoveHead(); }
  TYPE RemoveTail() { return (TYPE)BASE_CLASS::RemoveTail(); }
  POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
  POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
  void AddHead(const CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
  void AddTail(const CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
  TYPE& GetNext(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetNext(rPosition)); }
  TYPE GetNext(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetNext(rPosition); }
  TYPE& GetPrev(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetPrev(rPosition)); }
  TYPE GetPrev(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetPrev(rPosition); }
  TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetAt(position)); }
  TYPE GetAt(POSITION position) const { return (TYPE)BASE_CLASS::GetAt(position); }
  void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
  POSITION InsertBefore(POSITION position, TYPE newElement) { return BASE_CLASS::InsertBefore(position, newElement); }
  POSITION InsertAfter(POSITION position, TYPE newElement) { return BASE_CLASS::InsertAfter(position, newElement); }
  POSITION Find(TYPE searchValue, POSITION startAfter = nullptr) const {
    return BASE_CLASS::Find(searchValue, startAfter);
  }
};
