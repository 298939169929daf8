/*
 * Keeps dependent sections objects in step when the host reports that one was appended, modified
 * or erased. Handlers choose a branch by exact class, and the shared flags in `kxsc::switches()`
 * can mute many of the reactions. A change runs from an alignment to its lines, and from a line to
 * its views, sections, container and groups. Since each such write is reported back here, a branch
 * lowers the switch of the objects it is about to touch, which stops endless echoes. Outside
 * modules are told through function pointers held by the application object.
 */
#include "KxScDatabaseReactor.h"

#include "KxDbCrossSection.h"
#include "KxDbCrossSectionSource.h"
#include "KxDbSampleGroup.h"
#include "KxDbSampleLine.h"
#include "KxDbSections.h"
#include "KxDbSectionView.h"
#include "KxRsSectionViewAlignmentSet.h"
#include "KxDbSectionViewLabel.h"
#include "KxScHooks.h"
#include "KxScObjectsApp.h"

#include <KxAgExports.h>
#include <KxAgObjectManager.h>
#include <KxDbAlignment.h>
#include <appearance/KxStConversion.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <rx/ZcRxClass.h>
#include <win/DebugOutput.h>

#include <algorithm>

namespace {

// An outside module's notification held by the application object, or null.
KxScNotifyFunc Notify(KxScNotifyFunc KxScObjectsApp::*member) {
  // Taking a pointer to member lets one helper read any of the hooks; callers test the result,
  // since both the application object and the hook may be absent.
  const KxScObjectsApp* app = kxscGetApp();
  return app != nullptr ? app->*member : nullptr;
}

// Turns a switch off for a scope and back on (to 1, whatever it was).
struct ReactorSwitchOff {
  // Scopes on the same switch must not overlap: the inner one would set it to 1 while the outer
  // one still counts on 0.
  explicit ReactorSwitchOff(int& value) : m_value(value) { value = 0; }
  ~ReactorSwitchOff() { m_value = 1; }
  int& m_value;
};

// Called ahead of the switch tests, so muted events also show up in the debugger output.
void ReactorTrace(const wchar_t* what, const ZcDbObject* object) {
  CString text;
  text.Format(L"\n\tРеактор %s - %s", what, object->isA()->name());
  OutputDebugStringW(text.GetString());
}

template <class T>
T* ReactorAs(const ZcDbObject* object) {
  // The comparison is exact, so an object of a derived class gives null. The match makes the
  // static cast valid, and the const is dropped because the branches update the object the host
  // passes as const.
  return object->isA() == T::desc() ? const_cast<T*>(static_cast<const T*>(object)) : nullptr;
}

// Touches an object so that the host redraws it.
void ReactorTouch(const ZcDbObjectId& id) {
  ZcDbEntity* entity = nullptr;
  if (zcdbOpenObject(entity, id, ZcDb::kForWrite) != Zcad::eOk) return;
  // Opening for write alone changes nothing; this call marks the entity as modified, so closing it
  // reports a change.
  entity->assertWriteEnabled(true, true);
  entity->close();
}

}  // namespace

KxScDatabaseReactor::~KxScDatabaseReactor() = default;

// Nothing is recalculated on append; the event is only passed to the outside module when the
// class's switch is on.
void KxScDatabaseReactor::objectAppended(const ZcDbDatabase*, const ZcDbObject* object) {
  if (object == nullptr) return;
  const kxsc::Switches& sw = kxsc::switches();
  auto* target = const_cast<ZcDbObject*>(object);
  if (ReactorAs<KxDbAlignment>(object)) {
    ReactorTrace(L"APPEND", object);
    if (sw.alignment) {
      if (KxScNotifyFunc notify = Notify(&KxScObjectsApp::sectionsRactorAppendFunc)) notify(target);
    }
  } else if (ReactorAs<KxDbCrossSectionSource>(object)) {
    ReactorTrace(L"APPEND", object);
    if (sw.source) {
      if (KxScNotifyFunc notify = Notify(&KxScObjectsApp::sourceRactorAppendFunc)) notify(target);
    }
  } else if (ReactorAs<KxDbCrossSection>(object)) {
    ReactorTrace(L"APPEND", object);
    if (sw.section) {
      if (KxScNotifyFunc notify = Notify(&KxScObjectsApp::sectionRactorAppendFunc)) notify(target);
    }
  }
}

void KxScDatabaseReactor::objectModified(const ZcDbDatabase*, const ZcDbObject* object) {
  // Erased objects are left to objectErased.
  if (object == nullptr || object->isErased()) return;
  kxsc::Switches& sw = kxsc::switches();
  if (KxDbAlignment* alignment = ReactorAs<KxDbAlignment>(object)) {
    ReactorTrace(L"MODIFY", object);
    // During undo the host restores the dependent objects itself, so recalculating them here would
    // interfere with it.
    if (!sw.alignment || alignment->isUndoing()) return;
    // Each line follows its alignment; its own modified reaction then
    // updates its views, sections, container order and groups.
    ZcDbObjectIdArray lines;
    alignment->lineGetObjectIdArray(lines);
    for (int i = 0; i < lines.length(); ++i) {
      KxDbSampleLine* line = nullptr;
      if (zcdbOpenObject(line, lines[i], ZcDb::kForWrite) != Zcad::eOk) continue;
      // The line switch stays on here, because closing the line is what starts the rest of the
      // chain.
      line->updateLine(alignment);
      line->close();
    }
    return;
  }
  if (KxDbSampleLine* line = ReactorAs<KxDbSampleLine>(object)) {
    ReactorTrace(L"MODIFY", object);
    // Either switch at 0 mutes the whole branch, the outside notification included.
    if (!sw.line || !sw.sectionByLine) return;
    if (!line->isUndoing()) {
      {
        // With views quiet, their own branch does not go on to touch every section and label.
        ReactorSwitchOff quiet(sw.view);
        line->updateAllView(0);
      }
      {
        // With sections quiet, their branch does not refresh the views a second time.
        ReactorSwitchOff quiet(sw.section);
        line->updateAllSection();
      }
      if (KxDbSections* container = line->sections(ZcDb::kForWrite)) {
        container->sortLines(line);
        // Sorting needed write access; the group update gets the container open for read, so that
        // other code can read it meanwhile.
        container->downgradeOpen();
        {
          ReactorSwitchOff quiet(sw.group);
          // May be null, in which case the groups are updated without an alignment and there is
          // nothing to close.
          KxDbAlignment* owner = container->alignment(ZcDb::kForRead);
          container->updateAllGroups(owner);
          if (owner != nullptr) owner->close();
        }
        container->close();
      }
    }
    // Sent after the updates, so the listener sees finished views and groups. It is also sent
    // during undo, unlike the source notification below.
    if (KxScNotifyFunc notify = Notify(&KxScObjectsApp::lineRactorModifiedFunc)) notify(line);
    return;
  }
  if (KxDbCrossSectionSource* source = ReactorAs<KxDbCrossSectionSource>(object)) {
    ReactorTrace(L"MODIFY", object);
    if (sw.source && !source->isUndoing()) {
      if (KxScNotifyFunc notify = Notify(&KxScObjectsApp::sourceRactorModifiedFunc)) notify(source);
    }
    return;
  }
  if (KxDbCrossSection* section = ReactorAs<KxDbCrossSection>(object)) {
    ReactorTrace(L"MODIFY", object);
    if (!sw.section) return;
    if (!section->isUndoing()) {
      // Views and sections refresh each other, so without this the view branch would touch the
      // sections and lead straight back here.
      ReactorSwitchOff quiet(sw.view);
      KxDbSampleLine* line = nullptr;
      if (zcdbOpenObject(line, section->sampleLineId(), ZcDb::kForRead) == Zcad::eOk) {
        line->updateAllView(0);
        line->close();
      }
    }
    if (KxScNotifyFunc notify = Notify(&KxScObjectsApp::sectionRactorModifiedFunc)) notify(section);
    return;
  }
  if (KxDbSectionView* view = ReactorAs<KxDbSectionView>(object)) {
    ReactorTrace(L"MODIFY", object);
    if (!sw.view || view->isUndoing()) return;
    {
      // The counterpart of the guard in the section branch: each touched section would otherwise
      // refresh all views of the line again.
      ReactorSwitchOff quiet(sw.section);
      KxDbSampleLine* line = nullptr;
      if (zcdbOpenObject(line, view->sampleLineId(), ZcDb::kForRead) == Zcad::eOk) {
        for (int i = 0; i < line->sectionCount(); ++i) ReactorTouch(line->sectionAt(i));
        line->close();
      }
    }
    const ZcDbObjectIdArray labels = view->labelSet().getLabelsArray();
    for (int i = 0; i < labels.length(); ++i) {
      KxDbSectionViewLabel* label = nullptr;
      if (zcdbOpenObject(label, labels[i], ZcDb::kForWrite) != Zcad::eOk) continue;
      label->assertWriteEnabled(true, true);
      label->close();
    }
    return;
  }
  // Groups are only traced; their modification starts no update.
  if (ReactorAs<KxDbSampleGroup>(object)) ReactorTrace(L"MODIFY", object);
}

void KxScDatabaseReactor::objectErased(const ZcDbDatabase*, const ZcDbObject* object, bool erased) {
  if (object == nullptr) return;
  kxsc::Switches& sw = kxsc::switches();
  if (ReactorAs<KxDbAlignment>(object)) {
    ReactorTrace(L"ERASE", object);
    // The host also calls this with false when an erase is undone; the references cleared below
    // are not put back then.
    if (!erased) return;
    KxAgObjectManager* objects = kxagObjectManager();
    if (objects == nullptr) return;
    ZcDbObjectIdArray views;
    objects->getObjectArray(KxAg::kObjectSectionView, views, zcdbHostApplicationServices()->workingDatabase());
    const ZcDbObjectId gone = object->objectId();
    const CString none(L"<НЕТ ЗНАЧЕНИЯ>");
    for (int i = 0; i < views.length(); ++i) {
      KxDbSectionView* view = nullptr;
      if (zcdbOpenObject(view, views[i], ZcDb::kForWrite) != Zcad::eOk) continue;
      KxRsSectionViewAlignmentSet& records = view->alignmentSet();
      for (int k = 0; k < records.count(); ++k) {
        KxRsSectionViewAlignment* r = records.at(k);
        // The scan goes on after a match, since one view may hold several records of the same
        // alignment.
        if (r->alignmentEntityId() != gone) continue;
        r->setAlignmentEntityId(ZcDbObjectId::kNull);
        r->setProfileEntityId(ZcDbObjectId::kNull);
        r->setProfileOtherEntityId(ZcDbObjectId::kNull);
        // The record stays in the view with its ids cleared and a placeholder as profile name,
        // written only where the name differs.
        if (!isStringEqual(r->profileName(), none, 1)) r->setProfileName(none);
        if (!isStringEqual(r->profileOtherName(), none, 1)) r->setProfileOtherName(none);
      }
      view->close();
    }
    return;
  }
  if (const KxDbSampleLine* line = ReactorAs<KxDbSampleLine>(object)) {
    ReactorTrace(L"ERASE", object);
    if (!sw.line) return;
    // Erasing and restoring a line both pass here, so the groups are rebuilt in either case, with
    // their own reactions off.
    ReactorSwitchOff quiet(sw.group);
    if (KxDbSections* container = line->sections(ZcDb::kForRead)) {
      KxDbAlignment* owner = container->alignment(ZcDb::kForRead);
      container->updateAllGroups(owner);
      if (owner != nullptr) owner->close();
      container->close();
    }
    return;
  }
  if (ReactorAs<KxDbCrossSectionSource>(object) || ReactorAs<KxDbSampleGroup>(object) ||
      ReactorAs<KxDbCrossSection>(object))
    ReactorTrace(L"ERASE", object);
}
