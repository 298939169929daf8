// The application text of the module's run-time classes: the module key,
// the product description, the maker and its web address, separated by six
// tabs (six tabs and a blank for the classes that ask for it) and enclosed
// in double quotes. The returned text lives as long as the process.
#pragma once

enum class KxNtAppTextMaker { kCyrillic, kLatin };

const wchar_t* kxntClassAppText(const wchar_t* description, bool blankBeforeBar = false,
                                KxNtAppTextMaker maker = KxNtAppTextMaker::kCyrillic);
