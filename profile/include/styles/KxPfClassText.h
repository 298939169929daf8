// The application text of the module's run-time classes: the module key,
// the product description of the class, the maker and its web address,
// separated by six tabs each and enclosed in double quotes.
#pragma once

const wchar_t* kxpfClassAppText(const wchar_t* description);
