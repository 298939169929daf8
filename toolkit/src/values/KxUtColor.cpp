// Colour notation: text to colour, colour to text, colour filters.
#include <toolkit/KxUtColor.h>

#include "ToolkitInternal.h"

#include <db/AdsDefs.h>
#include <db/CmColorNames.h>
#include <db/Resbuf.h>

#include <cwchar>
#include <cwctype>
#include <string>
#include <utility>

namespace {

// Turns colour text into a colour and back, and builds selection filter chains from a colour.
// Reading first maps standard names in the host's language, Russian or English to an index, then
// tries index, RGB and colour book notation in turn through host calls that answer whether they
// matched. Writing gives book|name or the display name, and the filter builder parses that written
// text again to choose its groups. In both name tables the position is the colour index, except
// that position 8 stands for 256.
const wchar_t* const kRussianNames[9] = {L"ПОБЛОКУ",   L"красный", L"желтый", L"зеленый", L"голубой",
                                         L"синий",     L"фиолетовый", L"белый", L"ПОСЛОЮ"};
const wchar_t* const kEnglishNames[9] = {L"BYBLOCK", L"red",     L"yellow", L"green", L"cyan",
                                         L"blue",    L"magenta", L"white",  L"BYLAYER"};

// Appends `tail` to the end of `head`; answers the chain's first item.
resbuf* Append(resbuf* head, resbuf* tail) {
  if (head == nullptr) return tail;
  resbuf* last = head;
  while (last->rbnext != nullptr) last = last->rbnext;
  last->rbnext = tail;
  return head;
}

}  // namespace

void kxutLocalizedColorNames(CString names[9]) {
  const wchar_t* host[9] = {};
  zccmGetLocalizedColorNames(host);
  for (int i = 0; i < 9; ++i) names[i] = host[i];
}

bool kxutColorFromACIName(const wchar_t* text, ZcCmColor& color) { return zccmGetColorFromACIName(color, text); }

bool kxutColorFromRGBName(const wchar_t* text, ZcCmColor& color) { return zccmGetColorFromRGBName(color, text); }

// The colour books are the host's: one registry serves every colour text.
bool kxutColorFromColorBookName(const wchar_t* book, const wchar_t* name, ZcCmColor& color) {
  return zccmGetColorFromColorBookName(color, book, name);
}

void kxutAddColorBookColor(const wchar_t* book, const wchar_t* name, std::uint8_t red, std::uint8_t green,
                           std::uint8_t blue) {
  kxp::AddColorBookColor(book, name, red, green, blue);
}

ZcCmColor kxedStringToColor(const CString& input) {
  CString text = input;
  CString localized[9];
  kxutLocalizedColorNames(localized);
  for (int i = 0; i < 9; ++i) {
    if (text.CompareNoCase(localized[i].GetString()) == 0 || text.CompareNoCase(kRussianNames[i]) == 0 ||
        text.CompareNoCase(kEnglishNames[i]) == 0) {
      // The name becomes index text for the ACI parser below: a match at position 1 gives "1", and
      // one at position 8 gives "256".
      text.Format(L"%d", i == 8 ? 256 : i);
      break;
    }
  }
  ZcCmColor color;
  // 257 is taken as another spelling of by block and answered as index 0.
  if (kxut::Wtoi(text.GetString()) == 257) {
    color.setColorIndex(0);
    return color;
  }
  if (kxutColorFromACIName(text.GetString(), color)) return color;
  if (kxutColorFromRGBName(text.GetString(), color)) return color;
  const int bar = text.Find(L'|');
  if (bar >= 0) {
    const CString book = text.Left(bar);
    const CString name = text.Mid(bar + 1);
    if (kxutColorFromColorBookName(book.GetString(), name.GetString(), color)) return color;
  }
  // Text that no notation matches ends as by layer, so the caller cannot tell a failure from a
  // real by layer.
  ZcCmColor byLayer;
  byLayer.setColorIndex(256);
  return byLayer;
}

CString kxedColorToString(ZcCmColor color) {
  CString text;
  if (color.hasBookName() && color.hasColorName()) {
    // kxedStringToColor splits this form at the first bar, so a book name that itself holds a bar
    // would not read back.
    text.Format(L"%s|%s", color.bookName(), color.colorName());
  } else {
    text.Format(L"%s", color.colorNameForDisplay().GetString());
  }
  return text;
}

resbuf* kxedResbufByTrueColor(ZcCmColor color, resbuf* list) {
  const CString t = kxedColorToString(color);
  resbuf* chain = list;
  ZcCmColor parsed;
  if (kxutColorFromRGBName(t.GetString(), parsed)) {
    // The mask keeps the low 24 bits, the red, green and blue bytes of a true colour.
    chain = Append(chain, zcutBuildList(420, static_cast<int>(color.color() & 0xFFFFFF), 0));
  }
  const int bar = t.Find(L'|');
  if (bar >= 0) {
    const CString book = t.Left(bar);
    const CString name = t.Mid(bar + 1);
    if (kxutColorFromColorBookName(book.GetString(), name.GetString(), parsed)) {
      const CString key = book + L"$" + name;
      chain = Append(chain, zcutBuildList(430, key.GetString(), 0));
    }
  }
  if (kxutColorFromACIName(t.GetString(), parsed)) {
    // Selects the colour index but leaves out entities that also carry a true colour: the "*"
    // operator accepts any value of group 420 and the NOT pair inverts it. The 0 after 420 is that
    // group's value; the last 0 ends the argument list.
    chain = Append(chain, zcutBuildList(62, static_cast<int>(parsed.colorIndex()), -4, L"<NOT", -4, L"*", 420, 0,
                                        -4, L"NOT>", 0));
  }
  return chain;
}

ZcCmColor kxedGetAcCmColor(int index) {
  ZcCmColor color;
  color.setColorIndex(static_cast<std::uint16_t>(index));
  return color;
}

ZcCmColor kxutConvertColorIndex(int index) { return kxedGetAcCmColor(index); }
