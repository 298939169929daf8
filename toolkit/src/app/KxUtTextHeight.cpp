// Output scale and project data kept in the application object.
#include <toolkit/KxUtTextHeight.h>

#include <toolkit/KxUtUtilitiesApp.h>

#include <cstring>

// Keeps the output scale callback and the project state in the application object and converts
// text heights with that scale. Drawing height is dialog height times the factor, and the reverse
// conversion divides by it. Without an application object the setters do nothing.
void kxutSetGetOutputScaleFunc(KxUtOutputScaleFunc func) {
  if (KxUtUtilitiesApp* app = kxutGetApp()) app->m_pGetOutputScale = func;
}

// Falls back to 1.0 when no callback is set, so both height conversions then return the height
// unchanged.
double kxutGetTxtHeightKoef(ZcDbDatabase* database) {
  const KxUtUtilitiesApp* app = kxutGetApp();
  if (app == nullptr || app->m_pGetOutputScale == nullptr) return 1.0;
  return app->m_pGetOutputScale(database);
}

double kxutCalculateTxtHeightToDrw(double height, ZcDbDatabase* database) {
  return height * kxutGetTxtHeightKoef(database);
}

double kxutCalculateTxtHeightToDlg(double height, ZcDbDatabase* database) {
  return height / kxutGetTxtHeightKoef(database);
}

int kxutGetTxtHeightType() { return 1; }

void kxutSetProjectData(int projectOpen, const GUID& projectId) {
  KxUtUtilitiesApp* app = kxutGetApp();
  if (app == nullptr) return;
  app->m_projectOpen = projectOpen;
  static_assert(sizeof(GUID) == sizeof app->m_projectId);
  std::memcpy(app->m_projectId, &projectId, sizeof app->m_projectId);
}

void kxutGetProjectData(int& projectOpen, GUID& projectId) {
  const KxUtUtilitiesApp* app = kxutGetApp();
  // Without the application object the caller still gets defined values, a closed project and
  // GUID_NULL.
  if (app == nullptr) {
    projectOpen = 0;
    projectId = GUID_NULL;
    return;
  }
  projectOpen = app->m_projectOpen;
  std::memcpy(&projectId, app->m_projectId, sizeof app->m_projectId);
}

// A null id is stored as GUID_NULL.
void kxutSetProjectData(int projectOpen, const GUID* projectId) {
  kxutSetProjectData(projectOpen, projectId != nullptr ? *projectId : GUID_NULL);
}

// Either pointer may be null when the caller wants one value.
void kxutGetProjectData(int* projectOpen, GUID* projectId) {
  int open = 0;
  GUID id = GUID_NULL;
  kxutGetProjectData(open, id);
  if (projectOpen != nullptr) *projectOpen = open;
  if (projectId != nullptr) *projectId = id;
}
