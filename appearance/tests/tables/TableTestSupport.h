// A schedule kind for the tests of schedule tables: it lists the source
// objects gathered by the base (lines of a test drawing) and offers per row
// the line's length, its layer and its row number.
#pragma once

#include <appearance/KxDbTableData.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStTemplateFill.h>

#include <ap/testing/Drawings.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <dbent/Line.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtDatabase.h>

#include <gtest/gtest.h>

namespace tabletest {

class LineSchedule : public KxDbTableData {
public:
  explicit LineSchedule(KxSt::DocumentType type = KxSt::kCommonTableEntityLine) : m_type(type) {}

  KxSt::DocumentType documentType() const override { return m_type; }
  int approximateItemCount() const override {
    updateFeatureEntityIdArrayBeforeStartCreate();
    return featureEntityIdArray().length();
  }
  int startCreateTable(KxDbTableStyle*) const override {
    ++starts;
    updateFeatureEntityIdArrayBeforeStartCreate();
    m_items = featureEntityIdArray().length();
    return 1;
  }
  int itemCount() const override { return m_items; }
  void connectToTableStyle(KxDbTableStyle* style) const override {
    KxStFeatureData& data = style->featureData();
    data.clearData();
    data.setFeatureGetValueFunc(&Value);
    data.valueAppend(kxstDefaultValue(KxSt::kValueDouble, L"Длина", nullptr), 1, 0, 0);
    data.valueAppend(kxstDefaultValue(KxSt::kValueString, L"Слой", nullptr), 1, 0, 0);
    data.valueAppend(kxstDefaultValue(KxSt::kValueInteger, L"Номер", nullptr), 1, 0, 0);
  }
  void finishCreateTable(KxDbTableStyle*) const override {
    ++finishes;
    m_items = 0;
  }

  static int Value(const CString& name, COleVariant& value, const KxStValue*) {
    if (name == L"Номер") {
      value = COleVariant(static_cast<long>(currentItem() + 1));
      return 1;
    }
    ZcDbLine* line = nullptr;
    if (zcdbOpenObject(line, currentObjectId(), ZcDb::kForRead) != Zcad::eOk) return 0;
    int ok = 1;
    if (name == L"Длина")
      value = COleVariant(line->startPoint().distanceTo(line->endPoint()));
    else if (name == L"Слой")
      value = COleVariant(kxstGetLayerName(line->layerId()).GetString());
    else
      ok = 0;
    line->close();
    return ok;
  }

  // Counted and kept by the constant build steps.
  mutable int starts = 0, finishes = 0;

private:
  KxSt::DocumentType m_type;
  mutable int m_items = 0;
};

// A line of the given length along X on the given layer (made when missing).
inline ZcDbObjectId AddLine(ZcDbDatabase* db, double length, const wchar_t* layer, double y = 0.0) {
  ZcDbObjectId layerId;
  kxdbAddLayer(layer, layerId, 7, ZcDb::kLnWtByLwDefault);
  auto* line = new ZcDbLine(ZcGePoint3d(0, y, 0), ZcGePoint3d(length, y, 0));
  line->setLayer(layer);
  return kxp::testing::AppendToModelSpace(db, line);
}

// A table style object added to the database (owned by nobody), open for
// write; the caller closes it.
inline KxDbTableStyle* AddTableStyle(ZcDbDatabase* db, ZcDbObjectId& id) {
  auto* style = new KxDbTableStyle();
  EXPECT_EQ(db->addZcDbObject(id, style), Zcad::eOk);
  style->makeDefault();
  return style;
}

}  // namespace tabletest
