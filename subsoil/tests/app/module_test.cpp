// The geology module's start-up, style tree, settings, object manager,
// reactor and exported functions.
#include "GeologyTestSupport.h"

#include "KxDbGeologyClassGeoindex.h"
#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologyClassGround.h"
#include "KxDbGeologyElementStyle.h"
#include "KxDbSettingsGeology.h"
#include "KxGoDatabaseReactor.h"
#include "KxGoExports.h"
#include "KxGoObjectManager.h"
#include "KxGoObjectsApp.h"
#include "KxGoRecordClasses.h"
#include "KxGoStyleManager.h"
#include "KxRsGeologySectionViewLabelSet.h"

#include <KxDbAlignment.h>
#include <KxDbProfile.h>
#include <KxDbSectionView.h>
#include "KxDbGeologySection.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValueTypes.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStPlacement.h>
#include <appearance/KxStStyleTree.h>
#include <db/LayerTableRecord.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>

#include <algorithm>
#include <cstring>
#include <db/DwgFile.h>
#include <db/MemoryDwgFiler.h>
#include <db/Xrecord.h>
#include <ed/CommandLine.h>
#include <mfc/Utf16.h>
#include <rx/Abort.h>
#include <db/testing/RecordTesting.h>

// The number of values a settings object files: the count after the
// version that follows the host object's fields in its record.
static int FiledValueCount(const KxDbSettings& settings) {
  // Files the host object's fields on their own to learn their length: the settings' own part of
  // the full record starts where these end.
  kxp::MemoryDwgFiler base(ZcDb::kCopyFiler, nullptr);
  settings.ZcDbObject::dwgOutFields(&base);
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(settings);
  std::int32_t count = -1;
  // Four bytes of version stand before the four of the count, hence the 8 and the + 4. A shorter
  // record leaves the count at -1, which cannot be mistaken for a count of zero.
  if (bytes.size() >= base.size() + 8) std::memcpy(&count, bytes.data() + base.size() + 4, sizeof(count));
  return count;
}

// The names a settings object files, in filing order: after the host
// object's fields, the base version and the count, each value as its name,
// its type code (0 integer, 1 double, 2 string, 3 object id) and its value.
static std::vector<CString> FiledValueNames(const KxDbSettings& settings) {
  kxp::MemoryDwgFiler base(ZcDb::kCopyFiler, nullptr);
  settings.ZcDbObject::dwgOutFields(&base);
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(settings);
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
  std::vector<CString> names;
  std::uint32_t version = 0;
  std::int32_t count = 0;
  // Moves past the host object's fields, then reads version and count. If either cannot be read,
  // the empty list makes the caller's size check fail.
  if (in.seek(static_cast<std::int64_t>(base.size()), 0) != Zcad::eOk || in.readUInt32(&version) != Zcad::eOk ||
      in.readInt32(&count) != Zcad::eOk)
    return names;
  for (int i = 0; i < count; ++i) {
    CString name;
    std::int32_t type = -1;
    // A record that ends early stops the loop, and the names read so far are returned; the test
    // notices by their number.
    if (in.readString(name) != Zcad::eOk || in.readInt32(&type) != Zcad::eOk) break;
    names.push_back(name);
    std::int32_t integer = 0;
    double real = 0.0;
    CString text;
    ZcDbHardPointerId id;
    // The value is read only to move the filer on to the next name. The type code has to pick the
    // right read, or the names after it would be taken from the wrong bytes.
    switch (type) {
      case 0: in.readInt32(&integer); break;
      case 1: in.readDouble(&real); break;
      case 2: in.readString(text); break;
      default: in.readHardPointerId(&id); break;
    }
  }
  return names;
}


namespace {

using gotest::Drawing;

// Looks up each class by name and compares its DXF name and its parent. A DXF name cannot be
// derived from the class name: KxDbGeologyAquifer is filed as KXDBGEOLOGYWATERLAYER. The order of
// the rows is not tested, since the look-up goes by name.
TEST(GeologyModule, RegistersItsClassesUnderTheirDxfNames) {
  // Class, parent, DXF name, in registration order.
  const wchar_t* const classes[29][3] = {
      {L"KxDbGeologySite", L"KxDbStyleObject", L"KXDBGEOLOGYSITE"},
      {L"KxDbGeologyClassGround", L"KxDbStyleObject", L"KXDBGEOLOGYCLASSGROUND"},
      {L"KxDbGeologyClassGeoindex", L"KxDbStyleObject", L"KXDBGEOLOGYCLASSGEOINDEX"},
      {L"KxDbGeologyElement", L"KxDbStyleEntity", L"KXDBGEOLOGYELEMENT"},
      {L"KxDbGeologyElementStyle", L"KxDbObjectStyle", L"KXDBGEOLOGYELEMENTSTYLE"},
      {L"KxDbGeologyAquifer", L"KxDbStyleObject", L"KXDBGEOLOGYWATERLAYER"},
      {L"KxDbGeologyBorehole", L"KxDbStyleEntity", L"KXDBGEOLOGYBOREHOLE"},
      {L"KxDbGeologyBoreholeStyle", L"KxDbObjectStyle", L"KXDBGEOLOGYBOREHOLESTYLE"},
      {L"KxDbGeologyBoreholeView", L"KxDbStyleEntity", L"KXDBGEOLOGYBOREHOLEVIEW"},
      {L"KxDbGeologyBoreholeViewStyle", L"KxDbObjectStyle", L"KXDBGEOLOGYBOREHOLEVIEWSTYLE"},
      {L"KxDbGeologyBoreholeViewColumnSet", L"KxDbLabelSet", L"KXDBGEOLOGYBOREHOLEVIEWCOLUMNSET"},
      {L"KxDbGeologyBoreholeViewColumnStyle", L"KxDbObjectStyle", L"KXDBGEOLOGYBOREHOLEVIEWCOLUMNSTYLE"},
      {L"KxDbGeologyBoreholeViewColumnStyleAquifer", L"KxDbGeologyBoreholeViewColumnStyle",
       L"KXDBGEOLOGYBOREHOLEVIEWCOLUMNSTYLEAQUIFER"},
      {L"KxDbGeologyBoreholeViewColumnStyleElement", L"KxDbGeologyBoreholeViewColumnStyle",
       L"KXDBGEOLOGYBOREHOLEVIEWCOLUMNSTYLEELEMENT"},
      {L"KxDbGeologyBoreholeViewColumnStyleConsistency", L"KxDbGeologyBoreholeViewColumnStyle",
       L"KXDBGEOLOGYBOREHOLEVIEWCOLUMNSTYLECONSISTENCY"},
      {L"KxDbGeologyBoreholeViewColumnStyleProbe", L"KxDbGeologyBoreholeViewColumnStyle",
       L"KXDBGEOLOGYBOREHOLEVIEWCOLUMNSTYLEPROBE"},
      {L"KxDbGeologyBoreholeViewColumnStyleGraph", L"KxDbGeologyBoreholeViewColumnStyle",
       L"KXDBGEOLOGYBOREHOLEVIEWCOLUMNSTYLEGRAPH"},
      {L"KxDbGeologySampleLine", L"KxDbStyleEntity", L"KXDBGEOLOGYSAMPLELINE"},
      {L"KxDbGeologySampleLineStyle", L"KxDbObjectStyle", L"KXDBGEOLOGYSAMPLELINESTYLE"},
      {L"KxDbGeologySection", L"KxDbStyleEntity", L"KXDBGEOLOGYSECTION"},
      {L"KxDbGeologySectionStyle", L"KxDbObjectStyle", L"KXDBGEOLOGYSECTIONSTYLE"},
      {L"KxDbGeologySectionView", L"KxDbBaseView", L"KXDBGEOLOGYSECTIONVIEW"},
      {L"KxDbGeologyViewLabel", L"KxDbLabel", L"KXDBGEOLOGYVIEWLABEL"},
      {L"KxDbGeologySectionViewStyle", L"KxDbObjectStyle", L"KXDBGEOLOGYSECTIONVIEWSTYLE"},
      {L"KxDbGeologySectionViewBandSet", L"KxDbLabelSet", L"KXDBGEOLOGYSECTIONVIEWBANDSET"},
      {L"KxDbGeologySectionViewBandStyle", L"KxDbObjectStyle", L"KXDBGEOLOGYSECTIONVIEWBANDSTYLE"},
      {L"KxDbGeologySectionViewBandStyleSection", L"KxDbGeologySectionViewBandStyle",
       L"KXDBGEOLOGYSECTIONVIEWBANDSTYLESECTION"},
      {L"KxDbSettingsGeology", L"KxDbSettings", L"KXDBSETTINGSGEOLOGY"},
      {L"KxDbGeologyExtendedData", L"KxDbStyleEntity", L"KXDBGEOLOGYEXTENDEDDATA"},
  };
  std::vector<ZcRxClass*> before;
  for (int i = 0; i < 29; ++i) {
    ZcRxClass* cls = zcrxClassDictionary != nullptr
                         ? ZcRxClass::cast(zcrxClassDictionary->at(classes[i][0]))
                         : nullptr;
    // An assertion and not an expectation, because the next lines use the class; the row number
    // tells which one is absent.
    ASSERT_NE(cls, nullptr) << i;
    EXPECT_STREQ(cls->dxfName(), classes[i][2]);
    ASSERT_NE(cls->myParent(), nullptr);
    EXPECT_STREQ(cls->myParent()->name(), classes[i][1]);
    before.push_back(cls);
  }
  // A second registration changes no class.
  kxgoGetApp()->RegisterDatabaseObjects();
  // Compares class pointers, so a second registration that replaced a class by an equal one would
  // also fail here.
  for (int i = 0; i < 29; ++i) EXPECT_EQ(ZcRxClass::cast(zcrxClassDictionary->at(classes[i][0])), before[i]);
}

// Each call breaks one condition: wrong entity class, wrong placement type, then values outside
// the view. Each has to answer 0 and leave its arguments alone.
TEST(GeologyModule, TheLocationConverterAnswersOnlyForGeologyViewsInRange) {
  KxDbGeologySectionView view;
  KxDbGeologyElement element;
  // Both placements hold the same numbers, 5e6 and 5e6, so the second is refused for its type and
  // not for its values.
  KxStPlacement placement = KxStPlacement::newGeologySE(5e6, 5e6, nullptr);
  KxStPlacement other = KxStPlacement::newOffsetElevation(5e6, 5e6, nullptr);
  ZcGePoint2d point(1, 2);
  // The module registers its converter for placement type 11 at start-up.
  const KxStPlacement::ConvertLocationFunc convert =
      KxStPlacement::placementConvertLocationFunc(KxSt::kPlacementGeologySE);
  ASSERT_NE(convert, nullptr);
  EXPECT_EQ(convert(&element, placement, point, 1), 0);
  EXPECT_EQ(convert(&view, other, point, 1), 0);
  // Entity and placement type are right here, which leaves the range: station and elevation 5e6
  // lie outside a newly made view.
  EXPECT_EQ(convert(&view, placement, point, 1), 0);
  ZcGePoint2d far(7e6, 7e6);
  // The same refusal with the last argument 0 and a point far outside the view.
  EXPECT_EQ(convert(&view, placement, far, 0), 0);
  // The refused calls wrote nothing: the point still holds 1, 2 and the placement its station of
  // 5e6.
  EXPECT_EQ(point, ZcGePoint2d(1, 2));
  EXPECT_EQ(placement.station(), 5e6);
}

// Key, caption, parent key, sorted, kind, in the branch's own terms.
struct TreeRow {
  const wchar_t* key;
  const wchar_t* caption;
  // Null means that the folder hangs directly below the styles root.
  const wchar_t* parent;
  int sorted;
  int kind;
};
// A parent stands before its children, because the test takes the parent's id from the rows
// already passed. Kinds 11 and 13, the import folders, are not listed: they are made only on
// request.
const TreeRow kTree[] = {
    {L"Geology", L"ГЕОЛОГИЯ", nullptr, 0, 1},
    {L"Classifier", L"Классификаторы", L"Geology", 0, 10},
    {L"Class_Ground", L"Грунты", L"Classifier", 1, 12},
    {L"Class_Geoindex", L"Геоиндексы", L"Classifier", 1, 14},
    {L"Element", L"Элемент", L"Geology", 0, 20},
    {L"Element_Object_Styles", L"Стили элемента", L"Element", 1, 21},
    {L"Borehole", L"Выработка", L"Geology", 0, 30},
    {L"Borehole_Object_Styles", L"Стили выработки", L"Borehole", 1, 31},
    {L"Borehole_Label_Styles", L"Стили подписей", L"Borehole", 0, 32},
    {L"Borehole_Label_Borehole", L"Выработка", L"Borehole_Label_Styles", 1, 33},
    {L"Borehole_View", L"Окно колонки", L"Geology", 0, 40},
    {L"Borehole_View_Object_Styles", L"Стили окна колонки", L"Borehole_View", 1, 41},
    {L"Borehole_View_Column_Styles", L"Стили столбцов", L"Borehole_View", 0, 42},
    {L"Borehole_View_Column_Set", L"Набор столбцов", L"Borehole_View_Column_Styles", 1, 43},
    {L"Borehole_View_Column_Element", L"Данные элементов", L"Borehole_View_Column_Styles", 1, 44},
    {L"Borehole_View_Column_Consistency", L"Данные консистенции", L"Borehole_View_Column_Styles", 1, 45},
    {L"Borehole_View_Column_Probe", L"Данные проб", L"Borehole_View_Column_Styles", 1, 46},
    {L"Borehole_View_Column_Aquifer", L"Данные горизонтов", L"Borehole_View_Column_Styles", 1, 47},
    {L"Borehole_View_Column_Graph", L"Данные зондирования", L"Borehole_View_Column_Styles", 1, 48},
    {L"Sample_Line", L"Линия разреза", L"Geology", 0, 50},
    {L"Line_Object_Styles", L"Стили линии разреза", L"Sample_Line", 1, 51},
    {L"Line_Label_Styles", L"Стили подписей", L"Sample_Line", 0, 52},
    {L"Line_Label_Line", L"Линия разреза", L"Line_Label_Styles", 1, 53},
    {L"Section", L"Разрез", L"Geology", 0, 60},
    {L"Section_Object_Styles", L"Стили разреза", L"Section", 1, 61},
    {L"Section_Label_Styles", L"Стили подписей", L"Section", 0, 62},
    {L"Section_Label_Borehole", L"Выработка", L"Section_Label_Styles", 1, 63},
    {L"Section_Label_Element", L"Элемент", L"Section_Label_Styles", 1, 64},
    {L"Section_Label_Probe", L"Проба", L"Section_Label_Styles", 1, 65},
    {L"Section_Label_Aquifer", L"Горизонт", L"Section_Label_Styles", 1, 66},
    {L"Section_View", L"Окно разреза", L"Geology", 0, 70},
    {L"Section_View_Object_Styles", L"Стили окна разреза", L"Section_View", 1, 71},
    {L"Section_View_Label_Styles", L"Стили подписей", L"Section_View", 0, 72},
    {L"Section_View_Label_Point", L"Точка на разрезе", L"Section_View_Label_Styles", 1, 73},
    {L"Section_View_Band_Styles", L"Стили полосок", L"Section_View", 0, 74},
    {L"Section_View_Band_Set", L"Набор полосок", L"Section_View_Band_Styles", 1, 75},
    {L"Section_View_Band_Section", L"Данные разреза", L"Section_View_Band_Styles", 1, 76},
};

class GeologyStyleTree : public Drawing {
protected:
  KxGoStyleManager& styles() { return kxgoGetApp()->m_styleManager; }
  KxGoObjectManager& objects() { return kxgoGetApp()->m_objectManager; }
  // Returns the settings open, and the caller has to close them. A failed open is recorded as a
  // test failure but still returns null, so a caller that may meet this case checks the pointer.
  KxDbSettingsGeology* OpenSettings(ZcDb::OpenMode mode = ZcDb::kForRead) {
    KxDbSettingsGeology* settings = nullptr;
    EXPECT_EQ(zcdbOpenObject(settings, styles().settings(db), mode), Zcad::eOk);
    return settings;
  }
};

// Walks kTree from the styles root downwards and looks each folder up by its key in its parent, so
// a folder hanging in the wrong place fails as well as one that does not exist.
TEST_F(GeologyStyleTree, ANewDrawingGetsTheWholeBranch) {
  ASSERT_EQ(sizeof(kTree) / sizeof(kTree[0]), 37u);
  std::map<std::wstring, ZcDbObjectId> ids;
  // The empty key stands for the styles root, where rows with a null parent are looked up.
  ids[L""] = kxstGetStylesRoot(db);
  for (const TreeRow& row : kTree) {
    KxDbTreeNode* parent = nullptr;
    ASSERT_EQ(zcdbOpenObject(parent, ids[row.parent ? row.parent : L""], ZcDb::kForRead), Zcad::eOk) << row.key;
    const ZcDbObjectId id = parent->at(CString(row.key));
    parent->close();
    ASSERT_FALSE(id.isNull()) << row.key;
    // Kept for the rows below, which may name this folder as their parent.
    ids[row.key] = id;
    KxDbTreeNode* node = nullptr;
    ASSERT_EQ(zcdbOpenObject(node, id, ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(node->caption(), CString(row.caption)) << row.key;
    EXPECT_EQ(node->needSort(), row.sorted) << row.key;
    EXPECT_EQ(node->key(), CString(row.key));
    node->close();
    EXPECT_EQ(styles().styleType(id), row.kind) << row.key;
    // styleType and styleRoot must be each other's inverse: the folder Section_View has kind 70,
    // and kind 70 leads back to the same id.
    EXPECT_EQ(styles().styleRoot(row.kind, db), id) << row.key;
  }
  // Help topics and kind texts of the leaf kinds.
  EXPECT_EQ(styles().styleHelpTheme(21), CString(L"ggel.htm"));
  EXPECT_EQ(styles().styleHelpTheme(76), CString(L"dan_razr.htm"));
  // Kind 48 is a real folder without a help topic and answers an empty string.
  EXPECT_TRUE(styles().styleHelpTheme(48).IsEmpty());
  EXPECT_EQ(styles().styleTypeString(43), CString(L"Набор стобцов окна колонки"));
  // Kind 13 exists as a folder kind but has no text of its own, so it gets the text for unknown
  // styles.
  EXPECT_EQ(styles().styleTypeString(13), CString(L"Неизвестный стиль"));
  // Every leaf but the classifiers holds its "Стандартный" style of its kind.
  for (int kind : {21, 31, 33, 41, 43, 44, 45, 46, 47, 48, 51, 53, 61, 63, 64, 65, 66, 71, 73, 75, 76}) {
    const ZcDbObjectId standard = styles().styleStandard(kind, db);
    ASSERT_FALSE(standard.isNull()) << kind;
    // A standard style has the kind of the folder it lies in, so the numbers asked for and
    // answered are the same.
    EXPECT_EQ(styles().styleType(standard), kind);
  }
  // The ground classifier has a folder but no standard entry, which gives null. A kind without a
  // folder would stop the host instead.
  EXPECT_TRUE(styles().styleStandard(12, db).isNull());
  KxDbGeologyElementStyle* element = nullptr;
  ASSERT_EQ(zcdbOpenObject(element, styles().styleStandard(21, db), ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(element->color3d(), 1);
  EXPECT_EQ(element->color2dHatch(), 5);
  element->close();
  // The section-data band folder, kind 76, starts with these two styles beside its standard one.
  for (const wchar_t* band : {L"Отметки", L"Расстояния"}) {
    KxDbTreeNode* folder = nullptr;
    ASSERT_EQ(zcdbOpenObject(folder, styles().styleRoot(76, db), ZcDb::kForRead), Zcad::eOk);
    EXPECT_TRUE(folder->isKeyExist(CString(band)));
    folder->close();
  }
  KxDbLabelStyle* point = nullptr;
  ASSERT_EQ(zcdbOpenObject(point, styles().styleStandard(73, db), ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(point->draggedState().canBeDragged().value(), 1);
  point->close();
}

// Reads the first text of each standard label style, then checks that the standard section style
// names the standard label styles by id.
TEST_F(GeologyStyleTree, DefaultLabelStylesHoldTheirTextsAndTheSectionStyleUsesThem) {
  struct LabelRow {
    int type;
    // The number of entries in the style's layout; the fields after it describe the first entry.
    int count;
    const wchar_t* name;
    int anchorPoint;
    double height;
    int attachment;
  };
  // Anchor 40 in the row for kind 73 is the code KxDbGeologyViewLabel gives its insertion point,
  // so a change of that code has to be followed here and in the style.
  const LabelRow rows[] = {{33, 1, L"Данные (Текст)", 12, 0.5, 6},
                           {53, 2, L"Название (начало линии)", 30, 5.0, 5},
                           {73, 1, L"Отметка (Текст)", 40, 0.5, 4},
                           {63, 1, L"Название(Текст)", 80, 0.5, 4},
                           {64, 1, L"Название(Текст)", 90, 0.5, 4},
                           {65, 1, L"Отметка(Текст)", 60, 0.5, 4},
                           {66, 1, L"Абсолютная отметка горизонта(Текст)", 70, 0.5, 4}};
  for (const LabelRow& row : rows) {
    KxDbLabelStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, styles().styleStandard(row.type, db), ZcDb::kForRead), Zcad::eOk) << row.type;
    ASSERT_EQ(style->layout().count(), row.count) << row.type;
    EXPECT_EQ(style->layout().useScale().value(), 0);
    // The cast is not checked at run time: it relies on each of these layouts starting with a text
    // entry.
    auto* text = static_cast<KxRsLabelEntityText*>(style->layout().at(0));
    EXPECT_EQ(text->name(), CString(row.name)) << row.type;
    EXPECT_EQ(text->anchorPoint().value(), row.anchorPoint) << row.type;
    EXPECT_EQ(text->height().value(), row.height) << row.type;
    EXPECT_EQ(text->attachment().value(), row.attachment) << row.type;
    // Kind 53, the section line, is the one row with two texts: anchor 30 at the start of the line
    // and 32 at its end.
    if (row.type == 53) {
      // Both ends show the line's name through a string field.
      auto* end = static_cast<KxRsLabelEntityText*>(style->layout().at(1));
      EXPECT_EQ(end->anchorPoint().value(), 32);
      EXPECT_EQ(end->attachment().value(), 3);
      const CString field = kxstDefaultValueFormatString(KxSt::kValueString, L"Название линии разреза", nullptr);
      EXPECT_EQ(text->contents().value(), field);
      // Shows that the field text depends on the value type; otherwise the comparison above would
      // also pass for a distance field.
      EXPECT_NE(field, kxstDefaultValueFormatString(KxSt::kValueDistance, L"Название линии разреза", nullptr));
    }
    style->close();
  }
  KxDbGeologySectionStyle* section = nullptr;
  ASSERT_EQ(zcdbOpenObject(section, styles().styleStandard(61, db), ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(section->boreholeLabelStyle(), styles().styleStandard(63, db));
  // Left and right element labels share the one standard style of kind 64.
  EXPECT_EQ(section->leftElementLabelStyle(), styles().styleStandard(64, db));
  EXPECT_EQ(section->rightElementLabelStyle(), styles().styleStandard(64, db));
  // The probe style stays empty although a standard style of kind 65 exists.
  EXPECT_TRUE(section->probeLabelStyle().isNull());
  section->close();
}

// Goes through what styleRoot and styleType answer for unusual folders, what createDefault
// refuses, and how a lost folder returns at the next load.
TEST_F(GeologyStyleTree, FoldersAreFoundMadeAndRepaired) {
  // Kinds 11 and 13 belong to the import folders, which do not exist yet; 99 is no kind at all.
  // Each of them answers null.
  EXPECT_TRUE(styles().styleRoot(11, db).isNull());
  EXPECT_TRUE(styles().styleRoot(13, db).isNull());
  EXPECT_TRUE(styles().styleRoot(99, db).isNull());
  // The second argument decides about making the folder: 0 only looks for it, 1 makes it when it
  // is not there.
  EXPECT_TRUE(styles().folderImportGround(db, 0).isNull());
  const ZcDbObjectId imported = styles().folderImportGround(db, 1);
  ASSERT_FALSE(imported.isNull());
  // Asking again returns the folder made before and not a second one.
  EXPECT_EQ(styles().folderImportGround(db, 1), imported);
  EXPECT_EQ(styles().styleType(imported), 11);
  EXPECT_EQ(styles().styleType(styles().folderImportGeoindex(db, 1)), 13);
  // Nodes are tested in the order of the kinds: an import data value wins
  // over the keys of later kinds, not over those of earlier ones.
  struct NodeCase {
    // Worked through the rows: Class_Geoindex (kind 14) with data 11 gives 11, because 11 is
    // tested before 14. Class_Ground (kind 12) with data 13 stays 12, because 12 is tested before
    // 13. The key "element" in lower case matches no folder and gives 0.
    const wchar_t* key;
    int data;
    int type;
  };
  for (const NodeCase& c : {NodeCase{L"Element", 11, 11}, NodeCase{L"Classifier", 11, 10},
                            NodeCase{L"Class_Ground", 13, 12}, NodeCase{L"Class_Geoindex", 11, 11},
                            NodeCase{L"Geology", 13, 1},
                            NodeCase{L"Section_View_Band_Section", 0, 76}, NodeCase{L"element", 0, 0}}) {
    auto* node = new KxDbTreeNode(CString(c.key), c.data);
    node->setKey(CString(c.key));
    const ZcDbObjectId id = Add(node);
    EXPECT_EQ(styles().styleType(id), c.type) << CString(c.key).GetString() << " " << c.data;
  }

  const ZcDbObjectId style = styles().createDefault(21, CString(L"Мой"), db);
  ASSERT_FALSE(style.isNull());
  // Names within a folder are compared without regard to case, so the second spelling counts as
  // taken.
  EXPECT_TRUE(styles().createDefault(21, CString(L"мой"), db).isNull());
  // Kind 20 is a folder of folders and takes no styles.
  EXPECT_TRUE(styles().createDefault(20, CString(L"Папка"), db).isNull());

  const ZcDbObjectId sand = styles().createDefault(12, CString(L"Песок"), db);
  // The search starts at the classifier root, one level above the folder that holds the entry, so
  // it has to descend; it ignores case as well.
  EXPECT_EQ(styles().findClassGround(styles().rootClassifier(db), CString(L"песок")), sand);

  // A lost folder answers null, and comes back at the next load.
  KxDbTreeNode* element = nullptr;
  ASSERT_EQ(zcdbOpenObject(element, styles().rootElement(db), ZcDb::kForWrite), Zcad::eOk);
  // Takes the entry out of its parent, which is how a drawing with a lost folder looks to the
  // module.
  element->remove(CString(L"Element_Object_Styles"));
  element->close();
  EXPECT_TRUE(styles().styleRoot(21, db).isNull());
  // With no folder to enter it in, a style cannot be made, and the answer is null instead of a
  // stop.
  EXPECT_TRUE(styles().createDefault(21, CString(L"Другой"), db).isNull());
  EXPECT_EQ(styles().createDatabase(db), 1);
  EXPECT_FALSE(styles().styleRoot(21, db).isNull());
  // The folder comes back without its standard style.
  EXPECT_TRUE(styles().styleStandard(21, db).isNull());
}

// A drawing whose folder of the branch holds an object of another class (a
// damaged drawing, or one another program wrote), saved and read back. A
// folder that the load opens (one that holds folders; with the settings
// still to be made, every folder; with settings lacking the section's
// borehole label style, its folder) is told on one line and the branch is
// left as it is, where opening it would stop the host. Any other folder is
// not looked at: the load upgrades the label styles and the settings as
// usual and tells nothing.
TEST_F(GeologyStyleTree, AFolderHoldingAnObjectOfAnotherClassIsToldAtLoadNotAStop) {
  // What the load upgrades: a point label style that cannot be dragged, the
  // settings without the section's borehole label style and without the
  // layer of section view labels.
  {
    KxDbLabelStyle* point = nullptr;
    ASSERT_EQ(zcdbOpenObject(point, styles().styleStandard(73, db), ZcDb::kForWrite), Zcad::eOk);
    point->draggedState().canBeDragged() = 0;
    point->close();
    KxDbSettingsGeology* settings = OpenSettings(ZcDb::kForWrite);
    ASSERT_NE(settings, nullptr);
    // With the id of kind 63 empty, the load has to open that kind's folder to fill it in, which
    // the last case relies on.
    settings->setStyleId(63, ZcDbObjectId::kNull);
    // Layer kind 8 is that of the section view labels; the upgraded case expects its name to be
    // filled in again.
    settings->setLayerName(8, CString());
    settings->close();
  }
  // Each case starts from these bytes, so the damage done in one does not reach the next.
  std::vector<std::uint8_t> intact;
  ASSERT_EQ(kxp::WriteDrawingBytes(*db, intact), Zcad::eOk);
  struct Case {
    int parentKind;  // 0: the styles root
    const wchar_t* key;
    // False removes the settings from the tree, so that the load has to make them again.
    bool withSettings;
    int made;  // 0: told, left as it is; 1: upgraded, nothing told
  };
  // Element_Object_Styles stands here twice on purpose. With settings the load does not open it
  // and upgrades the drawing, giving 1; without them it is opened while the settings are made, and
  // the answer is 0.
  for (const Case& c : {Case{0, L"Geology", true, 0}, Case{70, L"Section_View_Label_Styles", true, 0},
                        Case{1, L"Borehole_View", true, 0}, Case{40, L"Borehole_View_Column_Styles", true, 0},
                        Case{20, L"Element_Object_Styles", true, 1}, Case{20, L"Element_Object_Styles", false, 0},
                        Case{62, L"Section_Label_Borehole", true, 0}}) {
    // The suffix tells apart the two cases that share a key.
    SCOPED_TRACE(kxp::WideToUtf8(c.key) + (c.withSettings ? "" : " without settings"));
    std::vector<std::uint8_t> damaged;
    // A handle and not an object id: ids belong to the open database, while handles are saved with
    // the drawing and can be compared after it is read back.
    ZcDbHandle other;
    {
      // Built without the default content, since the drawing is filled from the bytes.
      ZcDbDatabase copy(false, true);
      ASSERT_EQ(kxp::ReadDrawingBytes(copy, intact.data(), intact.size()), Zcad::eOk);
      const ZcDbObjectId parentId = c.parentKind == 0 ? kxstGetStylesRoot(&copy) : styles().styleRoot(c.parentKind, &copy);
      if (!c.withSettings) {
        KxDbTreeNode* geology = nullptr;
        ASSERT_EQ(zcdbOpenObject(geology, styles().root(&copy), ZcDb::kForWrite), Zcad::eOk);
        geology->remove(CString(L"Geology_Settings"));
        geology->close();
      }
      // An xrecord stands for the object of another class: it can be saved like any object, but it
      // does not open as a tree node.
      auto* record = new ZcDbXrecord();
      ZcDbObjectId recordId;
      ASSERT_EQ(copy.addZcDbObject(recordId, record), Zcad::eOk);
      // An object added to a database stays open and has to be closed before the drawing is
      // written.
      record->close();
      other = recordId.handle();
      KxDbTreeNode* parent = nullptr;
      ASSERT_EQ(zcdbOpenObject(parent, parentId, ZcDb::kForWrite), Zcad::eOk);
      parent->setAt(CString(c.key), recordId, true);
      parent->close();
      ASSERT_EQ(kxp::WriteDrawingBytes(copy, damaged), Zcad::eOk);
    }
    ZcDbDatabase opened(false, true);
    ASSERT_EQ(kxp::ReadDrawingBytes(opened, damaged.data(), damaged.size()), Zcad::eOk);
    std::wstring said;
    // Collects what the load prints, so that both the text and the number of lines can be checked.
    const auto sink = kxp::SetCommandLineSink([&said](const std::wstring& text) { said += text; });
    // Turns a stop of the host into an exception. A case that stops then fails by itself instead
    // of ending the whole test program.
    const kxp::AbortHook hook = kxp::SetAbortHook([](const CString& m) { throw kxp::AbortCalled(m); });
    // Stays -1 when the load is cut short, a value that neither outcome expects.
    int made = -1;
    try {
      made = styles().createDatabase(&opened);
    } catch (const kxp::AbortCalled& e) {
      ADD_FAILURE() << "the load stopped the host: " << kxp::WideToUtf8(e.message().GetString());
    }
    // Hook and sink are put back before anything is checked: the sink refers to a string that ends
    // with this pass of the loop, and a failing assertion would leave the test with both still in
    // place.
    kxp::SetAbortHook(hook);
    kxp::SetCommandLineSink(sink);
    EXPECT_EQ(made, c.made);
    const std::string line = kxp::WideToUtf8(said);
    if (c.made == 0) {
      // One line break means one message, even where the load could run into the damaged folder
      // more than once.
      EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
      EXPECT_NE(line.find("KxSubsoilModel: the drawing is damaged: its folder \"" + kxp::WideToUtf8(c.key) +
                          "\""),
                std::string::npos)
          << line;
      EXPECT_NE(line.find("an object of another class (AcDbXrecord)"), std::string::npos) << line;
    } else {
      EXPECT_EQ(line, "");
      KxDbLabelStyle* point = nullptr;
      ASSERT_EQ(zcdbOpenObject(point, styles().styleStandard(73, &opened), ZcDb::kForRead), Zcad::eOk);
      EXPECT_EQ(point->draggedState().canBeDragged().value(), 1);
      point->close();
      KxDbSettingsGeology* settings = nullptr;
      ASSERT_EQ(zcdbOpenObject(settings, styles().settings(&opened), ZcDb::kForRead), Zcad::eOk);
      // Checked before the comparison below, which would also pass if both ids were null.
      EXPECT_FALSE(settings->styleId(63).isNull());
      EXPECT_EQ(settings->styleId(63), styles().styleStandard(63, &opened));
      EXPECT_EQ(settings->layerName(8), CString(L"Т_ГЕОЛОГИЯ_ОКНО_РАЗРЕЗА_ПОДПИСИ"));
      settings->close();
    }
    // Left as it is: the entry still names the other object.
    const ZcDbObjectId parentId =
        c.parentKind == 0 ? kxstGetStylesRoot(&opened) : styles().styleRoot(c.parentKind, &opened);
    // The old object is recognised by its handle, since the drawing has been written and read in
    // between.
    EXPECT_EQ(kxst::treeEntry(parentId, CString(c.key)).handle(), other);
  }
}

// Two entries get the same texts, to show which one a search by text returns and that the texts
// not given count as well.
TEST_F(GeologyStyleTree, GeoindexesAreFoundByTheirTexts) {
  const ZcDbObjectId first = styles().createDefault(14, CString(L"Q1"), db);
  const ZcDbObjectId second = styles().createDefault(14, CString(L"Q2"), db);
  for (const ZcDbObjectId& id : {first, second}) {
    KxDbGeologyClassGeoindex* index = nullptr;
    ASSERT_EQ(zcdbOpenObject(index, id, ZcDb::kForWrite), Zcad::eOk);
    index->setN1(CString(L"Q"));
    index->setH1(CString(L"IV"));
    index->close();
  }
  // The search compares nine texts; the seven not given here are empty.
  CString texts[9] = {CString(L"Q"), CString(L"IV")};
  // Of two equal entries the second, Q2, is returned.
  EXPECT_EQ(styles().findClassGeoindexByFormat(styles().rootClassifier(db), texts), second);
  // The first two texts still match, but neither entry has a third one, so nothing is found.
  texts[2] = CString(L"x");
  EXPECT_TRUE(styles().findClassGeoindexByFormat(styles().rootClassifier(db), texts).isNull());
}

TEST_F(GeologyStyleTree, SettingsHoldTheirFiftyValues) {
  // Name and the kind of its createDefault value: 'f' a flag 1, 's' the
  // standard of the style kind (0: none exists), 'F' a format, 'L' a layer.
  struct Row {
    const wchar_t* name;
    char what;
    // Its meaning follows the letter: a style kind for 's', a value type for 'F', an object kind
    // for 'L'. It is not used for flags.
    int kind;
    const wchar_t* layer;
  };
  const Row rows[50] = {
      {L"ShowTooltipSampleLine", 'f', 0, nullptr},
      {L"ShowTooltipSection", 'f', 0, nullptr},
      {L"ShowTooltipSectionView", 'f', 0, nullptr},
      {L"ShowTooltipBorehole", 'f', 0, nullptr},
      {L"NewObjectTooltipSampleLine", 'f', 0, nullptr},
      {L"NewObjectTooltipSection", 'f', 0, nullptr},
      {L"NewObjectTooltipSectionView", 'f', 0, nullptr},
      {L"ClassGround", 's', 12, nullptr},
      {L"ClassGeoindex", 's', 14, nullptr},
      {L"ElementObjectStyle", 's', 21, nullptr},
      {L"BoreholeObjectStyle", 's', 31, nullptr},
      {L"BoreholeViewObjectStyle", 's', 41, nullptr},
      {L"LineObjectStyle", 's', 51, nullptr},
      {L"SectionObjectStyle", 's', 61, nullptr},
      {L"SectionLabelStyleProbe", 's', 65, nullptr},
      {L"SectionLabelStyleAquifer", 's', 66, nullptr},
      {L"SectionLabelStyleElement", 's', 64, nullptr},
      {L"SectionLabelStyleBorehole", 's', 63, nullptr},
      {L"SectionViewObjectStyle", 's', 71, nullptr},
      {L"BoreholeLabelStyleBorehole", 's', 33, nullptr},
      {L"LineLabelStyle", 's', 53, nullptr},
      {L"SectionViewLabelStylePoint", 's', 73, nullptr},
      {L"BoreholeViewColumnStyleElement", 's', 44, nullptr},
      {L"BoreholeViewColumnStyleConsistency", 's', 45, nullptr},
      {L"BoreholeViewColumnStyleProbe", 's', 46, nullptr},
      {L"BoreholeViewColumnStyleAquifer", 's', 47, nullptr},
      {L"BoreholeViewColumnStyleGraph", 's', 48, nullptr},
      {L"SectionViewBandStyleSection", 's', 76, nullptr},
      {L"BoreholeViewColumnSet", 's', 43, nullptr},
      {L"SectionViewBandSet", 's', 75, nullptr},
      {L"FormatInteger", 'F', 0, nullptr},
      {L"FormatString", 'F', 1, nullptr},
      {L"FormatDouble", 'F', 2, nullptr},
      {L"FormatDistance", 'F', 3, nullptr},
      {L"FormatCoordinate", 'F', 4, nullptr},
      {L"FormatElevation", 'F', 5, nullptr},
      {L"FormatAngle", 'F', 6, nullptr},
      {L"FormatDirection", 'F', 7, nullptr},
      {L"FormatArea", 'F', 8, nullptr},
      {L"FormatVolume", 'F', 9, nullptr},
      {L"FormatGrade", 'F', 10, nullptr},
      {L"FormatStation", 'F', 11, nullptr},
      {L"FormatPaper", 'F', 12, nullptr},
      {L"LayerElement", 'L', 1, L"Т_ГЕОЛОГИЯ_ИГЭ"},
      {L"LayerBorehole", 'L', 3, L"Т_ГЕОЛОГИЯ_ВЫРАБОТКА"},
      {L"LayerBoreholeView", 'L', 4, L"Т_ГЕОЛОГИЯ_ОКНО_КОЛОНКИ"},
      {L"LayerSampleLine", 'L', 5, L"Т_ГЕОЛОГИЯ_ЛИНИЯ_РАЗРЕЗА"},
      {L"LayerSection", 'L', 6, L"Т_ГЕОЛОГИЯ_РАЗРЕЗ"},
      {L"LayerSectionView", 'L', 7, L"Т_ГЕОЛОГИЯ_ОКНО_РАЗРЕЗА"},
      {L"LayerSectionViewLable", 'L', 8, L"Т_ГЕОЛОГИЯ_ОКНО_РАЗРЕЗА_ПОДПИСИ"},
  };
  // Elevations take the distance default, paper values the real-number one.
  const CString formats[13] = {KxStValueInteger::formatStringDefault(),    KxStValueString::formatStringDefault(),
                               KxStValueDouble::formatStringDefault(),     KxStValueDistance::formatStringDefault(),
                               KxStValueCoordinate::formatStringDefault(), KxStValueDistance::formatStringDefault(),
                               KxStValueAngle::formatStringDefault(),      KxStValueDirection::formatStringDefault(),
                               KxStValueArea::formatStringDefault(),       KxStValueVolume::formatStringDefault(),
                               KxStValueGrade::formatStringDefault(),      KxStValueStation::formatStringDefault(),
                               KxStValueDouble::formatStringDefault()};
  KxDbSettingsGeology* settings = OpenSettings();
  EXPECT_EQ(FiledValueCount(*settings), 50);
  const std::vector<CString> filed = FiledValueNames(*settings);
  ASSERT_EQ(filed.size(), 50u);
  // Compares row by row, so the table also fixes the order in which the values are filed; moving a
  // value fails the test even if nothing is lost.
  for (int row = 0; row < 50; ++row) {
    const Row& r = rows[row];
    EXPECT_EQ(filed[row], CString(r.name)) << row;
    switch (r.what) {
      // Flags are read by object kind and not by name, so they are checked after the loop.
      case 'f': break;
      case 's':
        EXPECT_EQ(settings->styleId(r.kind), styles().styleStandard(r.kind, db)) << r.name;
        // Only the two classifier kinds, 12 and 14, have a null id. Without this line two null ids
        // would pass as equal for any other kind.
        EXPECT_EQ(settings->styleId(r.kind).isNull(), r.kind == 12 || r.kind == 14) << r.name;
        break;
      case 'F': EXPECT_EQ(settings->valueFormat(r.kind), formats[r.kind]) << r.name; break;
      default: EXPECT_EQ(settings->layerName(r.kind), CString(r.layer)) << r.name; break;
    }
  }
  // Object kinds: 3 borehole, 5 section line, 6 section, 7 section view. Boreholes have no flag
  // for the tooltip of a new object, so 3 is absent from the next line.
  for (int kind : {3, 5, 6, 7}) EXPECT_EQ(settings->showTooltip(kind), 1);
  for (int kind : {5, 6, 7}) EXPECT_EQ(settings->newObjectTooltip(kind), 1);
  // Kind 4, the borehole view, has no tooltip flag, and the answer is 0.
  EXPECT_EQ(settings->showTooltip(4), 0);
  EXPECT_EQ(settings->valueFormat(5), settings->valueFormat(3));
  EXPECT_EQ(settings->valueFormat(12), settings->valueFormat(2));
  // Numbers without a value answer empty: formats end at 12, layer kind 2 (aquifers) has no layer,
  // and style kind 11 is an import folder.
  EXPECT_TRUE(settings->valueFormat(13).IsEmpty());
  EXPECT_TRUE(settings->layerName(2).IsEmpty());
  EXPECT_TRUE(settings->styleId(11).isNull());
  settings->close();

  // A settings object that no drawing has prepared: the borehole tooltip is already on, the one
  // for section lines is off and the layers have no names.
  KxDbSettingsGeology fresh;
  EXPECT_EQ(fresh.showTooltip(3), 1);
  EXPECT_EQ(fresh.showTooltip(5), 0);
  EXPECT_TRUE(fresh.layerName(8).IsEmpty());
}

// A settings record with one more value of a name the class does not know.
std::vector<std::uint8_t> SettingsWithForeignValue(const KxDbSettingsGeology& settings) {
  auto bytes = kxp::testing::filedBytes(settings);
  kxp::MemoryDwgFiler extra(ZcDb::kCopyFiler, nullptr);
  // One value as the record holds it: name, type code 1 for a double, then the double itself.
  extra.writeString(CString(L"FutureValue"));
  extra.writeInt32(1);
  extra.writeDouble(2.5);
  // The count follows the base object's fields and the base version.
  kxp::MemoryDwgFiler head(ZcDb::kCopyFiler, nullptr);
  settings.ZcDbObject::dwgOutFields(&head);
  // Skips the host object's fields and the four bytes of the base version.
  const std::size_t countAt = head.buffer().size() + 4;
  std::int32_t count = 0;
  std::memcpy(&count, bytes.data() + countAt, 4);
  // The count has to grow with the added value, from 50 to 51, or the reader would stop before it
  // and take its bytes for what follows the values.
  ++count;
  std::memcpy(bytes.data() + countAt, &count, 4);
  // The last four bytes are the version of the geology settings, filed behind the values, so the
  // new value goes in front of them.
  bytes.insert(bytes.end() - 4, extra.buffer().begin(), extra.buffer().end());
  return bytes;
}

// Compares records byte by byte: a copy against its source, then a record that was read against
// what it files again. After that come other versions and damaged bytes.
TEST_F(GeologyStyleTree, SettingsCopyAndFileEveryValue) {
  KxDbSettingsGeology* settings = OpenSettings();
  KxDbSettingsGeology copy(*settings);
  const auto bytes = kxp::testing::filedBytes(*settings);
  settings->close();
  EXPECT_EQ(FiledValueCount(copy), 50);
  // The same values behind the object fields (the copy has no owner).
  const auto copied = kxp::testing::filedBytes(copy);
  kxp::MemoryDwgFiler head(ZcDb::kCopyFiler, nullptr);
  copy.ZcDbObject::dwgOutFields(&head);
  // The length of the part behind the host object's fields. Only this part is compared, counted
  // from the end, because the fields in front of it differ with the owner.
  const std::size_t own = copied.size() - head.buffer().size();
  // Guards the iterator arithmetic below: a longer tail would start before the beginning of the
  // other record.
  ASSERT_LE(own, bytes.size());
  EXPECT_TRUE(std::equal(copied.end() - static_cast<std::ptrdiff_t>(own), copied.end(),
                         bytes.end() - static_cast<std::ptrdiff_t>(own)));

  // A value of a name the class does not register is dropped: the next save
  // writes the fifty values only.
  KxDbSettingsGeology reader;
  const auto foreign = SettingsWithForeignValue(copy);
  ASSERT_EQ(kxp::testing::readBytesInto(reader, foreign), Zcad::eOk);
  EXPECT_EQ(reader.layerName(1), CString(L"Т_ГЕОЛОГИЯ_ИГЭ"));
  // Equal to the record of the copy that was never given the extra value, so the unknown name has
  // left no trace.
  EXPECT_EQ(kxp::testing::filedBytes(reader), copied);

  // Version 1 reads as version 2; version 3 is refused after the values
  // were read, and they stay.
  auto patched = bytes;
  for (std::uint32_t version : {1u, 3u}) {
    // Overwrites the version in the last four bytes and leaves the values in front of it
    // untouched.
    std::memcpy(patched.data() + patched.size() - 4, &version, 4);
    KxDbSettingsGeology target;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, patched);
    // Since the version is filed last, the values are already in place when version 3 is refused;
    // the two checks below therefore hold for both versions.
    EXPECT_EQ(es, version == 1 ? Zcad::eOk : Zcad::eMakeMeProxy) << version;
    EXPECT_EQ(target.layerName(7), CString(L"Т_ГЕОЛОГИЯ_ОКНО_РАЗРЕЗА")) << version;
    EXPECT_EQ(target.styleId(21), copy.styleId(21)) << version;
  }
  // Damaged copies are read without harm.
  const auto [ok, refused] = kxp::testing::mutateRecord(foreign, 400, 50u, [](const std::vector<std::uint8_t>& in) {
    // A new object for each damaged copy, so that nothing read from one copy carries over into the
    // next.
    KxDbSettingsGeology target;
    return kxp::testing::readBytesInto(target, in);
  });
  // Both outcomes have to occur. If all copies were refused, or none, the damage would not be
  // testing both ways through the reader.
  EXPECT_GT(ok, 0);
  EXPECT_GT(refused, 0);
}

TEST_F(GeologyStyleTree, ObjectManagerListsTheSitesObjects) {
  ZcDbObjectIdArray ids;
  // Puts a foreign id into the list first, to show which calls add to the list and which start it
  // anew.
  ids.append(db->layerZero());
  EXPECT_EQ(objects().getObjectArray(1, ids, db), 0);  // no sites
  EXPECT_EQ(ids.length(), 1);
  EXPECT_EQ(objects().geologyNewNumber(db), 1);
  objects().setGeologyNewNumber(5, db);
  // The number set is the one handed out next.
  EXPECT_EQ(objects().geologyNewNumber(db), 5);

  const ZcDbObjectId site = MakeSite();
  KxDbTreeNode* root = nullptr;
  ASSERT_EQ(zcdbOpenObject(root, objects().root(db), ZcDb::kForWrite), Zcad::eOk);
  // The manager finds sites through the entries of its root. A site that is not entered there
  // would not be listed, nor would its objects.
  root->setAtReference(CString(L"1"), site);
  root->close();
  const ZcDbObjectId element = MakeElement(site, L"1");
  const ZcDbObjectId aquifer = MakeAquifer(site, L"Верховодка");
  const ZcDbObjectId borehole = MakeBorehole(site, 0, 10, {});
  // Kind 1 adds to the list: the layer id stays in front and the element becomes entry 1.
  EXPECT_EQ(objects().getObjectArray(1, ids, db), 1);
  ASSERT_EQ(ids.length(), 2);
  EXPECT_EQ(ids[1], element);
  // Kind 0, the sites, starts the list anew: from two entries it goes down to one.
  EXPECT_EQ(objects().getObjectArray(0, ids, db), 1);
  ASSERT_EQ(ids.length(), 1);
  EXPECT_EQ(ids[0], site);
  EXPECT_EQ(objects().objectType(site), KxGo::kObjectSite);
  EXPECT_EQ(objects().objectType(element), KxGo::kObjectElement);
  EXPECT_EQ(objects().objectType(aquifer), KxGo::kObjectAquifer);
  EXPECT_EQ(objects().objectType(borehole), KxGo::kObjectBorehole);
  // The root is a folder and no geology object, so it has no type.
  EXPECT_EQ(objects().objectType(objects().root(db)), KxGo::kObjectNone);
  // Names are compared without regard to case.
  EXPECT_EQ(objects().isNameExists(2, CString(L"ВЕРХОВОДКА"), db), 1);
  EXPECT_EQ(objects().isNameExists(3, CString(L""), db), 0);
  EXPECT_EQ(objects().objectLayer(1, db), CString(L"Т_ГЕОЛОГИЯ_ИГЭ"));
  EXPECT_TRUE(objects().objectLayer(2, db).IsEmpty());
  EXPECT_EQ(objects().objectShowTooltip(3, db), 1);
  // Logs through the boreholes; section views through the section lines
  // and their labels through the views.
  const ZcDbObjectId log = Append(new KxDbGeologyBoreholeView());
  {
    KxDbGeologyBorehole* open = nullptr;
    ASSERT_EQ(zcdbOpenObject(open, borehole, ZcDb::kForWrite), Zcad::eOk);
    open->viewAppend(log);
    open->close();
  }
  const ZcDbObjectId label = Append(new KxDbGeologyViewLabel());
  auto* view = new KxDbGeologySectionView();
  // The set keeps just the id, so the label can be entered before the view itself belongs to the
  // drawing.
  view->labelSet().append(label);
  const ZcDbObjectId viewId = Append(view);
  auto* line = new KxDbGeologySampleLine();
  line->viewAppend(viewId);
  const ZcDbObjectId lineId = Append(line);
  {
    KxDbGeologySite* open = nullptr;
    ASSERT_EQ(zcdbOpenObject(open, site, ZcDb::kForWrite), Zcad::eOk);
    open->sampleLineAppend(lineId);
    open->close();
  }
  for (const auto& [kind, expected] : {std::pair{4, log}, std::pair{5, lineId}, std::pair{7, viewId},
                                       std::pair{8, label}}) {
    // These kinds add to the list, so it is emptied first; otherwise entry 0 would still be the
    // one of the kind before.
    ids.removeAll();
    EXPECT_EQ(objects().getObjectArray(kind, ids, db), 1) << kind;
    ASSERT_EQ(ids.length(), 1) << kind;
    EXPECT_EQ(ids[0], expected) << kind;
  }
  EXPECT_EQ(objects().objectType(log), KxGo::kObjectBoreholeView);
  EXPECT_EQ(objects().objectType(lineId), KxGo::kObjectSampleLine);
  EXPECT_EQ(objects().objectType(viewId), KxGo::kObjectSectionView);
  // View labels are listed as kind 8 and yet have no object type of their own.
  EXPECT_EQ(objects().objectType(label), KxGo::kObjectNone);
  ZcDbObjectIdArray selected;
  EXPECT_EQ(objects().getObjectArrayBySSGet(3, selected), 1);
  EXPECT_EQ(selected.length(), 1);
  // The site has an element, which getObjectArray lists, but a selection by its kind finds none.
  EXPECT_EQ(objects().getObjectArrayBySSGet(1, selected), 0);
}

// The diagnostic pass opens every site's source data and base objects for
// write and leaves them closed and as they were; a source data whose base
// is gone is passed over.
TEST_F(GeologyStyleTree, DiagnosticPassLeavesTheSourceDataAsItWas) {
  const ZcDbObjectId site = MakeSite();
  KxDbTreeNode* root = nullptr;
  ASSERT_EQ(zcdbOpenObject(root, objects().root(db), ZcDb::kForWrite), Zcad::eOk);
  root->setAtReference(CString(L"1"), site);
  root->close();
  const ZcDbObjectId lineId = Append(new KxDbGeologySampleLine());
  ZcDbObjectIdArray sources;
  // The second source data gets no base object, the case the pass has to step over.
  for (const ZcDbObjectId& base : {lineId, ZcDbObjectId::kNull}) {
    auto* data = new KxDbGeologyExtendedData(site, base);
    data->boreholeAppend(MakeBorehole(site, 5, 10, {}));
    sources.append(Append(data));
    Enter<KxDbGeologyExtendedData>(sources.last());
  }
  // Files an object and returns the bytes, so that a change in any filed field shows up and not
  // just in the ones a test thinks of.
  const auto filed = [](const ZcDbObjectId& id) {
    ZcDbObject* object = nullptr;
    EXPECT_EQ(zcdbOpenObject(object, id, ZcDb::kForRead), Zcad::eOk);
    const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(*object);
    object->close();
    return bytes;
  };
  const auto lineBefore = filed(lineId), firstBefore = filed(sources[0]), secondBefore = filed(sources[1]);
  objects().testBD();
  EXPECT_EQ(filed(lineId), lineBefore);
  EXPECT_EQ(filed(sources[0]), firstBefore);
  EXPECT_EQ(filed(sources[1]), secondBefore);
  for (const ZcDbObjectId& id : {lineId, sources[0], sources[1]}) {
    ZcDbObject* object = nullptr;
    // An object still open anywhere cannot be opened for write, so each success shows that the
    // pass closed what it had opened.
    ASSERT_EQ(zcdbOpenObject(object, id, ZcDb::kForWrite), Zcad::eOk);  // nothing left open
    object->close();
  }
  KxDbGeologyExtendedData* data = nullptr;
  ASSERT_EQ(zcdbOpenObject(data, sources[0], ZcDb::kForRead), Zcad::eOk);
  // The base object comes back open, which is why it is closed here apart from its source data.
  ZcDbEntity* base = data->sampleObject();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->objectId(), lineId);
  base->close();
  data->close();
  ASSERT_EQ(zcdbOpenObject(data, sources[1], ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(data->sampleObject(), nullptr);
  data->close();
}

TEST_F(GeologyStyleTree, LayerNamesComeFromTheirTemplate) {
  // "*" is replaced first, so a "#" it brings in is replaced as well.
  const ZcDbObjectId id = objects().objectLayerId(1, CString(L"Г_*_#"), CString(L"A#"), CString(L"7"), db);
  ZcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(zcdbOpenObject(layer, id, ZcDb::kForRead), Zcad::eOk);
  const wchar_t* name = nullptr;
  layer->getName(name);
  EXPECT_STREQ(name, L"Г_A7_7");
  layer->close();
  // The same template and texts lead to the layer made before, not to a second one.
  EXPECT_EQ(objects().objectLayerId(1, CString(L"Г_*_#"), CString(L"A#"), CString(L"7"), db), id);
  // A name the layer table refuses gives layer "0".
  EXPECT_EQ(objects().objectLayerId(1, CString(L"bad<*>"), CString(L"x"), CString(), db), db->layerZero());
  // An empty template leaves no name to use and gives layer "0" too.
  EXPECT_EQ(objects().objectLayerId(1, CString(), CString(), CString(), db), db->layerZero());
}

// A global counter, because the hook is a plain function pointer and cannot carry a captured
// variable.
int g_goBoreholeCalls = 0;
void GoCountBoreholeCalls(const ZcDbObjectId&) { ++g_goBoreholeCalls; }

// Runs the same steps twice, with the reactor switch off and on. Only with the switch on may the
// site be analysed and the borehole form be told.
TEST_F(GeologyStyleTree, TheReactorAnalysesSitesWhileItsSwitchIsOn) {
  const ZcDbObjectId site = MakeSite();
  const ZcDbObjectId sand = MakeElement(site, L"1"), clay = MakeElement(site, L"2");
  kxgoSetGeologyUpdateBoreholeFormFunc(&GoCountBoreholeCalls);
  struct Case {
    int reactor;
    int analysed;
    int calls;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 1}}) {
    KxDbGeologySite* open = nullptr;
    ASSERT_EQ(zcdbOpenObject(open, site, ZcDb::kForWrite), Zcad::eOk);
    // Both passes start with a site that lists no boreholes, so the second does not count those of
    // the first.
    open->boreholeRemoveAll();
    open->close();
    kxgoSetRactorActive(c.reactor);
    // Reset after the site has been cleared, so that only the steps below are counted.
    g_goBoreholeCalls = 0;
    MakeBorehole(site, 0, 100, {{sand, 2.0}, {clay, 3.0}});
    const ZcDbObjectId second = MakeBorehole(site, 30, 101, {{sand, 1.0}, {clay, 2.0}});
    // The site lists the second borehole after it was appended: modify it.
    KxDbGeologyBorehole* borehole = nullptr;
    ASSERT_EQ(zcdbOpenObject(borehole, second, ZcDb::kForWrite), Zcad::eOk);
    // Moves the borehole from x 30 to 31; closing it then reports a changed object, at a time when
    // the site already lists both boreholes.
    borehole->setPosition(ZcGePoint3d(31, 0, 101));
    borehole->close();
    ASSERT_EQ(zcdbOpenObject(open, site, ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(open->isAnalysis(), c.analysed) << c.reactor;
    open->close();
    // Two boreholes were added and one was moved, yet the form is told once.
    EXPECT_EQ(g_goBoreholeCalls, c.calls) << c.reactor;
  }
  // Hook and switch are shared by the whole process, so they are set back for the tests that
  // follow.
  kxgoSetGeologyUpdateBoreholeFormFunc(nullptr);
  kxgoSetRactorActive(1);
}

// Keeps the ids in the order of the calls, so the test can check the number of calls and also
// which alignment each one named.
ZcDbObjectIdArray g_goProfileListCalls;
void GoNoteProfileListCall(const ZcDbObjectId& id) { g_goProfileListCalls.append(id); }

// An erased profile leaves every alignment-based source data that used it:
// each one's section is computed again and the profile-list form is told
// once per source data, with its alignment. Source data on another profile
// are left alone.
TEST_F(GeologyStyleTree, AnErasedProfileLeavesItsSourceData) {
  const ZcDbObjectId site = MakeSite();
  KxDbTreeNode* root = nullptr;
  ASSERT_EQ(zcdbOpenObject(root, objects().root(db), ZcDb::kForWrite), Zcad::eOk);
  root->setAtReference(CString(L"1"), site);
  root->close();
  const ZcDbObjectId profile = Append(new KxDbProfile()), other = Append(new KxDbProfile());
  ZcDbObjectIdArray alignments, sources;
  // The first and third source data use the profile to be erased, the second another one: entries
  // 0 and 2 must change, entry 1 must not.
  for (const ZcDbObjectId& used : {profile, other, profile}) {
    alignments.append(Append(new KxDbAlignment()));
    auto* data = new KxDbGeologyExtendedData(site, alignments.last());
    data->setAlignmentProfileId(used);
    // Each source data gets a section of its own, since the erase has each one's section computed
    // again.
    data->setSecionId(Append(new KxDbGeologySection()));
    sources.append(Append(data));
    Enter<KxDbGeologyExtendedData>(sources.last());
  }
  // Drops whatever an earlier test may have left in the shared list.
  g_goProfileListCalls.setLogicalLength(0);
  kxgoSetGeologyUpdateProfileListSampleLineForm(&GoNoteProfileListCall);
  KxDbProfile* open = nullptr;
  ASSERT_EQ(zcdbOpenObject(open, profile, ZcDb::kForWrite), Zcad::eOk);
  open->erase();
  open->close();
  // The hook is taken out before the first assertion, because a failing assertion leaves the test
  // at once and would leave the hook set.
  kxgoSetGeologyUpdateProfileListSampleLineForm(nullptr);
  ASSERT_EQ(g_goProfileListCalls.length(), 2);
  EXPECT_EQ(g_goProfileListCalls[0], alignments[0]);
  EXPECT_EQ(g_goProfileListCalls[1], alignments[2]);
  // The profile expected in each source data afterwards: none, the other one, none.
  const ZcDbObjectId left[] = {ZcDbObjectId::kNull, other, ZcDbObjectId::kNull};
  for (int i = 0; i < 3; ++i) {
    KxDbGeologyExtendedData* data = nullptr;
    ASSERT_EQ(zcdbOpenObject(data, sources[i], ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(data->alignmentProfileId(), left[i]) << i;
    data->close();
  }
}

// Every reactor procedure that holds the section switch off turns it on at
// its end, also when an outside module had turned it off before.
TEST_F(GeologyStyleTree, AViewChangeTurnsTheSectionSwitchOnAgain) {
  const ZcDbObjectId view = Append(new KxDbSectionView());
  const ZcDbObjectId geologyView = Append(new KxDbGeologySectionView());
  // Covers a general section view and a geology section view, each with the switch off and on
  // beforehand.
  for (const ZcDbObjectId& id : {view, geologyView})
    for (int before : {0, 1}) {
      kxgoSetSectionRactorActive(before);
      ZcDbEntity* open = nullptr;
      ASSERT_EQ(zcdbOpenObject(open, id, ZcDb::kForWrite), Zcad::eOk);
      // Marks the object as modified without changing a value, which is enough for a change to be
      // reported when it closes.
      open->assertWriteEnabled(true, true);
      open->close();
      EXPECT_EQ(kxgo::switches().section, 1);
      // Set again, because the change before has already turned the switch on and the erase would
      // otherwise be tested from one state only.
      kxgoSetSectionRactorActive(before);
      ASSERT_EQ(zcdbOpenObject(open, id, ZcDb::kForWrite), Zcad::eOk);
      open->erase();
      open->close();
      EXPECT_EQ(kxgo::switches().section, 1);
      // The last argument lets an erased object be opened. It is restored so that the next pass
      // can change and erase it again.
      ASSERT_EQ(zcdbOpenObject(open, id, ZcDb::kForWrite, true), Zcad::eOk);
      open->erase(false);
      open->close();
    }
  kxgoSetSectionRactorActive(1);
}

TEST(GeologyExports, TypeNamesAndTheirSortedOrders) {
  EXPECT_EQ(kxgoBoreholeTypeString(13), CString(L"Шурф"));
  // Both values lie just outside the range: borehole types run from 0 to 37.
  for (int bad : {-1, 38}) EXPECT_EQ(kxgoBoreholeTypeString(bad), CString(L"Неизвестно"));
  EXPECT_EQ(kxgoProbeTypeString(3), CString(L"Неизвестно"));
  EXPECT_EQ(kxgoConsistencyTypeString(4), CString(L"Мягкопластичная"));
  ZcArray<CString> names;
  ZcArray<int> types;
  // Reads the array by reference, so each call shows what the latest export has filled in.
  auto order = [&] {
    std::vector<int> v;
    for (int i = 0; i < types.length(); ++i) v.push_back(types[i]);
    return v;
  };
  kxgoGetBoreholeTypeNameSorted(names, types);
  // Holds 39 numbers, the types 0 to 37 and -1 for the unknown one. They are ordered by their
  // names, so -1 stands in the middle of the list and not at its end.
  EXPECT_EQ(order(), (std::vector<int>{0,  1,  2,  -1, 14, 15, 16, 35, 3,  5,  4,  6,  7,  8,  9,  10, 19, 17, 36, 21,
                                       22, 23, 24, 20, 25, 26, 28, 29, 31, 37, 32, 33, 34, 30, 27, 18, 11, 12, 13}));
  // Position 3 in both arrays belongs to the unknown type, which shows that names and types stay
  // in step.
  EXPECT_EQ(names[3], CString(L"Неизвестно"));
  kxgoGetConsistencyTypeNameSorted(names, types);
  EXPECT_EQ(order(), (std::vector<int>{4, -1, 3, 1, 0, 6, 5, 2}));
  kxgoGetProbeTypeNameSorted(names, types);
  // The list of probes holds just its three types, with no entry for the unknown one.
  EXPECT_EQ(order(), (std::vector<int>{2, 0, 1}));
}

TEST_F(GeologyStyleTree, ValuesFollowTheSettingsFormats) {
  // The smallest 32-bit integer stands for no value. It is written as a single dot, and the parser
  // turns the dot back into the same number.
  EXPECT_EQ(kxgoIntegerToString(static_cast<int>(0x80000000u)), CString(L"."));
  int integer = 0;
  EXPECT_NE(kxgoStringToInteger(CString(L"."), integer), 0);
  EXPECT_EQ(integer, static_cast<int>(0x80000000u));
  const CString text = kxgoDistanceToString(12.345, 1);
  double back = 0;
  ASSERT_NE(kxgoStringToDistance(text, back), 0);
  // The text keeps only the decimals of its format, so the number read back may differ slightly
  // from 12.345.
  EXPECT_NEAR(back, 12.345, 0.01);
  // A station in the caller's own format; the settings' only without one.
  KxStValueStation fromSettings = kxgoSettingsValueStation(db);
  EXPECT_EQ(kxgoStationToString(1234.5678, 0, nullptr), fromSettings.valueString(1234.5678));
  KxStValueStation precise(fromSettings);
  // Picks a precision that surely differs from the one in the settings: the third, or the first if
  // the settings already use the third.
  precise.setPrecision(fromSettings.precision() == KxSt::kPrecision3 ? KxSt::kPrecision1 : KxSt::kPrecision3);
  EXPECT_EQ(kxgoStationToString(1234.5678, 0, &precise), precise.valueString(1234.5678));
  // The two texts must differ, or the line above could not show that the caller's format was the
  // one used.
  EXPECT_NE(kxgoStationToString(1234.5678, 0, &precise), kxgoStationToString(1234.5678, 0, nullptr));
}

// Sets the style's hatch and background rules case by case and reads the three colours they give,
// with a ground whose main colour is index 1.
TEST_F(GeologyStyleTree, ElementColoursFollowTheStyle) {
  auto* groundMain = new KxDbGeologyClassGround();
  ZcCmColor red;
  red.setColorIndex(1);
  groundMain->setColorMain(red);
  const ZcDbObjectId ground = Add(groundMain);
  auto* styleObject = new KxDbGeologyElementStyle();
  const ZcDbObjectId style = Add(styleObject);
  const ZcDbObjectId elementId = MakeElement(MakeSite(), L"1");
  KxDbGeologyElement* element = nullptr;
  ASSERT_EQ(zcdbOpenObject(element, elementId, ZcDb::kForWrite), Zcad::eOk);
  element->setStyleId(style);
  element->setGroundMain(ground);

  struct Case {
    int hatch, background;
    // Zero is not a colour here: it says that the function must leave that colour alone, so the
    // preset index 3 is expected.
    int main, include, back;  // colour indexes, 0 = left as preset (index 3)
  };
  // In the first case hatch rule 5 gives the ground's index 1 as main colour and leaves the second
  // one at 3, and background rule 3 gives 1. In the third case rule 1 gives 256, the index for the
  // layer's colour, in all three places.
  const Case cases[] = {{5, 3, 1, 0, 1}, {6, 4, 7, 7, 0}, {1, 1, 256, 256, 256}, {4, 5, 0, 0, 0}};
  for (const Case& c : cases) {
    KxDbGeologyElementStyle* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, style, ZcDb::kForWrite), Zcad::eOk);
    s->setColor2dHatch(c.hatch);
    s->setColor2dBackground(c.background);
    // The style is closed before the colours are asked for, since the function reaches it through
    // the element and could not open it while it is open for write.
    s->close();
    ZcCmColor main, include, back;
    // Presets all three to an index that no case produces, so a colour left alone can be told from
    // one that was written.
    main.setColorIndex(3), include.setColorIndex(3), back.setColorIndex(3);
    ASSERT_EQ(kxgoGetElementColors(element, main, include, back, nullptr), 1);
    EXPECT_EQ(main.colorIndex(), c.main ? c.main : 3) << c.hatch;
    EXPECT_EQ(include.colorIndex(), c.include ? c.include : 3) << c.hatch;
    EXPECT_EQ(back.colorIndex(), c.back ? c.back : 3) << c.background;
  }
  ZcCmColor a, b, d;
  EXPECT_EQ(kxgoGetElementColors(nullptr, a, b, d, nullptr), 0);
  element->setStyleId(ZcDbObjectId::kNull);
  // An element without a style has no colour rules to follow and answers 0, as a null element
  // does.
  EXPECT_EQ(kxgoGetElementColors(element, a, b, d, nullptr), 0);
  element->close();
}

}  // namespace

namespace {

// A section view of an older drawing keeps its labels as records in its label
// set; loading the drawing turns each into a point label entity of the view
// at the record's station and elevation, with the record's style.
TEST_F(GeologyStyleTree, LoadingTurnsOldViewLabelRecordsIntoLabels) {
  // The kind named here is number 73, the one the labels are expected to report after the load.
  const ZcDbObjectId styleId = styles().styleStandard(KxGo::kStyleSectionViewLabelPoint, db);
  auto* view = new KxDbGeologySectionView();
  for (const ZcGePoint2d& at : {ZcGePoint2d(120.0, 35.5), ZcGePoint2d(140.0, 31.0)}) {
    auto* old = new KxRsGeologySectionViewLabel(view);
    old->setStyleId(styleId);
    old->setPositionSE(at);
    // The set takes the record over and will delete it, so the test keeps no pointer to it.
    view->labelSet().append(old);
  }
  const ZcDbObjectId viewId = Append(view);
  auto* plain = new KxDbGeologySectionView();  // no records: nothing to add
  const ZcDbObjectId plainId = Append(plain);

  // Announces a loaded drawing the way the host does; the module changes the records in answer to
  // this message.
  kxp::BroadcastAppMessage(kLoadDwgMsg, nullptr);

  auto labelsOf = [](const ZcDbObjectId& id, int& old) {
    KxDbGeologySectionView* open = nullptr;
    EXPECT_EQ(zcdbOpenObject(open, id, ZcDb::kForRead), Zcad::eOk);
    // An expectation does not leave the function, and an assertion cannot be used in one that
    // returns a value, so the null pointer is handled by hand.
    if (open == nullptr) return ZcDbObjectIdArray();
    // The index of the first null is the number of records still in the set.
    old = 0;
    while (open->labelSet().atOld(old) != nullptr) ++old;
    const ZcDbObjectIdArray ids = open->labelSet().getLabelsArray();
    open->close();
    return ids;
  };
  // Starts at -1, so a view that does not open cannot pass for one without records.
  int old = -1;
  const ZcDbObjectIdArray labels = labelsOf(viewId, old);
  // The records are gone once they have become labels; left in place, the next load would turn
  // them into labels again.
  EXPECT_EQ(old, 0);
  ASSERT_EQ(labels.length(), 2);
  const double expected[2][2] = {{120.0, 35.5}, {140.0, 31.0}};
  for (int i = 0; i < 2; ++i) {
    KxDbGeologyViewLabel* label = nullptr;
    ASSERT_EQ(zcdbOpenObject(label, labels[i], ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(label->type(), 73);
    // The label has taken over the style that was set on the record.
    EXPECT_EQ(label->styleId(), styleId);
    EXPECT_EQ(label->placement().placementType(), KxSt::kPlacementGeologySE);
    // Labels keep the order of the records: 120 and 35.5 first, then 140 and 31.
    EXPECT_DOUBLE_EQ(label->placement().station(), expected[i][0]);
    EXPECT_DOUBLE_EQ(label->placement().elevation(), expected[i][1]);
    label->close();
  }
  EXPECT_EQ(labelsOf(plainId, old).length(), 0);
  // A second load finds no records left and adds nothing.
  kxp::BroadcastAppMessage(kLoadDwgMsg, nullptr);
  // Still two labels and not four.
  EXPECT_EQ(labelsOf(viewId, old).length(), 2);
}

}  // namespace
