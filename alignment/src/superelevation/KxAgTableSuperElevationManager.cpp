#include "KxAgTableSuperElevationManager.h"

KxAgTableSuperElevationManager::~KxAgTableSuperElevationManager() {
  clearTables();
  backupClear();
}

void KxAgTableSuperElevationManager::clearTables() {}
void KxAgTableSuperElevationManager::backupClear() {}
