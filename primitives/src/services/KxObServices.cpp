// Exported services of the primitives module.
#include <primitives/KxObServices.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <primitives/KxObObjectsApp.h>
#include <primitives/KxObSettingsDrawing.h>

namespace {

ZcDbDatabase* KxObServicesWorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

}  // namespace

KxObSettingsDrawing* kxobSettingsDrawing(ZcDbDatabase* pDb) {
  KxObObjectsApp* app = kxobGetApp();
  // Before the init message (and after unload) there is no manager: the
  // lookup would dereference null. No settings object then.
  if (app == nullptr || app->settingsManager == nullptr) return nullptr;
  KxBsDataManager<KxObSettingsDrawing>* manager = app->settingsManager;
  if (KxObSettingsDrawing* found = manager->data(pDb); found != nullptr) return found;
  // The entry belongs to the open document whose database this is, or to no
  // document when none has it.
  manager->addDatabase(pDb);
  return manager->data(pDb);
}

double kxobGetOutputScale(ZcDbDatabase* pDb) {
  KxObSettingsDrawing* settings = kxobSettingsDrawing(pDb);
  // Before the init message there is no settings object to read: scale 1 instead of a null dereference.
  return settings != nullptr ? settings->outputScale() : 1.0;
}

void kxobSetOutputScale(double scale, ZcDbDatabase* pDb) {
  // Before the init message there is no settings object: storing the scale would dereference null, so nothing is stored.
  if (KxObSettingsDrawing* settings = kxobSettingsDrawing(pDb); settings != nullptr) settings->setOutputScale(scale);
}

double kxobOutputScaleSize(double size, double scale) { return size * scale; }
double kxobInputScaleSize(double size, double scale) { return size / scale; }

short kxobGetPrecision(ZcDbDatabase* pDb) {
  if (pDb == nullptr) pDb = KxObServicesWorkingDatabase();
  // With no working database either, reading LUPREC would dereference null: answer a fixed precision.
  return pDb != nullptr ? pDb->luprec() : static_cast<short>(2);
}

void kxobSetPrecision(int precision, ZcDbDatabase* pDb) {
  if (pDb == nullptr) pDb = KxObServicesWorkingDatabase();
  if (pDb == nullptr) return;
  const auto value = static_cast<std::int16_t>(precision);
  if (pDb->luprec() != value) pDb->setLuprec(value);
}

int kxobIsEraseEnabled() {
  KxObObjectsApp* app = kxobGetApp();
  return app != nullptr ? app->eraseEnabled : 0;
}

void kxobSetEraseEnabled(int enabled) {
  if (KxObObjectsApp* app = kxobGetApp(); app != nullptr) app->eraseEnabled = enabled;
}

CPtrArray* kxobGetPreviewIsolinesArray() {
  KxObObjectsApp* app = kxobGetApp();
  return app != nullptr ? &app->previewIsolines : nullptr;
}

ZcCmColor kxobGetPreviewIsolinesColor() {
  KxObObjectsApp* app = kxobGetApp();
  return app != nullptr ? app->previewIsolinesColor : ZcCmColor();
}

void kxobSetPreviewIsolinesColor(const ZcCmColor& color) {
  if (KxObObjectsApp* app = kxobGetApp(); app != nullptr) app->previewIsolinesColor = color;
}
