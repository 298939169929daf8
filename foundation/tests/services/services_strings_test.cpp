// The base module's texts of the layer dialogs and of the drawing-settings
// warning, as its message boxes show them.
#include <foundation/KxBsServices.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ServicesStrings, LayerAndSettingsTexts) {
  struct Case {
    int id;
    std::wstring text;
  };
  const Case cases[] = {
      {1009, L"Недопустимое имя слоя."},
      {1010, L"Недопустимые символы в имени слоя."},
      {1011, L"Имя слоя должно быть уникальным в данном сеансе редактирования."},
      {1029, L"Символы, не разрешенные для имени слоя:"},
      // Eighteen blanks, then the refused characters except the semicolon.
      {1030, std::wstring(18, L' ') + L"<>/\\\":?*|,=`"},
      {1031, L"Слой \"%s\" уже существует. Вы верены, что его нужно заменить?"},
      {1008, L"ВНИМАНИЕ! При изменении параметров уже вставленные в чертеж элементы\nоформления (блоки, тексты...) могут "
             L"отличаться от элементов с новыми параметрами. \n" +
                 std::wstring(50, L' ') + L"Продолжить?"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, std::wstring(kxbsLoadString(c.id).GetString())) << c.id;
  // The question takes the layer name.
  CString question;
  question.Format(kxbsLoadString(1031), L"Оси");
  EXPECT_EQ(CString(L"Слой \"Оси\" уже существует. Вы верены, что его нужно заменить?"), question);
}

}  // namespace
