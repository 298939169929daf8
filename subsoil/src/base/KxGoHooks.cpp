/*
 * Lets the subsoil model call services that other modules supply, without linking to them. A
 * module installs a function through a setter, the pointer is kept in a file-local global, and the
 * matching free function forwards to it, or gives a neutral result while nothing is installed.
 * Three callbacks go through one more level: the globals hold addresses of variables, which are
 * read afresh on each request. Shared settings and service tables are function-local statics
 * handed out by reference. None of the globals is locked, so installing and calling need to be
 * ordered by the program itself.
 */
#include "KxGoHooks.h"

#include <db/ObjectId.h>
#include <primitives/KxObClassText.h>

namespace kxgo {

namespace {

// The position in the array is the borehole type number, so a new name belongs at the end:
// inserting one in the middle would rename the types after it. The size 38 is repeated in the
// range check of boreholeTypeText.
const wchar_t* const kGoHookBoreholeTypes[38] = {
    L"Дудка",
    L"Закопушка",
    L"Колодец",
    L"Расчистка",
    L"Скважина безводная",
    L"Скважина без опробования водоносного горизонта",
    L"Скважина водопоглощающая",
    L"Скважина гидрогеологическая",
    L"Скважина карротажная",
    L"Скважина разведочная",
    L"Скважина техническая",
    L"Шахта",
    L"Штольня",
    L"Шурф",
    L"Пикет закрепленный магнитного профиля",
    L"Пикет закрепленный сейсмического профиля",
    L"Пикет закрепленный электропрофиля",
    L"Точка динамического зондирования",
    L"Точка статического зондирования",
    L"Точка вертикального электрического зондирования",
    L"Точка кругового вертикального электрического зондирования",
    L"Точка испытания грунтов вращательным срезом",
    L"Точка испытания грунтов на срез",
    L"Точка испытания грунтов прессиометром",
    L"Точка испытания грунтов статическими нагрузками",
    L"Точка наблюдения за режимом подземных вод в скважине",
    L"Точка наблюдения за режимом подземных вод в шурфе",
    L"Точка расходометрических исследований в скважине",
    L"Точка нагнетания на опытном участке",
    L"Точка опытного нагнетания в одиночную горную выработку",
    L"Точка откачки на опытном участке",
    L"Точка опытной откачки из одиночной горной выработки",
    L"Точка отбора образцов грунтов с нарушенной структурой",
    L"Точка отбора образцов грунтов с ненарушенной структурой",
    L"Точка отбора пробы воды",
    L"Пост водомерный",
    L"Точка забивания опытной сваи",
    L"Точка опытной цементации",
};

}  // namespace

// Type 4 gives "Скважина безводная"; -1 and 38 fall outside the table and give "Неизвестно".
CString boreholeTypeText(int type) {
  return CString(type >= 0 && type < 38 ? kGoHookBoreholeTypes[type] : L"Неизвестно");
}

// Built on the first call and shared by the whole program, so a change made through the reference
// is seen by later callers.
Switches& switches() {
  static Switches all;
  return all;
}

namespace {
// Fallback variables for the three callbacks. The slots point here from the start, so they can be
// dereferenced before setCallbackSlots has run.
KxGoGetSampleLineProfileBySurfaceFunc g_goUnheldProfile = nullptr;
KxGoUpdateBoreholeFormFunc g_goUnheldBoreholeForm = nullptr;
KxGoUpdateProfileListSampleLineFormFunc g_goUnheldProfileListForm = nullptr;
KxGoGetSampleLineProfileBySurfaceFunc* g_goProfileSlot = &g_goUnheldProfile;
KxGoUpdateBoreholeFormFunc* g_goBoreholeFormSlot = &g_goUnheldBoreholeForm;
KxGoUpdateProfileListSampleLineFormFunc* g_goProfileListFormSlot = &g_goUnheldProfileListForm;
}  // namespace

// Keeps the addresses, not the functions, so the caller's variables must outlive their use here. A
// null argument puts that slot back on its fallback, which keeps the slots themselves non-null.
void setCallbackSlots(KxGoGetSampleLineProfileBySurfaceFunc* sampleLineProfile,
                      KxGoUpdateBoreholeFormFunc* boreholeForm,
                      KxGoUpdateProfileListSampleLineFormFunc* profileListForm) {
  g_goProfileSlot = sampleLineProfile != nullptr ? sampleLineProfile : &g_goUnheldProfile;
  g_goBoreholeFormSlot = boreholeForm != nullptr ? boreholeForm : &g_goUnheldBoreholeForm;
  g_goProfileListFormSlot = profileListForm != nullptr ? profileListForm : &g_goUnheldProfileListForm;
}

// Takes a snapshot of what the slots hold now. A function stored later in a registered variable
// shows up in the next call, and a member may be null.
Callbacks callbacks() { return Callbacks{*g_goProfileSlot, *g_goBoreholeFormSlot, *g_goProfileListFormSlot}; }

namespace {
UpdateObjectsFunc g_goUpdateObjectsFunc = nullptr;
}  // namespace

void setUpdateObjectsFunc(UpdateObjectsFunc func) { g_goUpdateObjectsFunc = func; }

LogServices& logServices() {
  static LogServices services;
  return services;
}

ViewLabelServices& viewLabelServices() {
  static ViewLabelServices services;
  return services;
}

NumberTexts& numberTexts() {
  static NumberTexts all;
  return all;
}

void updateObjects(int objectType, ZcDbDatabase* db) {
  if (g_goUpdateObjectsFunc != nullptr) g_goUpdateObjectsFunc(objectType, db);
}

namespace {
OpenSectionViewFunc g_goOpenSectionViewFunc = nullptr;
}  // namespace

void setOpenSectionViewFunc(OpenSectionViewFunc func) { g_goOpenSectionViewFunc = func; }

KxDbGeologySectionView* openSectionView(const ZcDbObjectId& id, int openMode) {
  return g_goOpenSectionViewFunc != nullptr ? g_goOpenSectionViewFunc(id, openMode) : nullptr;
}

namespace {
UpdateSectionsFunc g_goUpdateSectionsFunc = nullptr;
}  // namespace

void setUpdateSectionsFunc(UpdateSectionsFunc func) { g_goUpdateSectionsFunc = func; }

void updateSections(const ZcDbObjectId& styleId, ZcDbDatabase* db) {
  if (g_goUpdateSectionsFunc != nullptr) g_goUpdateSectionsFunc(styleId, db);
}

namespace {
ElementColorsFunc g_goElementColorsFunc = nullptr;
}  // namespace

void setElementColorsFunc(ElementColorsFunc func) { g_goElementColorsFunc = func; }

// With no function installed the result is 0 and the three colours stay as the caller passed them.
int elementColors(KxDbGeologyElement* element, ZcCmColor& main, ZcCmColor& include, ZcCmColor& background,
                  ZcGiWorldDraw* draw) {
  return g_goElementColorsFunc != nullptr ? g_goElementColorsFunc(element, main, include, background, draw) : 0;
}

namespace {
StyleRootFunc g_goStyleRootFunc = nullptr;
}  // namespace

void setStyleRootFunc(StyleRootFunc func) { g_goStyleRootFunc = func; }

// Gives the null id while no function is installed, so callers must be ready for an id that does
// not open.
ZcDbObjectId styleRoot(int styleType, ZcDbDatabase* db) {
  return g_goStyleRootFunc != nullptr ? g_goStyleRootFunc(styleType, db) : ZcDbObjectId::kNull;
}

const wchar_t* classAppText(const wchar_t* description) {
  return kxob::classAppText({.module = L"KxSubsoilModel", .description = description, .separator = L"\t\t\t\t\t\t"});
}

}  // namespace kxgo
