// The application text registered with each of the module's classes: the
// module key, the product description, the maker and its web address in one
// quoted line. The groups of classes differ in the separator between the
// parts and in how the maker's name is written.
#pragma once

enum class KxTcClassGroup {
  kGeneralLabel,  // six tabs, maker "Ardenta"
  kTable,         // twenty-four blanks, maker "Ardenta"
  kObject,        // one tab, maker "АРДЕНТА"
  kEntity         // six tabs and a blank, maker "АРДЕНТА"
};

// The text stays valid for the life of the process.
const wchar_t* kxtcClassAppText(const wchar_t* description, KxTcClassGroup group);
