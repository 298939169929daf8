// The text notation of colours used by styles, settings and tables.
//
// Forms read by kxedStringToColor: one of nine standard names in English,
// Russian or the host's localised form (letter case ignored), a decimal ACI
// index 0..256, the by-block code 257, "R,G,B" components 0..255, or
// "book|colour" for a colour of a colour book. Anything else is by layer.
#pragma once

#include <db/CmColor.h>
#include <mfc/CString.h>

struct resbuf;

// The colour the text denotes; by layer (index 256) when unrecognised.
ZcCmColor kxedStringToColor(const CString& text);
// "book|name" for a colour-book colour, else the host's display text (which
// kxedStringToColor reads back).
CString kxedColorToString(ZcCmColor color);
// A selection filter for entities of the colour appended to `list` (which
// may be null); the caller owns the chain.
resbuf* kxedResbufByTrueColor(ZcCmColor color, resbuf* list);
// A colour with the ACI index set.
ZcCmColor kxedGetAcCmColor(int index);
ZcCmColor kxutConvertColorIndex(int index);

// --- the host's colour parsers, as the notation uses them ---
// The host's nine localised colour names: by block, red, yellow, green,
// cyan, blue, magenta, white, by layer.
void kxutLocalizedColorNames(CString names[9]);
// The host's ACI reader: a decimal index 0..256 or the name of a standard
// colour as the host writes it (white space around it allowed).
bool kxutColorFromACIName(const wchar_t* text, ZcCmColor& color);
// "R,G,B" with components 0..255 (white space around numbers allowed; an
// optional "RGB:" in front).
bool kxutColorFromRGBName(const wchar_t* text, ZcCmColor& color);
// A colour of a known colour book (see kxutAddColorBookColor).
bool kxutColorFromColorBookName(const wchar_t* book, const wchar_t* name, ZcCmColor& color);
// Adds (or replaces) a colour of a colour book for the lookup above. The
// platform has no colour-book files; books are made known by the modules
// that bring them.
void kxutAddColorBookColor(const wchar_t* book, const wchar_t* name, std::uint8_t red, std::uint8_t green,
                           std::uint8_t blue);
