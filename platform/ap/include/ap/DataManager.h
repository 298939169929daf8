// Per-document data: one T per open document, made (default-constructed) the
// first time docData asks for it and dropped when the document is about to be
// destroyed. The manager registers itself with the document manager for as
// long as it lives.
#pragma once

#include <map>

#include <ap/DocManager.h>
#include <ap/DocManagerReactor.h>

template <class T>
class ZcApDataManager : public ZcApDocManagerReactor {
public:
  ZcApDataManager() { zcDocManager->addReactor(this); }
  ~ZcApDataManager() override { zcDocManager->removeReactor(this); }
  ZcApDataManager(const ZcApDataManager&) = delete;
  ZcApDataManager& operator=(const ZcApDataManager&) = delete;

  // The data of pDoc, made on first use.
  T& docData(ZcApDocument* pDoc) { return m_dataMap[pDoc]; }
  // The data of the current document.
  T& docData() { return docData(zcDocManager->curDocument()); }
  // Whether data exists for pDoc (does not make it).
  bool hasDocData(ZcApDocument* pDoc) const { return m_dataMap.find(pDoc) != m_dataMap.end(); }
  int count() const { return static_cast<int>(m_dataMap.size()); }

  void documentToBeDestroyed(ZcApDocument* pDoc) override { m_dataMap.erase(pDoc); }

private:
  std::map<ZcApDocument*, T> m_dataMap;
};
