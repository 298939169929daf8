// The columns of the alignment tables' default styles: one template field
// per column, made from a default value of the column's type and name.
#pragma once

#include <appearance/KxDbTableStyle.h>
#include <appearance/KxRsTableStyleColumn.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValueNumeric.h>

#include <cstdint>
#include <memory>

namespace kxag {

// The version of the alignment tables' own records.
constexpr std::uint32_t kTableRecordVersion = 1;

struct TableColumnSpec {
  const wchar_t* upperHeader;  // null: none
  const wchar_t* header;
  int shifted;
  const wchar_t* value;
  KxSt::ValueType type;
  int output = -1;  // a station's output part, -1: the default
};

inline CString tableColumnTemplate(const TableColumnSpec& spec) {
  if (spec.output < 0) return kxstDefaultValueFormatString(spec.type, spec.value, nullptr);
  std::unique_ptr<KxStValue> value(kxstDefaultValue(KxSt::kValueStation, spec.value, nullptr));
  if (auto* real = dynamic_cast<KxStValueDouble*>(value.get()); real != nullptr)
    real->setOutput(static_cast<KxSt::OutputType>(spec.output));
  return value != nullptr ? value->formatString() : CString();
}

inline void appendTableColumns(KxDbTableStyle* style, std::initializer_list<TableColumnSpec> columns) {
  for (const TableColumnSpec& spec : columns) {
    auto* column = new KxRsTableStyleColumn();
    if (spec.upperHeader != nullptr) column->setUpperHeaderText(CString(spec.upperHeader));
    column->setHeaderText(CString(spec.header));
    if (spec.shifted != 0) column->setIsShifted(1);
    column->setContentValue(tableColumnTemplate(spec));
    style->append(column);
  }
}

}  // namespace kxag
