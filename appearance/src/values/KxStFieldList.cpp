// Scanning of template texts for their value fields.
#include "KxStFieldList.h"

#include <appearance/KxStValue.h>

namespace kxst {

// Walks the text from left to right and offers each closed "<[...]>" piece to
// KxStValue::getNameValue; a refused piece is skipped whole, and names and formats grow together,
// one entry apiece.
void CollectValueFields(const CString& text, CStringArray& names, CStringArray& formats) {
  int from = 0;
  for (;;) {
    const int open = text.Find(L"<[", from);
    if (open < 0) return;
    const int close = text.Find(L"]>", open);
    if (close < 0) return;
    const CString field = text.Mid(open, close + 2 - open);
    CString name;
    if (KxStValue::getNameValue(field, name)) {
      names.Add(name);
      formats.Add(field);
    }
    from = close + 2;
  }
}

}  // namespace kxst
