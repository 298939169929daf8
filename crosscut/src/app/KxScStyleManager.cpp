#include "KxScStyleManager.h"

KxScStyleManager::~KxScStyleManager() = default;
void KxScStyleManager::createDatabase(ZcDbDatabase*) {}
ZcDbObjectId KxScStyleManager::root(ZcDbDatabase*) const { return ZcDbObjectId::kNull; }
ZcDbObjectId KxScStyleManager::styleRoot(KxSc::StyleType, ZcDbDatabase*) const { return ZcDbObjectId::kNull; }
ZcDbObjectId KxScStyleManager::lineRoot(ZcDbDatabase*) const { return ZcDbObjectId::kNull; }
ZcDbObjectId KxScStyleManager::sectionRoot(ZcDbDatabase*) const { return ZcDbObjectId::kNull; }
ZcDbObjectId KxScStyleManager::viewRoot(ZcDbDatabase*) const { return ZcDbObjectId::kNull; }
