// The host's colour-name services: its localised names of the logical and
// standard colours, and readers of a colour from an index name or number,
// from an RGB triple and from a colour-book entry.
//
// Colour books are the host's named colour collections; here they are held
// in one process-wide table that the host (or a test) fills with
// kxp::AddColorBookColor.
#pragma once

#include <cstdint>

#include <db/CmColor.h>

// Fills `names` with the host's nine localised colour names: by block, the
// seven standard colours (indexes 1 to 7) and by layer, in that order.
// The pointers stay valid for the life of the process.
bool zccmGetLocalizedColorNames(const wchar_t* names[9]);

// An indexed colour from its name or number: "BYBLOCK", "BYLAYER", the
// seven standard colour names ("red" ... "white"), or a decimal number 0 to
// 256 (0 by block, 256 by layer); case is ignored, spaces around the text
// are allowed. False (colour untouched) for anything else.
bool zccmGetColorFromACIName(ZcCmColor& color, const wchar_t* name);

// A true colour from "R,G,B" (each 0 to 255), optionally written
// "RGB:R,G,B"; spaces around the numbers are allowed. False (colour
// untouched) for anything else.
bool zccmGetColorFromRGBName(ZcCmColor& color, const wchar_t* name);

// The colour named `colorName` in the colour book `bookName` (both compared
// ignoring case), with its names set. False when the book has no such
// colour.
bool zccmGetColorFromColorBookName(ZcCmColor& color, const wchar_t* bookName, const wchar_t* colorName);

namespace kxp {

// Enters (or replaces) a colour of a colour book; empty names are refused.
bool AddColorBookColor(const wchar_t* bookName, const wchar_t* colorName, std::uint8_t red, std::uint8_t green,
                       std::uint8_t blue);
// Empties every colour book.
void ClearColorBooks();

}  // namespace kxp
