// The contents of the sections module's default label styles: texts of the
// values and locations that sample lines, cross sections and section views
// offer through their feature data.
#include "KxScStyleManager.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>

#include <memory>

namespace {

// The value field of a fresh value of the type and name.
CString ScLabelField(KxSt::ValueType type, const wchar_t* name) {
  std::unique_ptr<KxStValue> value(kxstDefaultValue(type, name));
  return value != nullptr ? value->formatString() : CString();
}

// Index 0 is BYBLOCK.
ZcCmColor ScLabelColor(int index) {
  ZcCmColor color;
  color.setColorIndex(static_cast<std::uint16_t>(index));
  return color;
}

// One text component anchored on a location of the labelled object.
KxDbLabelStyle* ScTextStyle(const CString& styleName, const wchar_t* name, const CString& contents, int location,
                            double height, double offsetX, double offsetY, int attachment, int colorIndex) {
  auto* style = new KxDbLabelStyle();
  style->setName(styleName);
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(name));
  text->contents().setValue(contents);
  text->anchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
  text->anchorPoint().setValue(location);
  text->height().setValue(height);
  text->offsetX().setValue(offsetX);
  text->offsetY().setValue(offsetY);
  text->attachment().setValue(attachment);
  text->color().setValue(ScLabelColor(colorIndex));
  style->layout().append(text);
  return style;
}

}  // namespace

KxDbLabelStyle* KxScStyleManager::createDefaultLabelStyleLine(const CString& name) {
  return ScTextStyle(name, L"Название (Текст)", ScLabelField(KxSt::kValueString, L"Название линии сечения"), 10, 2.5,
                     0.0, 0.75, 6, 0);
}

KxDbLabelStyle* KxScStyleManager::createDefaultLabelStylePoint(const CString& name) {
  return ScTextStyle(name, L"Смещение - Отметка (Текст)",
                     ScLabelField(KxSt::kValueDistance, L"Смещение точки") + CString(L", ") +
                         ScLabelField(KxSt::kValueElevation, L"Отметка точки"),
                     20, 1.0, 1.0, 1.0, 7, 7);
}

KxDbLabelStyle* KxScStyleManager::createDefaultLabelStyleOffset(const CString& name) {
  return createDefaultLabelStylePoint(name);
}

KxDbLabelStyle* KxScStyleManager::createDefaultLabelStyleTangent(const CString& name) {
  return ScTextStyle(name, L"Уклон (Текст)", ScLabelField(KxSt::kValueGrade, L"Уклон"), 31, 2.5, 0.0, 0.75, 7, 0);
}

KxDbLabelStyle* KxScStyleManager::createDefaultLabelStyleOffsetElevation(const CString& name) {
  KxDbLabelStyle* style = ScTextStyle(name, L"Смещение - Отметка (Текст)",
                                      CString(L"СМЕЩЕНИЕ = ") +
                                          ScLabelField(KxSt::kValueDistance, L"Смещение точки вставки") +
                                          CString(L"\nОТМЕТКА = ") +
                                          ScLabelField(KxSt::kValueElevation, L"Отметка точки вставки"),
                                      60, 2.5, 1.0, 1.0, 7, 7);
  style->canBeDragged().setValue(1);
  return style;
}
