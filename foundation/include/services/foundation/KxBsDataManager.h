// KxBsDataManager<T>: one data object per open document.
//
// A document-manager reactor that keeps three parallel lists: the documents,
// their databases (the working database for a document that reports none)
// and one T per entry, made with `new T(database)` and owned by the manager.
// It registers itself with the host's document manager while it lives.
//
//   documentCreated        adds an entry, with undo recording of the
//                          document's database off while T is made
//   documentToBeDestroyed  removes the entry and deletes its T unsaved
//   documentBecameCurrent  makes the entry's T current (adding it first)
//
// Lookups compare pointers and take the first match. T needs a constructor
// taking a ZcDbDatabase* (null when the document reported no database).
#pragma once

#include <ap/DocManager.h>
#include <ap/DocManagerReactor.h>
#include <ap/Document.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <rx/ZcArray.h>

namespace kxbs_detail {
// The host's working database, or null before the host has one.
inline ZcDbDatabase* workingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}
}  // namespace kxbs_detail

template <class T>
class KxBsDataManager : public ZcApDocManagerReactor {
public:
  KxBsDataManager() : m_documents(0, 8), m_databases(0, 8), m_data(0, 8) { zcDocManager->addReactor(this); }

  // Unregisters and deletes every data object without saving it.
  ~KxBsDataManager() override {
    if (ZcApDocManager* manager = zcDocManager; manager != nullptr) manager->removeReactor(this);
    for (T* item : m_data) delete item;
    m_data.removeAll();
    m_documents.removeAll();
    m_databases.removeAll();
    m_pCurrent = nullptr;
  }

  KxBsDataManager(const KxBsDataManager&) = delete;
  KxBsDataManager& operator=(const KxBsDataManager&) = delete;

  T* data(ZcApDocument* pDoc) const {
    const int i = m_documents.find(pDoc);
    return i < 0 ? nullptr : m_data[i];
  }
  T* data(ZcDbDatabase* pDb) const {
    const int i = m_databases.find(pDb);
    return i < 0 ? nullptr : m_data[i];
  }

  // Adds an entry for the document (nothing when it is kept already); its new
  // data object becomes current.
  void addDocument(ZcApDocument* pDoc) {
    if (m_documents.find(pDoc) >= 0) return;
    ZcDbDatabase* pDocDb = pDoc != nullptr ? pDoc->database() : nullptr;
    ZcDbDatabase* pDb = pDocDb != nullptr ? pDocDb : kxbs_detail::workingDatabase();
    T* item = new T(pDocDb);
    m_documents.append(pDoc);
    m_databases.append(pDb);
    m_data.append(item);
    m_pCurrent = item;
  }

  // Adds an entry for the database (nothing when it is kept already), under
  // the open document whose database it is, or under no document when none
  // has it; its new data object becomes current.
  void addDatabase(ZcDbDatabase* pDb) {
    if (m_databases.find(pDb) >= 0) return;
    ZcApDocument* pDoc = (pDb != nullptr && zcDocManager != nullptr) ? zcDocManager->document(pDb) : nullptr;
    T* item = new T(pDb);
    m_documents.append(pDoc);
    m_databases.append(pDb);
    m_data.append(item);
    m_pCurrent = item;
  }

  // Removes the document's first entry and deletes its data object unsaved.
  void removeDocument(ZcApDocument* pDoc) {
    const int i = m_documents.find(pDoc);
    if (i < 0) return;
    T* item = m_data[i];
    if (m_pCurrent == item) m_pCurrent = nullptr;
    m_documents.removeAt(i);
    m_databases.removeAt(i);
    m_data.removeAt(i);
    delete item;
    if (m_documents.isEmpty()) m_pCurrent = nullptr;
  }

  // --- host reactions ---
  void documentCreated(ZcApDocument* pDoc) override {
    ZcDbDatabase* pDb = pDoc != nullptr ? pDoc->database() : nullptr;
    if (pDb == nullptr) pDb = kxbs_detail::workingDatabase();
    const bool wasRecording = pDb != nullptr && pDb->undoRecording();
    if (pDb != nullptr) pDb->disableUndoRecording(true);
    addDocument(pDoc);
    if (pDb != nullptr) pDb->disableUndoRecording(!wasRecording);
  }
  void documentToBeDestroyed(ZcApDocument* pDoc) override { removeDocument(pDoc); }
  void documentBecameCurrent(ZcApDocument* pDoc) override {
    if (pDoc == nullptr) return;
    const int i = m_documents.find(pDoc);
    if (i >= 0) {
      m_pCurrent = m_data[i];
      return;
    }
    addDocument(pDoc);
  }

protected:
  // The data object of the document that became current last; null when none.
  T* m_pCurrent = nullptr;
  // Parallel lists, in the order the entries were added.
  ZcArray<ZcApDocument*> m_documents;
  ZcArray<ZcDbDatabase*> m_databases;
  ZcArray<T*> m_data;
};
