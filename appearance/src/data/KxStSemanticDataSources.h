// The semantic value access of the object-data manager, the semantic source
// of expressions and the property-data lookups of feature data, as the
// semantic-data manager provides them (private to the styles module).
#pragma once

namespace kxst {

// Installs them (done at library load; callable again after a test replaced
// them).
void installSemanticDataSources();

}  // namespace kxst
