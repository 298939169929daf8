// The records of a line rule: rule, view, line and element, with their
// copies and their DWG and DXF filing.
#include "CTpDataRule.h"

#include "CTpDataFiling.h"
#include "KxDbRule.h"

#include <db/SymbolNames.h>

#include <algorithm>

CTpDataBase::~CTpDataBase() = default;

// --- element ---

CTpDataRuleSign::CTpDataRuleSign(const double& length, int kind)
    : m_type(kind == kFiller ? kFiller : kSegment), m_length(length) {}

CTpDataRuleSign::CTpDataRuleSign(const CString& name, const double& scale, const double& angle, const double& shiftX,
                                 const double& shiftY, const int& grip)
    : m_type(kSign), m_name(name), m_scale(scale), m_angle(angle), m_shiftX(shiftX), m_shiftY(shiftY), m_grip(grip) {}

CTpDataRuleSign::~CTpDataRuleSign() = default;

// The length is not checked, so a segment or filler is valid with any length, zero and negative
// included. A sign needs a name and a scale above zero; the negated comparison also refuses a NaN
// scale, which a test for "<= 0.0" would let pass. AddSubObject relies on this check, the filing
// methods do not.
int CTpDataRuleSign::IsValidData() const {
  if (m_type == kNone) return 0;
  if (m_type == kSign && (m_name.IsEmpty() || !(m_scale > 0.0))) return 0;
  return 1;
}

// The type goes first because it decides which fields follow: one length, or the seven values of a
// sign. dwgInFields branches on it in the same way, so a field added here must be added there at
// the same place, or the data after it is misread. A type that is none of the three writes nothing
// more.
Zcad::ErrorStatus CTpDataRuleSign::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeInt16(static_cast<std::int16_t>(m_type));
  if (m_type == kSegment || m_type == kFiller) {
    filer->writeDouble(m_length);
  } else if (m_type == kSign) {
    filer->writeString(m_name);
    filer->writeDouble(m_scale);
    filer->writeDouble(m_angle);
    filer->writeDouble(m_shiftX);
    filer->writeDouble(m_shiftY);
    filer->writeBool(m_grip != 0);
    filer->writeHardPointerId(m_id);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus CTpDataRuleSign::dwgInFields(ZcDbDwgFiler* filer) {
  std::int16_t type = 0;
  if (Zcad::ErrorStatus es = filer->readInt16(&type); es != Zcad::eOk) return es;
  m_type = type;
  if (m_type == kSegment || m_type == kFiller) {
    filer->readDouble(&m_length);
  } else if (m_type == kSign) {
    filer->readString(m_name);
    filer->readDouble(&m_scale);
    filer->readDouble(&m_angle);
    filer->readDouble(&m_shiftX);
    filer->readDouble(&m_shiftY);
    bool grip = false;
    filer->readBool(&grip);
    m_grip = grip ? 1 : 0;
    ZcDbHardPointerId id;
    filer->readHardPointerId(&id);
    m_id = id;
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus CTpDataRuleSign::dxfOutFields(ZcDbDxfFiler* filer) const {
  filer->writeInt16(ZcDb::kDxfInt16, static_cast<std::int16_t>(m_type));
  if (m_type == kSegment || m_type == kFiller) {
    filer->writeDouble(ZcDb::kDxfReal, m_length);
  } else if (m_type == kSign) {
    filer->writeString(ZcDb::kDxfText, m_name);
    filer->writeDouble(ZcDb::kDxfReal, m_scale);
    filer->writeDouble(ZcDb::kDxfReal, m_angle);
    filer->writeDouble(ZcDb::kDxfReal, m_shiftX);
    filer->writeDouble(ZcDb::kDxfReal, m_shiftY);
    filer->writeInt16(ZcDb::kDxfInt16, static_cast<std::int16_t>(m_grip));
    filer->writeObjectId(ZcDb::kDxfHardPointerId, m_id);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus CTpDataRuleSign::dxfInFields(ZcDbDxfFiler* filer) {
  using namespace kxtc;
  int type = 0;
  if (Zcad::ErrorStatus es = dxfReadInt16(filer, ZcDb::kDxfInt16, type); es != Zcad::eOk) return es;
  // Checked before it is stored, so a refused value leaves the element's type as it was. The type
  // also decides which items are expected next.
  if (type != kSegment && type != kSign && type != kFiller) return dxfBadValue(filer);
  m_type = type;
  Zcad::ErrorStatus es = Zcad::eOk;
  if (m_type != kSign) return dxfReadDouble(filer, ZcDb::kDxfReal, m_length);
  int grip = 0;
  // The chain reads from left to right and stops at the first failure, with es holding its status.
  // Scale, angle and both shifts share one group code, so the code check cannot notice two of them
  // swapped: the order here must match dxfOutFields.
  if ((es = dxfReadString(filer, ZcDb::kDxfText, m_name)) != Zcad::eOk ||
      (es = dxfReadDouble(filer, ZcDb::kDxfReal, m_scale)) != Zcad::eOk ||
      (es = dxfReadDouble(filer, ZcDb::kDxfReal, m_angle)) != Zcad::eOk ||
      (es = dxfReadDouble(filer, ZcDb::kDxfReal, m_shiftX)) != Zcad::eOk ||
      (es = dxfReadDouble(filer, ZcDb::kDxfReal, m_shiftY)) != Zcad::eOk ||
      (es = dxfReadInt16(filer, ZcDb::kDxfInt16, grip)) != Zcad::eOk ||
      (es = dxfReadObjectId(filer, ZcDb::kDxfHardPointerId, m_id)) != Zcad::eOk)
    return es;
  m_grip = grip & 1;
  return Zcad::eOk;
}

// --- line ---

CTpDataRuleLine::CTpDataRuleLine(const CTpDataRuleLine& other) : CTpDataBase(other) { *this = other; }

CTpDataRuleLine& CTpDataRuleLine::operator=(const CTpDataRuleLine& other) {
  // Assigning a line to itself has to stop here, because deleteElements below would free the very
  // elements that are to be copied.
  if (this == &other) return *this;
  m_offset = other.m_offset;
  m_width = other.m_width;
  m_indent = other.m_indent;
  m_color = other.m_color;
  deleteElements();
  for (INT_PTR i = 0; i < other.m_elements.GetSize(); ++i) m_elements.Add(new CTpDataRuleSign(*other.m_elements[i]));
  return *this;
}

CTpDataRuleLine::~CTpDataRuleLine() { deleteElements(); }

// RemoveAll only drops the pointers, so the elements are deleted first. Afterwards the line is
// empty and can be filled again, as the assignment does.
void CTpDataRuleLine::deleteElements() {
  for (INT_PTR i = 0; i < m_elements.GetSize(); ++i) delete m_elements[i];
  m_elements.RemoveAll();
}

// A negative or NaN width is ignored and the former width stays.
void CTpDataRuleLine::SetWidth(const double& width) {
  if (width >= 0.0) m_width = width;
}

// On 1 the line owns the element and deletes it later; on 0 (null or not valid) it stays with the
// caller. An element must be added to one line and only once, or it would be deleted twice.
int CTpDataRuleLine::AddSubObject(CTpDataRuleSign*& element) {
  if (element == nullptr || element->IsValidData() == 0) return 0;
  m_elements.Add(element);
  return 1;
}

CTpDataRuleSign* CTpDataRuleLine::GetSubObject(const int& index) const {
  if (index < 0 || index >= GetCountSubObject()) return nullptr;
  return m_elements[index];
}

void CTpDataRuleLine::Dump() const {
  for (INT_PTR i = 0; i < m_elements.GetSize(); ++i) m_elements[i]->Dump();
}

Zcad::ErrorStatus CTpDataRuleLine::dwgOutFields(ZcDbDwgFiler* filer) const {
  // Checked before the first write, so a refused line leaves no half record of its own in the
  // filer.
  if (m_elements.GetSize() > kxtc::kMaxInt16Count) return Zcad::eInvalidInput;
  filer->writeDouble(m_offset);
  filer->writeDouble(m_width);
  filer->writeDouble(m_indent);
  // Rule objects write their current version, whose lines carry a colour.
  filer->writeInt32(m_color);
  filer->writeInt16(static_cast<std::int16_t>(m_elements.GetSize()));
  for (INT_PTR i = 0; i < m_elements.GetSize(); ++i)
    if (Zcad::ErrorStatus es = m_elements[i]->dwgOutFields(filer); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

Zcad::ErrorStatus CTpDataRuleLine::dwgInFields(ZcDbDwgFiler* filer) {
  // The layout is the one of the rule object being read: versions 1 to 4
  // without colour, 5 with it; outside such a read the line reads nothing.
  const std::uint32_t version = KxDbRule::kFilerVersionNumber;
  // The version is shared state of KxDbRule and has to be set before the line is read. With
  // version 0 or 6, for example, the line keeps its values and takes nothing from the filer, not
  // even the element count.
  if (version < 1 || version > 5) return filer->filerStatus();
  filer->readDouble(&m_offset);
  filer->readDouble(&m_width);
  filer->readDouble(&m_indent);
  if (version == 5) {
    std::int32_t color = 0;
    filer->readInt32(&color);
    m_color = color;
  }
  int count = 0;
  if (Zcad::ErrorStatus es = kxtc::dwgReadCount(filer, count); es != Zcad::eOk) return es;
  // A negative count, say -1, does not enter the loop. Elements are appended to those already
  // there, so the line should be new, like the one the view makes. An element that fails is
  // deleted here because the line does not own it yet; those read before it stay.
  for (int i = 0; i < count; ++i) {
    auto* element = new CTpDataRuleSign();
    if (Zcad::ErrorStatus es = element->dwgInFields(filer); es != Zcad::eOk) {
      delete element;
      return filer->filerStatus();
    }
    m_elements.Add(element);
  }
  return filer->filerStatus();
}

// DXF puts indent before width, while DWG puts width before indent. The three values carry the
// same group code, so a reader using the DWG order would swap indent and width without an error.
Zcad::ErrorStatus CTpDataRuleLine::dxfOutFields(ZcDbDxfFiler* filer) const {
  if (m_elements.GetSize() > kxtc::kMaxInt16Count) return Zcad::eInvalidInput;
  filer->writeDouble(ZcDb::kDxfReal, m_offset);
  filer->writeDouble(ZcDb::kDxfReal, m_indent);
  filer->writeDouble(ZcDb::kDxfReal, m_width);
  filer->writeInt16(ZcDb::kDxfInt16, static_cast<std::int16_t>(m_elements.GetSize()));
  for (INT_PTR i = 0; i < m_elements.GetSize(); ++i)
    if (Zcad::ErrorStatus es = m_elements[i]->dxfOutFields(filer); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

Zcad::ErrorStatus CTpDataRuleLine::dxfInFields(ZcDbDxfFiler* filer) {
  using namespace kxtc;
  Zcad::ErrorStatus es = Zcad::eOk;
  int count = 0;
  if ((es = dxfReadDouble(filer, ZcDb::kDxfReal, m_offset)) != Zcad::eOk ||
      (es = dxfReadDouble(filer, ZcDb::kDxfReal, m_indent)) != Zcad::eOk ||
      (es = dxfReadDouble(filer, ZcDb::kDxfReal, m_width)) != Zcad::eOk ||
      (es = dxfReadCount(filer, ZcDb::kDxfInt16, count)) != Zcad::eOk)
    return es;
  for (int i = 0; i < count; ++i) {
    auto* element = new CTpDataRuleSign();
    if ((es = element->dxfInFields(filer)) != Zcad::eOk) {
      delete element;
      return es;
    }
    m_elements.Add(element);
  }
  return filer->filerStatus();
}

// --- view ---

CTpDataRuleView::CTpDataRuleView() { m_lines.Add(new CTpDataRuleLine()); }

// Unlike the default constructor this one adds no zero line: the lines come from the other view
// alone, and a view without lines gives a copy without lines.
CTpDataRuleView::CTpDataRuleView(const CTpDataRuleView& other)
    : CTpDataBase(other),
      m_offsetRequest(other.m_offsetRequest),
      m_view(other.m_view),
      m_plinegen(other.m_plinegen),
      m_vertexBorder(other.m_vertexBorder) {
  copyLines(other);
}

CTpDataRuleView& CTpDataRuleView::operator=(const CTpDataRuleView& other) {
  if (this == &other) return *this;
  m_view = other.m_view;
  m_plinegen = other.m_plinegen;
  m_offsetRequest = other.m_offsetRequest;
  m_vertexBorder = other.m_vertexBorder;
  copyLines(other);
  return *this;
}

CTpDataRuleView::~CTpDataRuleView() { deleteLines(); }

void CTpDataRuleView::deleteLines() {
  for (INT_PTR i = 0; i < m_lines.GetSize(); ++i) delete m_lines[i];
  m_lines.RemoveAll();
}

// Frees the lines held so far before cloning, so it must not be given the view itself; the
// assignment checks for that. In the copy constructor the array is still empty and the first step
// does nothing.
void CTpDataRuleView::copyLines(const CTpDataRuleView& other) {
  deleteLines();
  for (INT_PTR i = 0; i < other.m_lines.GetSize(); ++i) m_lines.Add(new CTpDataRuleLine(*other.m_lines[i]));
}

CTpDataRuleLine* CTpDataRuleView::GetLine(const int& index) const {
  if (index < 0 || index >= GetCountLine()) return nullptr;
  return m_lines[index];
}

// The count only grows: a view with one line and n = 3 gets two new default lines, while a smaller
// n, zero or a negative one changes nothing.
void CTpDataRuleView::SetLineCount(const int& n) {
  while (GetCountLine() < n) m_lines.Add(new CTpDataRuleLine());
}

void CTpDataRuleView::SetLine(const int&, CTpDataRuleLine*&) {}

namespace {

// The largest non-negative offset and the magnitude of the most negative
// offset of the lines; 0 where there is none.
void Sides(const CTypedPtrArray<CPtrArray, CTpDataRuleLine*>& lines, double& left, double& right) {
  // Both results start at 0, so a side without lines has no width. Offsets 3, 0 and -2 give left 3
  // and right 2; offsets 2 and 5 give left 5 and right 0.
  left = 0.0;
  right = 0.0;
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
    const double offset = lines[i]->GetOffset();
    if (offset >= 0.0) left = std::max(left, offset);
    else right = std::max(right, -offset);
  }
}

}  // namespace

// Needs at least two lines: with fewer it returns false and a width of 0, even for a lone line at
// offset 3.
bool CTpDataRuleView::getWidthLeft(double& width) const {
  width = 0.0;
  if (m_lines.GetSize() < 2) return false;
  double right = 0.0;
  Sides(m_lines, width, right);
  return true;
}

bool CTpDataRuleView::getWidthRight(double& width) const {
  width = 0.0;
  if (m_lines.GetSize() < 2) return false;
  double left = 0.0;
  Sides(m_lines, left, width);
  return true;
}

// Works for any number of lines: offsets 3, 0 and -2 give 3 + 2 = 5, and no lines give 0. Offsets
// 2 and 5 give 5, not 3, because the width is measured from offset 0 on either side.
double CTpDataRuleView::width() const {
  double left = 0.0, right = 0.0;
  Sides(m_lines, left, right);
  return left + right;
}

void CTpDataRuleView::Dump() const {
  for (INT_PTR i = 0; i < m_lines.GetSize(); ++i) m_lines[i]->Dump();
}

Zcad::ErrorStatus CTpDataRuleView::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (m_lines.GetSize() > kxtc::kMaxInt16Count) return Zcad::eInvalidInput;
  filer->writeInt16(static_cast<std::int16_t>(m_view));
  // Two switches share one byte: bit 0 for m_plinegen and bit 1 for m_offsetRequest, so both set
  // give 3. A switch value other than 0 and 1 comes back as 1.
  filer->writeUInt8(static_cast<std::uint8_t>((m_plinegen != 0 ? 1 : 0) | (m_offsetRequest != 0 ? 2 : 0)));
  filer->writeDouble(m_vertexBorder);
  filer->writeInt16(static_cast<std::int16_t>(m_lines.GetSize()));
  for (INT_PTR i = 0; i < m_lines.GetSize(); ++i)
    if (Zcad::ErrorStatus es = m_lines[i]->dwgOutFields(filer); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

Zcad::ErrorStatus CTpDataRuleView::dwgInFields(ZcDbDwgFiler* filer) {
  std::int16_t view = 0;
  std::uint8_t flags = 0;
  filer->readInt16(&view);
  filer->readUInt8(&flags);
  filer->readDouble(&m_vertexBorder);
  m_view = view;
  m_plinegen = (flags & 1) != 0 ? 1 : 0;
  m_offsetRequest = (flags & 2) != 0 ? 1 : 0;
  int count = 0;
  if (Zcad::ErrorStatus es = kxtc::dwgReadCount(filer, count); es != Zcad::eOk) return es;
  // The stored lines replace the zero line of a new view.
  deleteLines();
  // A count of 0 or less leaves the view without lines, unlike a newly made view.
  for (int i = 0; i < count; ++i) {
    auto* line = new CTpDataRuleLine();
    if (Zcad::ErrorStatus es = line->dwgInFields(filer); es != Zcad::eOk) {
      delete line;
      return filer->filerStatus();
    }
    m_lines.Add(line);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus CTpDataRuleView::dxfOutFields(ZcDbDxfFiler* filer) const {
  if (m_lines.GetSize() > kxtc::kMaxInt16Count) return Zcad::eInvalidInput;
  // The view number has one byte in DXF: a larger one would be read back as
  // another view.
  if (m_view < 0 || m_view > kxtc::kMaxInt8Count) return Zcad::eInvalidInput;
  filer->writeUInt8(ZcDb::kDxfInt8, static_cast<std::uint8_t>(m_view));
  filer->writeInt32(ZcDb::kDxfInt32, (m_plinegen != 0 ? 1 : 0) | (m_offsetRequest != 0 ? 2 : 0));
  filer->writeDouble(ZcDb::kDxfReal, m_vertexBorder);
  filer->writeInt16(ZcDb::kDxfInt16, static_cast<std::int16_t>(m_lines.GetSize()));
  for (INT_PTR i = 0; i < m_lines.GetSize(); ++i)
    if (Zcad::ErrorStatus es = m_lines[i]->dxfOutFields(filer); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

Zcad::ErrorStatus CTpDataRuleView::dxfInFields(ZcDbDxfFiler* filer) {
  using namespace kxtc;
  Zcad::ErrorStatus es = Zcad::eOk;
  int view = 0, count = 0;
  std::int32_t flags = 0;
  if ((es = dxfReadInt16(filer, ZcDb::kDxfInt8, view)) != Zcad::eOk ||
      (es = dxfReadInt32(filer, ZcDb::kDxfInt32, flags)) != Zcad::eOk ||
      (es = dxfReadDouble(filer, ZcDb::kDxfReal, m_vertexBorder)) != Zcad::eOk ||
      (es = dxfReadCount(filer, ZcDb::kDxfInt16, count)) != Zcad::eOk)
    return es;
  // The view number is one unsigned byte read through a signed value: should 200 arrive as -56,
  // the mask turns it back into 200.
  m_view = view & 0xFF;
  m_plinegen = (flags & 1) != 0 ? 1 : 0;
  m_offsetRequest = (flags & 2) != 0 ? 1 : 0;
  deleteLines();
  for (int i = 0; i < count; ++i) {
    auto* line = new CTpDataRuleLine();
    if ((es = line->dxfInFields(filer)) != Zcad::eOk) {
      delete line;
      return es;
    }
    m_lines.Add(line);
  }
  return filer->filerStatus();
}

// --- rule ---

CTpDataRule::CTpDataRule(const CTpDataRule& other) : CTpDataBase(other) { *this = other; }

CTpDataRule& CTpDataRule::operator=(const CTpDataRule& other) {
  if (this == &other) return *this;
  m_name = other.m_name;
  deleteViews();
  for (POSITION pos = other.m_views.GetStartPosition(); pos != nullptr;) {
    WORD number = 0;
    CTpDataRuleView* view = nullptr;
    other.m_views.GetNextAssoc(pos, number, view);
    m_views.SetAt(number, new CTpDataRuleView(*view));
  }
  return *this;
}

CTpDataRule::~CTpDataRule() { deleteViews(); }

// Only the views are deleted inside the loop; the map keeps its entries until RemoveAll, so pos
// stays usable. An empty map gives a null start position and no pass.
void CTpDataRule::deleteViews() {
  for (POSITION pos = m_views.GetStartPosition(); pos != nullptr;) {
    WORD number = 0;
    CTpDataRuleView* view = nullptr;
    m_views.GetNextAssoc(pos, number, view);
    delete view;
  }
  m_views.RemoveAll();
}

// Returns 0 and keeps the former name when the new one is empty or no valid symbol name. The
// filing methods set m_name directly, without this check.
int CTpDataRule::SetName(const CString& name) {
  if (name.IsEmpty() || zcdbSNValid(name.GetString(), false) != Zcad::eOk) return 0;
  m_name = name;
  return 1;
}

// On 1 the rule owns the view and has deleted a different one kept under that number; on 0 the
// view stays with the caller. A view must not be kept under a second number as well, or
// deleteViews would delete it twice.
int CTpDataRule::SetView(const int& number, CTpDataRuleView*& view) {
  if (view == nullptr || number < kFirstView || number > kLastView) return 0;
  const auto key = static_cast<WORD>(number);
  CTpDataRuleView* old = nullptr;
  // The view already kept under the number, given again, stays: deleting it
  // would leave the rule holding a freed view.
  if (m_views.Lookup(key, old) && old != view) delete old;
  // The number is stored in the view too, since filing writes the view's own number and not the
  // map's key, and keepReadView builds the key from it. Without this line a view could come back
  // under another number.
  view->SetView(number);
  m_views.SetAt(key, view);
  return 1;
}

// The range is that of the map's key and does not use the limits of SetView, because views read
// from a file go in under the number they carry. Numbers outside it are refused before the cast:
// 65537 would otherwise be looked up as 1.
CTpDataRuleView* CTpDataRule::GetView(const int& number) const {
  if (number < 0 || number > 0xFFFF) return nullptr;
  CTpDataRuleView* view = nullptr;
  return m_views.Lookup(static_cast<WORD>(number), view) ? view : nullptr;
}

// The index counts steps through the map, not view numbers: index 0 is the first pair the map
// gives, whatever its number. The order may change when views are added, so an index should not be
// kept.
CTpDataRuleView* CTpDataRule::GetViewByIndex(const int& index) const {
  if (index < 0 || index >= GetCountView()) return nullptr;
  POSITION pos = m_views.GetStartPosition();
  WORD number = 0;
  CTpDataRuleView* view = nullptr;
  for (int i = 0; i <= index; ++i) m_views.GetNextAssoc(pos, number, view);
  return view;
}

void CTpDataRule::Dump() const {
  for (int i = 0; i < GetCountView(); ++i) GetViewByIndex(i)->Dump();
}

Zcad::ErrorStatus CTpDataRule::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeString(m_name);
  filer->writeInt16(static_cast<std::int16_t>(GetCountView()));
  for (POSITION pos = m_views.GetStartPosition(); pos != nullptr;) {
    WORD number = 0;
    CTpDataRuleView* view = nullptr;
    m_views.GetNextAssoc(pos, number, view);
    if (Zcad::ErrorStatus es = view->dwgOutFields(filer); es != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}

// A view read goes in under its own number; one kept there before is
// deleted.
void CTpDataRule::keepReadView(CTpDataRuleView* view) {
  const auto number = static_cast<WORD>(view->GetView());
  CTpDataRuleView* old = nullptr;
  if (m_views.Lookup(number, old)) delete old;
  m_views.SetAt(number, view);
}

// Views are added to those the rule already holds, and a stored view replaces the held one of the
// same number; views under other numbers stay. A caller that wants just the stored views starts
// with a new rule. If a view fails, it is deleted and those read before it remain.
Zcad::ErrorStatus CTpDataRule::dwgInFields(ZcDbDwgFiler* filer) {
  filer->readString(m_name);
  int count = 0;
  if (Zcad::ErrorStatus es = kxtc::dwgReadCount(filer, count); es != Zcad::eOk) return es;
  for (int i = 0; i < count; ++i) {
    auto* view = new CTpDataRuleView();
    if (Zcad::ErrorStatus es = view->dwgInFields(filer); es != Zcad::eOk) {
      delete view;
      return filer->filerStatus();
    }
    keepReadView(view);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus CTpDataRule::dxfOutFields(ZcDbDxfFiler* filer) const {
  // The view count has one byte in DXF: a larger count would be read back
  // short, with the remaining views taken for the groups that follow.
  if (GetCountView() > kxtc::kMaxInt8Count) return Zcad::eInvalidInput;
  filer->writeString(ZcDb::kDxfText, m_name);
  filer->writeUInt8(ZcDb::kDxfInt8, static_cast<std::uint8_t>(GetCountView()));
  for (POSITION pos = m_views.GetStartPosition(); pos != nullptr;) {
    WORD number = 0;
    CTpDataRuleView* view = nullptr;
    m_views.GetNextAssoc(pos, number, view);
    if (Zcad::ErrorStatus es = view->dxfOutFields(filer); es != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus CTpDataRule::dxfInFields(ZcDbDxfFiler* filer) {
  using namespace kxtc;
  Zcad::ErrorStatus es = Zcad::eOk;
  int count = 0;
  if ((es = dxfReadString(filer, ZcDb::kDxfText, m_name)) != Zcad::eOk ||
      (es = dxfReadInt16(filer, ZcDb::kDxfInt8, count)) != Zcad::eOk)
    return es;
  // Should a count of 200 arrive as -56, the mask gives 200 again; without it the loop would not
  // run and the views would be left in the filer for the next reader.
  count &= 0xFF;  // one unsigned byte
  for (int i = 0; i < count; ++i) {
    auto* view = new CTpDataRuleView();
    if ((es = view->dxfInFields(filer)) != Zcad::eOk) {
      delete view;
      return es;
    }
    keepReadView(view);
  }
  return filer->filerStatus();
}
