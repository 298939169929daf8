// The codes of the civil-objects module: the kinds of objects its object
// manager knows, the nodes of its style branch and the keys of those nodes.
#pragma once

namespace KxCv {

enum ObjectType : int {
  kObjectNone = -1,
  kObjectTablePavement = 20,
  kObjectTableArchitectural = 21,
  kObjectTableLandscape = 22,
};

enum StyleType : int {
  kStyleUnknown = 0,
  kStyleCivilRoot = 1,
  kStyleCommonRoot = 10,
  kStyleCommonObject = 20,
  kStyleCommonLabel = 30,
  kStyleCommonTable = 40,
  kStyleTablePavement = 41,
  kStyleTableArchitectural = 42,
  kStyleTableLandscape = 43,
  kStyleGradingRoot = 110,
};

}  // namespace KxCv

namespace kxcv {

// Keys of the module's nodes under the drawing's "Styles" node.
inline constexpr const wchar_t* kKeyCivilRoot = L"Civil";
inline constexpr const wchar_t* kKeyCommonRoot = L"Common_Root";
inline constexpr const wchar_t* kKeyCommonObjectStyles = L"Common_Object_Styles";
inline constexpr const wchar_t* kKeyCommonLabelStyles = L"Common_Label_Styles";
inline constexpr const wchar_t* kKeyCommonTableStyles = L"Common_Table_Styles";
inline constexpr const wchar_t* kKeyCommonTablePavement = L"Common_Table_Pavement";
inline constexpr const wchar_t* kKeyCommonTableArchitectural = L"Common_Table_Architectural";
inline constexpr const wchar_t* kKeyCommonTableLandscape = L"Common_Table_Landscape";
inline constexpr const wchar_t* kKeyGradingRoot = L"Grading_Root";
inline constexpr const wchar_t* kKeyCivilSettings = L"Civil_Settings";
inline constexpr const wchar_t* kNameStandard = L"Стандартный";

}  // namespace kxcv
