// Comparing two design sections, open for read, subassembly by subassembly:
// the parameters the user redefined at each and the targets set there.
#pragma once

class CMapStringToString;
class KxDbRedSection;

namespace kxcr {

// 1 when either section is not calculated, or when two calculated
// sections of one assembly redefine the same parameters and set equal
// targets for every subassembly; 0 otherwise.
int areRedSectionsSimilar(KxDbRedSection* first, KxDbRedSection* second);
// Maps a subassembly's name to "" when its redefined parameters differ,
// and to the key of its last differing target; both maps emptied first,
// left empty for sections of different assemblies or not calculated.
void compareRedSections(KxDbRedSection* first, KxDbRedSection* second, CMapStringToString& changedParameters,
                        CMapStringToString& changedTargets);

}  // namespace kxcr
