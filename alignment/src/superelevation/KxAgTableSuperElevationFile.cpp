// The norm table's XML file.
#include "KxAgTableSuperElevation.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxStConversion.h>
#include <toolkit/KxUtXMLDocument.h>

#include <utility>

namespace {

const wchar_t* const kRootName = L"TableSuperElevation";
constexpr int kNumberDecimals = 8;

// The scalar fields of the file, in the order they are written.
struct ScalarField {
  const wchar_t* element;
  // A pointer to member lets one loop in load() fill a different field for each element name.
  double KxAgTableSuperElevation::*field;
};

CString NumberText(double value) { return kxstDoubleToString(value, kNumberDecimals, 0, L'0'); }

// -1e20 when the text is no number.
double NumberOf(const CString& text) {
  double value = KxSt::kNoValue;
  return kxstStringToDouble(text, value) != 0 ? value : KxSt::kNoValue;
}

}  // namespace

// Returns 0 only when the root element is not found, which also covers a document that did not
// load. A result of 1 does not promise rows: another version or a missing array gives 1 as well.
int KxAgTableSuperElevation::load(const CString& path) {
  // The rows are emptied first; every other field keeps its value unless the
  // file gives it one.
  m_grades.removeAll();
  m_widths.removeAll();
  KxUtXMLDocument doc;
  doc.load(path.GetString());
  const MSXML2::IXMLDOMNodePtr root = doc.getNode(kRootName);
  if (root == nullptr) return 0;
  // The version is compared as text, in the form save() writes, so only an exact match goes on to
  // the fields.
  if (doc.getNodeAttribute(root, L"Version") != kxstIntegerToString(kCurrentVersionNumber, 0, L'0')) {
    // Another format: no rows, every other field as it was.
    return 1;
  }
  m_name = doc.getNodeAttribute(root, L"Name");
  if (const MSXML2::IXMLDOMNodePtr node = doc.getNode(L"Description", root); node != nullptr)
    m_description = doc.getNodeText(node);

  if (const MSXML2::IXMLDOMNodePtr rows = doc.getNode(L"GradeArray", root); rows != nullptr) {
    for (MSXML2::IXMLDOMNodePtr row = doc.getFirstChildNode(rows); row != nullptr; row = doc.getNextSibling(row)) {
      // Children with other names are passed over, so they do not become rows.
      if (doc.getNodeName(row) != L"Grade") continue;
      // An attribute that is no number gives kNoValue, and the row is still appended.
      m_grades.append(SuperElevationGrade(NumberOf(doc.getNodeAttribute(row, L"curveRadius")),
                                          NumberOf(doc.getNodeAttribute(row, L"fullGrade"))));
    }
    // The lookups read the rows as a line of rising radii and maxRadius() takes the last one, so
    // file order cannot be kept: radii 800, 400, 650 become 400, 650, 800.
    sortSuperElevationGradeArray();
  }
  if (const MSXML2::IXMLDOMNodePtr rows = doc.getNode(L"WidthArray", root); rows != nullptr) {
    for (MSXML2::IXMLDOMNodePtr row = doc.getFirstChildNode(rows); row != nullptr; row = doc.getNextSibling(row)) {
      if (doc.getNodeName(row) != L"Width") continue;
      m_widths.append(SuperElevationWidth(NumberOf(doc.getNodeAttribute(row, L"curveRadius")),
                                          NumberOf(doc.getNodeAttribute(row, L"AdditionalWidth"))));
    }
    sortSuperElevationWidthArray();
  }

  // These element names must match the list in save(). The two TangentMinLength names are worded
  // differently from their fields, so they cannot be derived from the field names.
  const ScalarField scalars[] = {
      {L"MaxGrade", &KxAgTableSuperElevation::m_maxGrade},
      {L"MinShoulderWidth", &KxAgTableSuperElevation::m_minShoulderWidth},
      {L"ShoulderElevationDistSameDir", &KxAgTableSuperElevation::m_shoulderElevationDistSameDir},
      {L"ShoulderElevationDistOppositeDir", &KxAgTableSuperElevation::m_shoulderElevationDistOppositeDir},
      {L"MinSuperElevationDist", &KxAgTableSuperElevation::m_minSuperElevationDist},
      {L"TangentMinLengthSameDirection", &KxAgTableSuperElevation::m_minTangentLengthSameDir},
      {L"TangentMinLengthOppositeDirection", &KxAgTableSuperElevation::m_minTangentLengthOppositeDir},
  };
  for (const ScalarField& scalar : scalars) {
    const MSXML2::IXMLDOMNodePtr node = doc.getNode(scalar.element, root);
    double value = 0.0;
    // The number is parsed into a local first, so a missing element or unreadable text leaves the
    // field as it was.
    if (node != nullptr && kxstStringToDouble(doc.getNodeText(node), value) != 0) this->*scalar.field = value;
  }
  return 1;
}

// Builds the whole document in memory and writes it in the last step. The result is 0 when the
// root cannot be created or the document does not save.
int KxAgTableSuperElevation::save(const CString& path) const {
  KxUtXMLDocument doc;
  const MSXML2::IXMLDOMElementPtr root = doc.createNode(kRootName, nullptr);
  if (root == nullptr) return 0;
  // load() drops the rows when this text differs from its own, so both sides build it from the
  // same constant with the same arguments.
  doc.setNodeAttribute(root, L"Version", kxstIntegerToString(kCurrentVersionNumber, 0, L'0').GetString());
  doc.setNodeAttribute(root, L"Name", m_name.GetString());
  doc.setNodeText(doc.createNode(L"Description", root), m_description.GetString());
  const MSXML2::IXMLDOMElementPtr grades = doc.createNode(L"GradeArray", root);
  // Rows go out in array order, sorted or not; load() sorts them when it reads them back.
  for (const SuperElevationGrade& row : m_grades) {
    const MSXML2::IXMLDOMElementPtr node = doc.createNode(L"Grade", grades);
    doc.setNodeAttribute(node, L"curveRadius", NumberText(row.curveRadius).GetString());
    doc.setNodeAttribute(node, L"fullGrade", NumberText(row.fullGrade).GetString());
  }
  const MSXML2::IXMLDOMElementPtr widths = doc.createNode(L"WidthArray", root);
  for (const SuperElevationWidth& row : m_widths) {
    const MSXML2::IXMLDOMElementPtr node = doc.createNode(L"Width", widths);
    doc.setNodeAttribute(node, L"curveRadius", NumberText(row.curveRadius).GetString());
    // XML names are case-sensitive: this attribute starts with a capital while curveRadius does
    // not, and load() asks for exactly these spellings.
    doc.setNodeAttribute(node, L"AdditionalWidth", NumberText(row.additionalWidth).GetString());
  }
  // This list holds the values themselves, where load() holds pointers to members. A new scalar
  // needs an entry in both lists under one element name.
  const std::pair<const wchar_t*, double> scalars[] = {
      {L"MaxGrade", m_maxGrade},
      {L"MinShoulderWidth", m_minShoulderWidth},
      {L"ShoulderElevationDistSameDir", m_shoulderElevationDistSameDir},
      {L"ShoulderElevationDistOppositeDir", m_shoulderElevationDistOppositeDir},
      {L"MinSuperElevationDist", m_minSuperElevationDist},
      {L"TangentMinLengthSameDirection", m_minTangentLengthSameDir},
      {L"TangentMinLengthOppositeDirection", m_minTangentLengthOppositeDir},
  };
  for (const auto& [element, value] : scalars) doc.setNodeText(doc.createNode(element, root), NumberText(value).GetString());
  return doc.save(path.GetString()) != 0 ? 1 : 0;
}
