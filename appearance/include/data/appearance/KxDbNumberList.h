// KxDbNumberList: an ordered list of distinct property numbers kept in a
// style object. It is the common part of the semantic property groups and
// the quantity groups; it has no run-time class of its own, so the derived
// classes keep their own class names, DXF names and filing.
//
// Filing: the style-object part, version (UInt32, 1), then the numbers as an
// integer array (count UInt32, Int32 each). A list read back with a number
// twice is damaged.
#pragma once

#include <appearance/KxDbStyleObject.h>

#include <rx/ZcArray.h>

#include <cstdint>

class KxDbNumberList : public KxDbStyleObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  ~KxDbNumberList() override;

  int count() const;
  // 0 for an index outside the list.
  int at(int index) const;
  int isExist(int number) const;
  // 0 when the number is there already; else appended, 1.
  int append(int number);
  // An index outside the list changes nothing.
  void removeAt(int index);
  void removeAll();

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  KxDbNumberList();
  KxDbNumberList(const KxDbNumberList& other);
  KxDbNumberList& operator=(const KxDbNumberList& other);

  // Swap the entry with its neighbour before / after it; 0 when there is none.
  int moveUp(int index);
  int moveDown(int index);

private:
  ZcArray<int> m_arrNumbers;
};
