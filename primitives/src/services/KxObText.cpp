// Multiline text drawing through the capture or as single-line pieces.
#include <primitives/KxObText.h>

#include <db/Resbuf.h>
#include <dbent/MText.h>
#include <dbent/Text.h>
#include <gi/Geometry.h>
#include <gi/TextStyle.h>
#include <gi/WorldDraw.h>
#include <primitives/KxGiWorldDraw.h>

#include <typeinfo>

namespace {

// Draws one single-line piece in its own style with the character set
// forced to the default one (1); nothing when the style cannot be made.
void DrawPiece(ZcGiWorldDraw* worldDraw, const ZcDbText* piece, const ZcGeVector3d& direction) {
  ZcGiTextStyle style;
  if (fromZcDbTextStyle(style, piece->textStyle()) != Zcad::eOk) return;
  style.setTextSize(piece->height());
  wchar_t* typeface = nullptr;
  bool bold = false, italic = false;
  int charset = 0, pitchAndFamily = 0;
  if (style.font(typeface, bold, italic, charset, pitchAndFamily) != Zcad::eOk) return;
  if (style.setFont(typeface, bold, italic, 1, pitchAndFamily) == Zcad::eOk) {
    const wchar_t* str = piece->textStringConst();
    worldDraw->geometry().text(piece->position(), piece->normal(), direction, str != nullptr ? str : L"", -1, false,
                               style);
  }
  if (typeface != nullptr) zcutDelString(typeface);
}

}  // namespace

void kxobDrawMText(ZcGiWorldDraw* worldDraw, ZcDbMText* mtext) {
  if (worldDraw == nullptr || mtext == nullptr) return;
  // Exactly the capture, not a class derived from it; the C++ type answers
  // this whether or not the runtime classes are registered yet.
  if (typeid(*worldDraw) == typeid(KxGiWorldDraw)) {
    worldDraw->geometry().draw(mtext);
    return;
  }
  ZcDbVoidPtrArray pieces;
  if (mtext->explode(pieces) != Zcad::eOk || pieces.isEmpty()) {
    for (void* p : pieces) delete static_cast<ZcDbEntity*>(p);
    return;
  }
  const ZcGeVector3d direction = mtext->direction();
  for (void* p : pieces) {
    auto* entity = static_cast<ZcDbEntity*>(p);
    // Pieces of another kind than single-line text are skipped.
    if (const ZcDbText* piece = ZcDbText::cast(entity)) DrawPiece(worldDraw, piece, direction);
    delete entity;
  }
}
