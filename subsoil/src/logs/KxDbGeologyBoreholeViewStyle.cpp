// The window style of a borehole log: title settings and their filing.
#include "KxDbGeologyBoreholeViewStyle.h"

#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyBoreholeView.h"
#include "KxGoFiling.h"
#include "KxGoHooks.h"

#include <appearance/KxStFail.h>
#include <appearance/KxRsDisplayStyle.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <dbent/MText.h>
#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <primitives/KxDbFiling.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Variant.h>

#include <cmath>

// Holds the title settings of a borehole log window, draws the title as text with a border around
// it, and files the settings with the drawing. drawTitle puts the log and its opened borehole into
// the static layout_data, connectToTitleData lists the value names the title may use, and
// layout_FeatureGetValue answers those names from layout_data. That struct is shared by all
// instances, so it has to be filled before title content is resolved. dwgOutFields and dwgInFields
// go through the same fields in the same order and must be changed together.
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologyBoreholeViewStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBGEOLOGYBOREHOLEVIEWSTYLE",
                        kxgo::classAppText(L"Стиль окна колонки"))

namespace {

// Takes the current text style of the working database. Without host services or a working
// database the id is null, and drawTitle then leaves the text with its default style.
ZcDbObjectId LogWindowStyleStandardText() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  return db != nullptr ? db->textstyle() : ZcDbObjectId::kNull;
}

}  // namespace

KxDbGeologyBoreholeViewStyle::LayoutData KxDbGeologyBoreholeViewStyle::layout_data;

KxDbGeologyBoreholeViewStyle::KxDbGeologyBoreholeViewStyle()
    : m_titleTextStyle(LogWindowStyleStandardText()), m_titleContent(L"Инженерно-геологический разрез скважины") {
  // The append order is a contract: displayTitleText reads index 0 and displayTitleBorder index 1,
  // so a new component has to go after these two.
  m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(L"Заголовок окна - текст"), this, 1, 0));
  m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(L"Заголовок окна - граница"), this, 1, 0));
}

// Starts from a default base and leaves the copying to operator=, so a new title field has to be
// added only there to reach both ways of copying.
KxDbGeologyBoreholeViewStyle::KxDbGeologyBoreholeViewStyle(const KxDbGeologyBoreholeViewStyle& other)
    : KxDbObjectStyle() {
  *this = other;
}

KxDbGeologyBoreholeViewStyle& KxDbGeologyBoreholeViewStyle::operator=(const KxDbGeologyBoreholeViewStyle& other) {
  // The write check comes before the self-assignment test, so even assigning a style to itself
  // needs the object open for write.
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbObjectStyle::operator=(other);
  m_titleTextStyle = other.m_titleTextStyle;
  m_titleTextHeight = other.m_titleTextHeight;
  m_titleContent = other.m_titleContent;
  m_titleLocation = other.m_titleLocation;
  m_titleAttachment = other.m_titleAttachment;
  m_titleOffsetX = other.m_titleOffsetX;
  m_titleOffsetY = other.m_titleOffsetY;
  m_titleBorderGap = other.m_titleBorderGap;
  return *this;
}

KxDbGeologyBoreholeViewStyle::~KxDbGeologyBoreholeViewStyle() = default;

ZcDbObjectId KxDbGeologyBoreholeViewStyle::titleTextStyle() const { assertReadEnabled(); return m_titleTextStyle; }
void KxDbGeologyBoreholeViewStyle::setTitleTextStyle(const ZcDbObjectId& id) { assertWriteEnabled(); m_titleTextStyle = id; }
double KxDbGeologyBoreholeViewStyle::titleTextHeight() const { assertReadEnabled(); return m_titleTextHeight; }
void KxDbGeologyBoreholeViewStyle::setTitleTextHeight(double height) { assertWriteEnabled(); m_titleTextHeight = height; }
CString KxDbGeologyBoreholeViewStyle::titleContent() const { assertReadEnabled(); return m_titleContent; }
void KxDbGeologyBoreholeViewStyle::setTitleContent(const CString& text) { assertWriteEnabled(); m_titleContent = text; }
KxSt::AnchorLocationType KxDbGeologyBoreholeViewStyle::titleLocation() const {
  assertReadEnabled();
  return static_cast<KxSt::AnchorLocationType>(m_titleLocation);
}
void KxDbGeologyBoreholeViewStyle::setTitleLocation(KxSt::AnchorLocationType location) {
  assertWriteEnabled();
  // The location is kept in one byte because dwgOutFields files it with writeUInt8; an enumerator
  // above 255 would lose its high bits.
  m_titleLocation = static_cast<std::uint8_t>(location);
}
KxSt::TextAttachmentType KxDbGeologyBoreholeViewStyle::titleAttachment() const {
  assertReadEnabled();
  return static_cast<KxSt::TextAttachmentType>(m_titleAttachment);
}
void KxDbGeologyBoreholeViewStyle::setTitleAttachment(KxSt::TextAttachmentType attachment) {
  assertWriteEnabled();
  // Kept in one byte like the location. The value is zero based, and drawTitle adds 1 to it for
  // the MText attachment.
  m_titleAttachment = static_cast<std::uint8_t>(attachment);
}
double KxDbGeologyBoreholeViewStyle::titleOffsetX() const { assertReadEnabled(); return m_titleOffsetX; }
void KxDbGeologyBoreholeViewStyle::setTitleOffsetX(double offset) { assertWriteEnabled(); m_titleOffsetX = offset; }
double KxDbGeologyBoreholeViewStyle::titleOffsetY() const { assertReadEnabled(); return m_titleOffsetY; }
void KxDbGeologyBoreholeViewStyle::setTitleOffsetY(double offset) { assertWriteEnabled(); m_titleOffsetY = offset; }
double KxDbGeologyBoreholeViewStyle::titleBorderGap() const { assertReadEnabled(); return m_titleBorderGap; }
void KxDbGeologyBoreholeViewStyle::setTitleBorderGap(double gap) { assertWriteEnabled(); m_titleBorderGap = gap; }

KxRsDisplayStyle* KxDbGeologyBoreholeViewStyle::displayTitleText() const {
  assertReadEnabled();
  // The length test covers a component list shorter than the constructor makes it. Callers must be
  // ready for null, as drawTitle is.
  return m_arrDisplayStyles2d.length() > 0 ? m_arrDisplayStyles2d[0] : nullptr;
}
KxRsDisplayStyle* KxDbGeologyBoreholeViewStyle::displayTitleBorder() const {
  assertReadEnabled();
  return m_arrDisplayStyles2d.length() > 1 ? m_arrDisplayStyles2d[1] : nullptr;
}

// Clears the old bindings first, so calling it again on the same data does not list the values
// twice.
void KxDbGeologyBoreholeViewStyle::connectToTitleData(KxStFeatureData& data) {
  data.removeAll();
  data.setFeatureGetValueFunc(&KxDbGeologyBoreholeViewStyle::layout_FeatureGetValue);
  // The names are keys: each must match, letter for letter, a comparison in
  // layout_FeatureGetValue, or the value stays unfilled. The first three are answered from the
  // log, the other five from the borehole.
  static const std::pair<KxSt::ValueType, const wchar_t*> kValues[] = {
      {KxSt::kValueString, L"Название"},
      {KxSt::kValueString, L"Описание"},
      {KxSt::kValueInteger, L"Вертикальный масштаб"},
      {KxSt::kValueElevation, L"Абсолютная отметка"},
      {KxSt::kValueDistance, L"Глубина"},
      {KxSt::kValueString, L"Дата начала бурения"},
      {KxSt::kValueString, L"Дата окончания бурения"},
      {KxSt::kValueString, L"Номер выработки"}};
  // A value type for which no default value can be made is left out of the list and does not stop
  // the rest.
  for (const auto& [type, name] : kValues)
    if (KxStValue* value = kxstDefaultValue(type, name, nullptr); value != nullptr) data.valueAppend(value, 1, 0, 0);
}

// Being static, it has no style to look at and works from layout_data alone. It returns 1 on every
// path, also for an unknown name or a missing object; in those cases result keeps what the caller
// put in it.
int KxDbGeologyBoreholeViewStyle::layout_FeatureGetValue(const CString& name, COleVariant& result, const KxStValue*) {
  const KxDbGeologyBoreholeView* log = layout_data.log;
  const KxDbGeologyBorehole* borehole = layout_data.borehole;
  // Without a log its three names fall through to the borehole comparisons, match none of them and
  // leave result alone.
  if (log != nullptr) {
    if (name == L"Название") { result = COleVariant(log->name()); return 1; }
    if (name == L"Описание") { result = COleVariant(log->description()); return 1; }
    if (name == L"Вертикальный масштаб") {
      // A scale of 0 (not supported) would convert an infinite quotient to an
      // integer, which is undefined: the value is then left as it was.
      const double ratio = std::trunc(1000.0 / log->scaleVertical());
      // The number is 1000 divided by the scale with the fraction dropped: a scale of 2 gives 500,
      // a scale of 3 gives 333. The bound keeps the cast within a 32-bit long, so a scale of 1e-7,
      // whose quotient is 1e10, also leaves result unchanged.
      if (std::isfinite(ratio) && std::fabs(ratio) < 2147483647.0) result = COleVariant(static_cast<long>(ratio));
      return 1;
    }
  }
  if (borehole == nullptr) return 1;
  if (name == L"Абсолютная отметка") result = COleVariant(borehole->elevation());
  else if (name == L"Глубина") result = COleVariant(borehole->depth());
  else if (name == L"Дата начала бурения") result = COleVariant(borehole->startDateString());
  else if (name == L"Дата окончания бурения") result = COleVariant(borehole->endDateString());
  else if (name == L"Номер выработки") result = COleVariant(borehole->name());
  return 1;
}

// Builds a temporary MText, fills it from the log and borehole, then draws the text, the border or
// both, as the visibility of each component allows.
void KxDbGeologyBoreholeViewStyle::drawTitle(ZcGiWorldDraw* draw, KxDbGeologyBoreholeView* log) {
  assertReadEnabled();
  // Nothing is drawn outside a 2D view or while the entity is being dragged, and returning here
  // avoids opening the borehole for nothing.
  if (draw == nullptr || log == nullptr || isView2D(draw) == 0 || draw->isDragging()) return;
  KxDbGeologyBorehole* borehole = nullptr;
  // A borehole that does not open is reported but does not stop the title: borehole stays null,
  // and the names answered from the log still work.
  if (const Zcad::ErrorStatus es = zcdbOpenObject(borehole, log->boreholeId(), ZcDb::kForRead); es != Zcad::eOk)
    kxst::failStatus(L"KxDbGeologyBoreholeViewStyle", 275, es);
  layout_data = {log, borehole};
  KxRsDisplayStyle* textPart = displayTitleText();
  KxRsDisplayStyle* borderPart = displayTitleBorder();
  const bool showText = textPart != nullptr && textPart->visibleForDraw(log) != 0;
  const bool showBorder = borderPart != nullptr && borderPart->visibleForDraw(log) != 0;
  if (!showText && !showBorder) {
    // The borehole is open from here on, so each way out of the method has to close it; a new
    // early return needs the same line.
    if (borehole != nullptr) borehole->close();
    return;
  }
  // A stack object that is never added to a database; it serves only to lay out and draw the
  // title. It is built even when just the border is shown, since the border is sized from its
  // extents.
  ZcDbMText text;
  // The log's database supplies the defaults, and the style's own database stands in when the log
  // belongs to none.
  text.setDatabaseDefaults(log->database() != nullptr ? log->database() : database());
  if (!m_titleTextStyle.isNull()) text.setTextStyle(m_titleTextStyle);
  text.setTextHeight(m_titleTextHeight);
  text.setRotation(0.0);
  const ZcGePoint2d anchor = log->acadLocationPoint(static_cast<KxSt::AnchorLocationType>(m_titleLocation));
  // The offsets are added in drawing units to the chosen anchor point of the log: an anchor at
  // (100, 50) with offsets 0 and 5 puts the text at (100, 55).
  text.setLocation(ZcGePoint3d(anchor.x + m_titleOffsetX, anchor.y + m_titleOffsetY, 0.0));
  // MText attachment points count from 1 (top left) while the stored value counts from 0, so 0
  // becomes 1 and 4 becomes 5, the middle centre.
  text.setAttachment(static_cast<ZcDbMText::AttachmentPoint>(m_titleAttachment + 1));
  KxStFeatureData data;
  connectToTitleData(data);
  // Must hold this log and borehole when the next line resolves the content, because the getter
  // bound in data reads them from here.
  layout_data = {log, borehole};
  text.setContents(kxstContentToDisplay(m_titleContent, &data));
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  if (showText) {
    textPart->setSubEntityTraits(traits, log);
    kxstDrawMText(draw, &text);
  }
  if (showBorder) {
    ZcDbExtents box;
    // Without extents there is nothing to frame, so the border is skipped and the text stays as
    // drawn.
    if (text.getGeomExtents(box) == Zcad::eOk) {
      // The gap widens the box on all four sides: extents (0, 0) to (40, 5) with a gap of 1 give a
      // border from (-1, -1) to (41, 6).
      const double g = m_titleBorderGap;
      const ZcGePoint3d lo(box.minPoint().x - g, box.minPoint().y - g, 0.0);
      const ZcGePoint3d hi(box.maxPoint().x + g, box.maxPoint().y + g, 0.0);
      // The first corner is repeated at the end so that four segments, each from corner i to i +
      // 1, close the frame: left, top, right, bottom.
      const ZcGePoint3d corners[5] = {lo, ZcGePoint3d(lo.x, hi.y, 0), hi, ZcGePoint3d(hi.x, lo.y, 0), lo};
      // Set after the text is drawn, so that the border gets its own traits and not those left by
      // the text component.
      borderPart->setSubEntityTraits(traits, log);
      for (int i = 0; i < 4; ++i) draw->geometry().polyline(2, corners + i, nullptr, -1);
    }
  }
  if (borehole != nullptr) borehole->close();
}

Zcad::ErrorStatus KxDbGeologyBoreholeViewStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The base part comes first and a failure there ends the writing, so no title fields follow a
  // broken base record.
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The version stands right after the base part, where dwgInFields expects it before it decides
  // what to read.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeHardPointerId(ZcDbHardPointerId(m_titleTextStyle));
  filer->writeDouble(m_titleTextHeight);
  filer->writeString(m_titleContent);
  filer->writeUInt8(m_titleLocation);
  filer->writeUInt8(m_titleAttachment);
  filer->writeDouble(m_titleOffsetX);
  filer->writeDouble(m_titleOffsetY);
  filer->writeDouble(m_titleBorderGap);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologyBoreholeViewStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // Field by field: a failure keeps what was read before it.
  ZcDbDwgFiler* in = filer;
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(in); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(in, kCurrentVersionNumber, version); es != Zcad::eOk) return es;
  // Just version 1 carries the title fields read here. With another accepted version they keep the
  // values they had.
  if (version == 1) {
    // The filer reads into a hard pointer id, which is then assigned to the plain id member; the
    // write side makes the opposite conversion.
    ZcDbHardPointerId id;
    in->readHardPointerId(&id);
    m_titleTextStyle = id;
    in->readDouble(&m_titleTextHeight);
    in->readString(m_titleContent);
    in->readUInt8(&m_titleLocation);
    in->readUInt8(&m_titleAttachment);
    in->readDouble(&m_titleOffsetX);
    in->readDouble(&m_titleOffsetY);
    in->readDouble(&m_titleBorderGap);
  }
  // The single reads are not checked, so a failure among them reaches the caller through the
  // filer's status.
  return in->filerStatus();
}
