// KxPfDatabaseReactor: the profile module's database reactor. It keeps the
// module's objects linked while the drawing is edited: a new profile or
// view is entered into its alignment (a view gets a free name), a new
// sub-entity into its owner view; an edited profile updates its views and
// recalculates the superimposed and offset profiles built from it (one
// level deep), an edited view redraws its profiles, sub-entities and
// labels, an edited sub-entity its owner view; an erased profile stops
// being the alignment module's current profile.
//
// The reactions to profiles run only while profileRactorActive, the
// reactions to views only while viewRactorActive; a reaction that
// edits objects of one kind turns that switch off and afterwards on (1),
// not back to the value it had.
#pragma once

#include <db/DatabaseReactor.h>

class KxDbProfile;
class KxDbProfileEntity;
class KxDbProfileView;
class ZcDbDatabase;
class ZcDbObject;

class KxPfDatabaseReactor : public ZcDbDatabaseReactor {
public:
  void objectAppended(const ZcDbDatabase* db, const ZcDbObject* object) override;
  void objectModified(const ZcDbDatabase* db, const ZcDbObject* object) override;
  void objectErased(const ZcDbDatabase* db, const ZcDbObject* object, bool erased = true) override;
};

// The reactions; each answers 1 when done.
int linkProfileToAlignment(KxDbProfile* profile, ZcDbDatabase* db);
int linkProfileViewToAlignment(KxDbProfileView* view, ZcDbDatabase* db);
int appendEntityToOwnerView(KxDbProfileEntity* entity);
void onProfileModified(KxDbProfile* profile);
void onProfileViewModified(KxDbProfileView* view);
void onProfileEntityModified(KxDbProfileEntity* entity);
void onProfileErased(ZcDbDatabase* db, KxDbProfile* profile, int erased);
