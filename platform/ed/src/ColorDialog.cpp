// The host's colour dialog, answered by the modal-dialog driver.
#include <ed/ColorDialog.h>

#include <db/CmColorNames.h>
#include <mfc/ModalDriver.h>
#include <mfc/WinMessages.h>

#include <string>

namespace {

// The colour a typed text names on the tabs shown; false when none does.
bool ColourFromText(ZcCmColor& color, const std::wstring& text, int tabs) {
  // The tabs are tried in a fixed order, so a text that several of them understand is taken as an
  // index colour first.
  if ((tabs & kZcColorDialogIndexTab) && zccmGetColorFromACIName(color, text.c_str())) return true;
  if ((tabs & kZcColorDialogTrueColorTab) && zccmGetColorFromRGBName(color, text.c_str())) return true;
  if (tabs & kZcColorDialogColorBookTab) {
    // A colour book entry is written as book, bar, colour, split at the first bar.
    const std::wstring::size_type bar = text.find(L'|');
    if (bar != std::wstring::npos)
      return zccmGetColorFromColorBookName(color, text.substr(0, bar).c_str(), text.substr(bar + 1).c_str());
  }
  return false;
}

// One record for the whole session, overwritten by the next call; the call counter keeps growing.
kxp::ColorDialogCall& LastCall() {
  static kxp::ColorDialogCall call;
  return call;
}

}  // namespace

const kxp::ColorDialogCall& kxp::LastColorDialogCall() { return LastCall(); }

// Returns true with the new colour in color; on any refusal color keeps its old value.
bool zcedSetColorDialogTrueColor(ZcCmColor& color, bool allowMetaColor, const ZcCmColor& curLayerColor, int tabs) {
  // ByLayer's colour is only shown on the ByLayer swatch, which nobody sees
  // here; it is kept for tests with the other arguments.
  kxp::ColorDialogCall& call = LastCall();
  call.color = color;
  call.allowMetaColor = allowMetaColor;
  call.curLayerColor = curLayerColor;
  call.tabs = tabs;
  ++call.calls;
  // Unknown bits are dropped, and a request that leaves no tab shows all three. The record above
  // keeps the value as passed.
  tabs &= kZcColorDialogIndexTab | kZcColorDialogTrueColorTab | kZcColorDialogColorBookTab;
  if (tabs == 0) tabs = kZcColorDialogIndexTab | kZcColorDialogTrueColorTab | kZcColorDialogColorBookTab;

  kxp::ModalDialogRequest request;
  request.stateName = L"TrueColorDialog";
  request.caption = L"Select Color";
  if (tabs & kZcColorDialogIndexTab) {
    // These two shift the list: with them colour 1 sits at position 2, without them at position 0.
    if (allowMetaColor) {
      request.entries.push_back(L"BYBLOCK");
      request.entries.push_back(L"BYLAYER");
    }
    for (int i = 1; i <= 255; ++i) request.entries.push_back(std::to_wstring(i));
    for (size_t i = 0; i < request.entries.size(); ++i) {
      ZcCmColor probe;
      // The list is preselected by the same name lookup that later reads the answer; a colour
      // outside the list leaves nothing selected.
      if (zccmGetColorFromACIName(probe, request.entries[i].c_str()) && probe == color)
        request.selected.push_back(int(i));
    }
  }

  const kxp::ModalDialogAnswer answer = kxp::AskModalDialogDriver(request);
  if (!answer.actions.empty()) return false;  // no controls to act on: read as Cancel
  ZcCmColor chosen;
  if (answer.kind == kxp::ModalDialogAnswer::Kind::kPress) {
    if (!ColourFromText(chosen, answer.button, tabs)) return false;
  } else if (answer.kind == kxp::ModalDialogAnswer::Kind::kClose && answer.result == IDOK &&
             answer.chosen.size() == 1) {
    const int i = answer.chosen.front();
    // Without the index tab the list is empty, so a list answer is refused here.
    if (i < 0 || size_t(i) >= request.entries.size()) return false;
    if (!zccmGetColorFromACIName(chosen, request.entries[size_t(i)].c_str())) return false;
  } else {
    return false;
  }
  // Typed text can name ByLayer or ByBlock even when the list does not offer them, so the check is
  // repeated on the result.
  if (!allowMetaColor && (chosen.isByLayer() || chosen.isByBlock())) return false;
  color = chosen;
  return true;
}

bool zcedSetColorDialog(int& color, bool allowMetaColor, int curLayerColor) {
  ZcCmColor current;
  // An index outside 0 to 256, or one that is refused, opens the dialog on 256, ByLayer.
  if (color < 0 || color > 256 || current.setColorIndex(std::uint16_t(color)) != Zcad::eOk) current.setColorIndex(256);
  ZcCmColor layer;
  if (curLayerColor >= 1 && curLayerColor <= 255) layer.setColorIndex(std::uint16_t(curLayerColor));
  if (!zcedSetColorDialogTrueColor(current, allowMetaColor, layer, kZcColorDialogIndexTab)) return false;
  color = current.colorIndex();
  return true;
}
