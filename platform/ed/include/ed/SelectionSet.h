// Selection sets: named lists of entities (ads names), made by zcedSSGet or
// zcedSSAdd and released with zcedSSFree. A set keeps its entities' ids, so
// it stays valid while they change; at most 128 sets are open at a time.
//
// zcedSSGet modes (a leading "_" is accepted):
//   null   interactive: picks from the input script until Enter ("ALL",
//          "L", "P", "W"/"C" followed by two corners are accepted too);
//   "X"    every entity of model space and paper spaces;
//   "I"    the pick-first set;  "L" the last entity of the current space;
//   "P"    the previous selection;
//   "W"/"C" window / crossing between pt1 and pt2 (UCS points), judged on
//          the entities' extents.
// The filter (may be null) is a resbuf list of group tests that must all
// hold: 0 entity type (DXF name), 8 layer, 6 line type, 62 colour number
// (256 by layer, 0 by block), 67 space (0 model, 1 paper), 5 handle, 370
// line weight, 48 line-type scale, 60 visibility, any other group the
// entity writes to DXF; -3 followed by 1001 application names (extended
// data); texts are matched as wildcards ignoring letter case (see
// zcutWcMatch); (-4 . "op") before a number applies a relational test
// (= != /= <> < <= > >= * & &=); (-4 . "<AND") ... (-4 . "AND>"),
// "<OR" "OR>", "<XOR" "XOR>" (two tests), "<NOT" "NOT>" (one test) group
// tests. Nothing selected gives RTERROR; a malformed filter RTERROR.
#pragma once

#include <cstdint>
#include <vector>

#include <db/AdsDefs.h>
#include <db/ObjectId.h>

class ZcDbEntity;

int zcedSSGet(const wchar_t* str, const void* pt1, const void* pt2, const resbuf* filter, ads_name ss);
int zcedSSFree(const ads_name sname);
int zcedSSLength(const ads_name sname, std::int32_t* len);
// The entity at index i (0-based); RTERROR outside the set.
int zcedSSName(const ads_name ss, std::int32_t i, ads_name entres);
// ename and sname null: a new empty set in result; sname null: a new set
// holding ename; otherwise ename is added to sname (once) and result names
// sname.
int zcedSSAdd(const ads_name ename, const ads_name sname, ads_name result);
// RTERROR when ename is not in the set.
int zcedSSDel(const ads_name ename, const ads_name ss);
// RTNORM when ename is in the set, RTERROR otherwise.
int zcedSSMemb(const ads_name ename, const ads_name ss);
// Sets the pick-first set to the entities of pset (null clears it); editor
// reactors hear pickfirstModified.
int zcedSSSetFirst(const ads_name pset, const ads_name unused);
// New selection sets of the gripped and pick-first entities (both the
// pick-first set here), as RTPICKS resbufs (RTNONE when empty); the caller
// frees the sets and the resbufs.
int zcedSSGetFirst(resbuf** gset, resbuf** pset);

// Wildcard match, letter case significant: RTNORM on a match, RTERROR
// otherwise. Patterns separated by "," (any may match); "~" first: not;
// "#" a digit, "@" a letter, "." neither, "*" any text, "?" any character,
// "[...]" / "[~...]" one of / none of (ranges a-z), "`" takes the next
// character literally.
int zcutWcMatch(const wchar_t* string, const wchar_t* pattern);

namespace kxp {
bool WcMatch(const wchar_t* string, const wchar_t* pattern, bool ignoreCase);
// The ids of a selection set; false for a name that is no open set.
bool SelectionSetIds(const ads_name ss, std::vector<ZcDbObjectId>& ids);
int OpenSelectionSetCount();
// Frees every set and clears the pick-first and previous sets.
void ClearSelectionSets();
// Whether an entity passes a filter list; false (and malformed true) for a
// malformed list.
bool EntityPassesFilter(const ZcDbEntity* entity, const resbuf* filter, bool* malformed = nullptr);
}  // namespace kxp
