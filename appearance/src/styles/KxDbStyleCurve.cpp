// The styled curve base.
#include <appearance/KxDbStyleCurve.h>

#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxDbStyleObject.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/GeDwgIO.h>
#include <dbent/BlockReference.h>
#include <ed/CommandLine.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxDbFiling.h>
#include <toolkit/KxUtDatabase.h>

#include "KxStInternal.h"
#include "KxStStyledSupport.h"

// Gives curves a name, a style, project data and a record of who made and changed them, and
// defines how these are copied. The macros at the end pass this class and its base to
// KxStStyledCommon.inc, so a change in that shared code also acts on this class.
ZCRX_NO_CONS_DEFINE_MEMBERS(KxDbStyleCurve, L"KxDbCurve")

KxDbStyleCurve::KxDbStyleCurve()
    : m_objectClass(0),
      m_bHasProject(0),
      m_projectGuid(GUID_NULL),
      m_nNumber(-1),
      m_bAutoUpdate(1),
      m_bErasedFromProject(0),
      m_arrReferences(0, 8),
      m_arrGsMarkers(0, 8),
      m_arrGsMarkers2(0, 8) {}

// The default constructor runs first, so that members the assignment does not touch, such as
// m_arrReferences, have a defined start.
KxDbStyleCurve::KxDbStyleCurve(const KxDbStyleCurve& other) : KxDbStyleCurve() { *this = other; }

// The list m_arrReferences is not taken over: the target keeps its own. The marker arrays are
// copied.
KxDbStyleCurve& KxDbStyleCurve::operator=(const KxDbStyleCurve& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  // The general properties come from the base class call; the assignments after it cover the
  // fields added here.
  setPropertiesFrom(&other, true);
  m_objectClass = other.objectClass();
  setName(other.name());
  m_strDescription = other.m_strDescription;
  m_strCreatedName = other.m_strCreatedName;
  m_dateCreated = other.m_dateCreated;
  m_strModifiedName = other.m_strModifiedName;
  m_dateModified = other.m_dateModified;
  setStyleId(other.styleId());
  m_bHasProject = other.m_bHasProject;
  m_projectGuid = other.m_projectGuid;
  m_nNumber = other.m_nNumber;
  m_bAutoUpdate = other.m_bAutoUpdate;
  m_bErasedFromProject = other.m_bErasedFromProject;
  m_arrGsMarkers = other.m_arrGsMarkers;
  m_arrGsMarkers2 = other.m_arrGsMarkers2;
  return *this;
}

CString KxDbStyleCurve::objectTypeName() const { return CString(L"Неопределенный тип линейного вирона"); }

#define KXST_STYLED KxDbStyleCurve
#define KXST_STYLED_BASE KxDbCurve
// Every version from 2 on carries the full field sequence.
#define KXST_STYLED_FULL_FROM 2u
#include "KxStStyledCommon.inc"
#undef KXST_STYLED
#undef KXST_STYLED_BASE
#undef KXST_STYLED_FULL_FROM
