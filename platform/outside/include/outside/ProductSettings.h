// Where the product's outside modules find the product and help folders.
//
// The folders are kept in the registry under the product's key
// "Software\АРДЕНТА\LORVANE ZIVEV\20.0\" (the key the base module names) as
// the text values "ProductFolder" and "HelpFolder": first in
// HKEY_CURRENT_USER, then in HKEY_LOCAL_MACHINE (what an installation sets
// for every user). A folder that is not configured is empty. The help folder
// always ends with a separator, since the viewer's path is formed by
// appending its file name.
#pragma once

#include <string>

namespace kxp {

// "Software\АРДЕНТА\LORVANE ZIVEV\20.0\".
const std::wstring& ProductRegistryKey();
std::wstring ConfiguredProductFolder();
std::wstring ConfiguredHelpFolder();
// Writes both values for the current user (what an installer does); an
// empty folder removes its value. False with a message on failure.
bool SetProductFolders(const std::wstring& productFolder, const std::wstring& helpFolder, std::wstring& error);

}  // namespace kxp
