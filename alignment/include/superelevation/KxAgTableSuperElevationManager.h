// KxAgTableSuperElevationManager: keeper of the superelevation norm tables
// loaded from their files and of their backup copies. This first form holds
// no tables; loading them comes with the superelevation work.
#pragma once

class KxAgTableSuperElevationManager {
public:
  KxAgTableSuperElevationManager() = default;
  virtual ~KxAgTableSuperElevationManager();

  int tableCount() const { return 0; }
  // Delete the loaded tables and their backup copies.
  void clearTables();
  void backupClear();
};
