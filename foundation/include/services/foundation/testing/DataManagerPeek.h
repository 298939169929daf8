// Tests only: the entries a KxBsDataManager keeps, reached through its
// protected members (the current object, and per entry its document,
// database and data object).
#pragma once

#include <foundation/KxBsDataManager.h>

template <class U>
struct DataManagerFields : KxBsDataManager<U> {
  using KxBsDataManager<U>::m_pCurrent;
  using KxBsDataManager<U>::m_documents;
  using KxBsDataManager<U>::m_databases;
  using KxBsDataManager<U>::m_data;
};

struct DataManagerPeek {
  template <class U>
  static U* current(const KxBsDataManager<U>& m) { return m.*(&DataManagerFields<U>::m_pCurrent); }
  template <class U>
  static int count(const KxBsDataManager<U>& m) { return (m.*(&DataManagerFields<U>::m_data)).length(); }
  template <class U>
  static ZcApDocument* documentAt(const KxBsDataManager<U>& m, int i) { return (m.*(&DataManagerFields<U>::m_documents))[i]; }
  template <class U>
  static ZcDbDatabase* databaseAt(const KxBsDataManager<U>& m, int i) { return (m.*(&DataManagerFields<U>::m_databases))[i]; }
};
