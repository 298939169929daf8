// The styled entity and curve cores, the view base, the label bases and the
// schedule table entity as registered classes.
#include <appearance/KxDbBaseView.h>
#include <appearance/KxDbLabel.h>
#include <appearance/KxDbLabeling.h>
#include <appearance/KxDbStyleCurve.h>
#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxDbStyleObject.h>
#include <appearance/KxDbTableData.h>

#include "KxStInternal.h"

namespace {

// Enters `self` in the users of `styleId`; true for a null style.
int AppendToStyle(const ZcDbObjectId& styleId, const ZcDbObjectId& self) {
  if (styleId.isNull()) return 1;
  KxDbStyleObject* style = nullptr;
  // The style is changed by this call, so it needs write access; if it cannot be opened that way,
  // 0 is returned and nothing is entered.
  if (zcdbOpenObject(style, styleId, ZcDb::kForWrite) != Zcad::eOk) return 0;
  style->referenceEntityAppend(self);
  style->close();
  return 1;
}

}  // namespace

ZCRX_NO_CONS_DEFINE_MEMBERS(KxDbStyleEntity, L"KxDbEntity")
KxDbStyleEntity::KxDbStyleEntity() = default;
KxDbStyleEntity::~KxDbStyleEntity() = default;
CString KxDbStyleEntity::name() const {
  assertReadEnabled();
  return CString();
}
int KxDbStyleEntity::isErasedFromProject() const { return 0; }
int KxDbStyleEntity::isDrawingOnlyObject() const { return 1; }
// Passes the object's own id to the style, so the object must already be in a database;
// KxStDatabaseReactor calls this when it is appended. Returns 1 also when there is no style.
int KxDbStyleEntity::appendStyleReferences() {
  assertReadEnabled();
  return AppendToStyle(styleId(), objectId());
}

ZCRX_NO_CONS_DEFINE_MEMBERS(KxDbStyleCurve, L"KxDbCurve")
KxDbStyleCurve::KxDbStyleCurve() = default;
KxDbStyleCurve::~KxDbStyleCurve() = default;
CString KxDbStyleCurve::name() const {
  assertReadEnabled();
  return CString();
}
int KxDbStyleCurve::isErasedFromProject() const { return 0; }
int KxDbStyleCurve::isDrawingOnlyObject() const { return 1; }
// Repeats the entity version because curves descend from KxDbCurve and share no styled base with
// KxDbStyleEntity.
int KxDbStyleCurve::appendStyleReferences() {
  assertReadEnabled();
  return AppendToStyle(styleId(), objectId());
}

// Being registered under KxDbStyleEntity, views are found by a cast to that class and use its
// style handling.
ZCRX_NO_CONS_DEFINE_MEMBERS(KxDbBaseView, L"KxDbStyleEntity")
KxDbBaseView::KxDbBaseView() = default;
KxDbBaseView::~KxDbBaseView() = default;

// Registered directly under KxDbEntity, not KxDbStyleEntity, which is why labelings carry their
// own appendStyleReferences and the reactor tests for them separately.
ZCRX_DXF_DEFINE_MEMBERS(KxDbLabeling, L"KxDbEntity", 33, 4, 3071, L"KXDBLABELING",
                        kxstClassAppText(L"KxAppearance", L"Подписывание. Базовый класс",
                                         KxStAppTextStyle::kLatinMaker))
KxDbLabeling::KxDbLabeling() = default;
KxDbLabeling::~KxDbLabeling() = default;
int KxDbLabeling::appendStyleReferences() {
  assertReadEnabled();
  return AppendToStyle(styleId(), objectId());
}

// Labels descend from KxDbLabeling, so the reactor's labeling cast covers them as well.
ZCRX_DXF_DEFINE_MEMBERS(KxDbLabel, L"KxDbLabeling", 33, 4, 0, L"KXDBLABEL",
                        kxstClassAppText(L"KxAppearance", L"Базовый класс подписи", KxStAppTextStyle::kLatinMaker))
KxDbLabel::KxDbLabel() = default;
KxDbLabel::~KxDbLabel() = default;

// Tables descend from KxDbStyleEntity and get their style reference entered through that branch of
// the reactor.
ZCRX_DXF_DEFINE_MEMBERS(KxDbTableData, L"KxDbStyleEntity", 33, 4, 3071, L"KXDBTABLEDATA",
                        kxstClassAppText(L"KxAppearance", L"Базовый класс описания ведомости",
                                         KxStAppTextStyle::kLatinMaker))
KxDbTableData::KxDbTableData() = default;
KxDbTableData::~KxDbTableData() = default;
int KxDbTableData::documentType() const { return 0; }
