// The application text registered with each of the module's classes: the
// module key, the product description, the maker and its web address in one
// quoted line. The groups differ in the separator between the parts.
#pragma once

enum class KxCvClassGroup {
  kEntity,    // six tabs and a blank before each bar
  kSettings,  // one tab, no blank before the bars
  kTable      // twenty-five blanks before each bar
};

// The text stays valid for the life of the process.
const wchar_t* kxcvClassAppText(const wchar_t* description, KxCvClassGroup group);
