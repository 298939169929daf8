/*
 * Tells whether two design sections differ, and by which subassemblies. Both public functions walk
 * the first section's applied subassemblies through kxcrRscPairs, which looks up each id at both
 * sections and hands the pair to a lambda. For a pair, the redefined parameters are compared first
 * and then the targets, matched by key. areRedSectionsSimilar stops at the first difference, while
 * compareRedSections goes on and collects subassembly names in two maps. Both sections must stay
 * open for read, because the walk works on their own objects, not on copies.
 */
#include "KxCrRedSectionCompare.h"

#include "KxDbRedSection.h"
#include "KxRsParamValue.h"
#include "KxRsTarget.h"

#include <mfc/CMap.h>

namespace {

// 1 when both hold the same redefined parameters (same keys, equal values).
int kxcrRscSameRedefined(const KxRsAppliedSubassembly& first, const KxRsAppliedSubassembly& second) {
  KxCrParamValueMap mine, theirs;
  first.getParamsChanged(mine, 1, 1);
  second.getParamsChanged(theirs, 1, 1);
  // Equal counts make the one-way walk below enough: if every key of the first is found at the
  // second, the second can have no extra one. With {A, B} against {A, C} the counts agree at 2,
  // but the lookup of B gives null, so the answer is 0.
  if (mine.GetCount() != theirs.GetCount()) return 0;
  POSITION pos = mine.GetStartPosition();
  while (pos) {
    CString key;
    KxRsParamValue* value = nullptr;
    mine.GetNextAssoc(pos, key, value);
    const KxRsParamValue* other = second.changedParamByKey(key);
    if (other == nullptr || !(*value == *other)) return 0;
  }
  return 1;
}

// The first target of the list with the key (exact); null when none.
const KxRsTarget* kxcrRscTargetByKey(const ZcArray<KxRsTarget*>& targets, const CString& key) {
  for (const KxRsTarget* t : targets)
    if (t->key() == key) return t;
  return nullptr;
}

// The applied subassemblies of the first section paired with the second's
// by subassembly id (either may be null); a false answer stops the walk.
template <class Visit>
void kxcrRscPairs(KxDbRedSection* first, KxDbRedSection* second, Visit visit) {
  ZcArray<ZcDbObjectId> ids;
  first->appliedAssembly().appliedSubassemblies(ids);
  for (const ZcDbObjectId& id : ids) {
    const KxRsAppliedSubassembly* mine = first->appliedAssembly().appliedSubassembly(id);
    const KxRsAppliedSubassembly* theirs = second->appliedAssembly().appliedSubassembly(id);
    if (!visit(mine, theirs)) return;
  }
}

}  // namespace

namespace kxcr {

int areRedSectionsSimilar(KxDbRedSection* first, KxDbRedSection* second) {
  // A section not calculated holds nothing that could differ.
  if (!first->appliedAssembly().isCreated() || !second->appliedAssembly().isCreated()) return 1;
  if (first->assemblyId() != second->assemblyId()) return 0;
  int similar = 1;
  kxcrRscPairs(first, second, [&](const KxRsAppliedSubassembly* mine, const KxRsAppliedSubassembly* theirs) {
    // A result at one section only is a difference.
    if (mine == nullptr || theirs == nullptr) {
      similar = (mine == theirs) ? 1 : 0;
      return similar != 0;
    }
    if (!kxcrRscSameRedefined(*mine, *theirs)) {
      similar = 0;
      return false;
    }
    ZcArray<KxRsTarget*> myTargets, theirTargets;
    // This overload appends the section's own target pointers, so they must not be deleted here
    // and are valid only while the sections keep their targets.
    first->getTargets(myTargets, mine->idBaseSubassembly());
    second->getTargets(theirTargets, theirs->idBaseSubassembly());
    for (const KxRsTarget* t : myTargets) {
      const KxRsTarget* other = kxcrRscTargetByKey(theirTargets, t->key());
      if (other == nullptr || !t->isEqualTo(*other)) {
        similar = 0;
        return false;
      }
    }
    return true;
  });
  return similar;
}

void compareRedSections(KxDbRedSection* first, KxDbRedSection* second, CMapStringToString& changedParameters,
                        CMapStringToString& changedTargets) {
  changedParameters.RemoveAll();
  changedTargets.RemoveAll();
  if (first->assemblyId() != second->assemblyId()) return;
  if (!first->appliedAssembly().isCreated() || !second->appliedAssembly().isCreated()) return;
  kxcrRscPairs(first, second, [&](const KxRsAppliedSubassembly* mine, const KxRsAppliedSubassembly* theirs) {
    if (mine == nullptr || theirs == nullptr) return true;
    const CString name = mine->name();
    if (!kxcrRscSameRedefined(*mine, *theirs)) changedParameters.SetAt(name, CString());
    ZcArray<KxRsTarget*> myTargets, theirTargets;
    first->getTargets(myTargets, mine->idBaseSubassembly());
    second->getTargets(theirTargets, theirs->idBaseSubassembly());
    for (const KxRsTarget* t : myTargets) {
      const KxRsTarget* other = kxcrRscTargetByKey(theirTargets, t->key());
      // The map has one entry per subassembly name: when several targets differ, a later SetAt
      // replaces the key put in before. A target missing at the second section is passed over
      // here, unlike in areRedSectionsSimilar.
      if (other != nullptr && !t->isEqualTo(*other)) changedTargets.SetAt(name, other->key());
    }
    return true;
  });
}

}  // namespace kxcr
