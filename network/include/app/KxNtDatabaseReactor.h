// KxNtDatabaseReactor: the network module's database reactor, attached to
// every drawing the module prepares. A new net (or an object of a class
// derived from it) is entered into its style's list of users; a changed net
// (exactly KxDbNet) has its labels and the labels of other nets that refer
// to it updated; a changed network label is updated from its net. Changes
// are handled only while the network reactor switch is on, labels only
// while the label reactor switch is on.
//
// The reactor remembers the drawings it joined and leaves each of them when
// the drawing goes, is unloaded or the module is unloaded.
#pragma once

#include <db/DatabaseReactor.h>

#include <vector>

class KxNtDatabaseReactor : public ZcDbDatabaseReactor {
public:
  KxNtDatabaseReactor() = default;
  ~KxNtDatabaseReactor() override;

  // Joins a drawing (once).
  void attach(ZcDbDatabase* db);
  // Leaves a drawing / every drawing it joined.
  void detach(ZcDbDatabase* db);
  void detachAll();
  bool isAttached(const ZcDbDatabase* db) const;

  void objectAppended(const ZcDbDatabase* db, const ZcDbObject* object) override;
  void objectModified(const ZcDbDatabase* db, const ZcDbObject* object) override;
  void objectErased(const ZcDbDatabase* db, const ZcDbObject* object, bool erased = true) override;
  void goodbye(const ZcDbDatabase* db) override;

  // The module-wide switches, both 1 at load.
  static int& networkSwitch();
  static int& labelSwitch();

private:
  std::vector<ZcDbDatabase*> m_databases;
};
