// The window style of a borehole log: title settings and their filing.
#include "KxDbGeologyBoreholeViewStyle.h"

#include "KxGoFiling.h"
#include "KxGoHooks.h"

#include <appearance/KxRsDisplayStyle.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>

// Keeps the title settings of a borehole log window and files them with the drawing. The
// constructor gives a new style its standard text style, content and two display components, and
// the accessors check the open mode before touching a field. dwgOutFields writes the base record,
// a version and the title fields; dwgInFields takes them back in that order inside
// kxgo::readOrRestore, so a change to one needs the matching change to the other.
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologyBoreholeViewStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBGEOLOGYBOREHOLEVIEWSTYLE",
                        kxgo::classAppText(L"Стиль окна колонки"))

namespace {

// Gives the working database's current text style, or a null id when there are no host services or
// no working database, so a style can be constructed without an open drawing.
ZcDbObjectId LogWindowStyleStandardText() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  return db != nullptr ? db->textstyle() : ZcDbObjectId::kNull;
}

}  // namespace

KxDbGeologyBoreholeViewStyle::KxDbGeologyBoreholeViewStyle()
    : m_titleTextStyle(LogWindowStyleStandardText()), m_titleContent(L"Инженерно-геологический разрез скважины") {
  // Position matters: index 0 is the text and index 1 the border for displayTitleText and
  // displayTitleBorder.
  m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(L"Заголовок окна - текст"), this, 1, 0));
  m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(L"Заголовок окна - граница"), this, 1, 0));
}

// All copying goes through operator=, which keeps one list of fields to maintain.
KxDbGeologyBoreholeViewStyle::KxDbGeologyBoreholeViewStyle(const KxDbGeologyBoreholeViewStyle& other)
    : KxDbObjectStyle() {
  *this = other;
}

KxDbGeologyBoreholeViewStyle& KxDbGeologyBoreholeViewStyle::operator=(const KxDbGeologyBoreholeViewStyle& other) {
  // Checked before the self-assignment test, so the target must be open for write in either case.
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
int KxDbGeologyBoreholeViewStyle::titleLocation() const { assertReadEnabled(); return m_titleLocation; }
void KxDbGeologyBoreholeViewStyle::setTitleLocation(int location) {
  assertWriteEnabled();
  // The int is cut to the one byte that is filed: 256 would be stored as 0 and -1 as 255. No range
  // check is made, so the caller passes a value from 0 to 255.
  m_titleLocation = static_cast<std::uint8_t>(location);
}
int KxDbGeologyBoreholeViewStyle::titleAttachment() const { assertReadEnabled(); return m_titleAttachment; }
void KxDbGeologyBoreholeViewStyle::setTitleAttachment(int attachment) {
  assertWriteEnabled();
  // Narrowed to a byte in the same way as the location, and titleAttachment widens it back to int.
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
  // Null when the list is empty, so a caller tests the pointer before using it.
  return m_arrDisplayStyles2d.length() > 0 ? m_arrDisplayStyles2d[0] : nullptr;
}
KxRsDisplayStyle* KxDbGeologyBoreholeViewStyle::displayTitleBorder() const {
  assertReadEnabled();
  return m_arrDisplayStyles2d.length() > 1 ? m_arrDisplayStyles2d[1] : nullptr;
}

Zcad::ErrorStatus KxDbGeologyBoreholeViewStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // Stops at a failed base record, before the version and the title fields are written.
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  // Filed as a hard pointer, which makes the style's reference to the text style one that keeps it
  // from being purged.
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
  // The lambda reads through the filer it is given, `in`, and tells readOrRestore the outcome by
  // its status. It assigns the members directly as it goes and undoes nothing itself.
  return kxgo::readOrRestore(*this, filer, [this](ZcDbDwgFiler* in) {
    if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(in); es != Zcad::eOk) return es;
    std::uint32_t version = 0;
    // The version decides everything after it, so a failed read ends here with the filer's own
    // status.
    if (in->readUInt32(&version) != Zcad::eOk) return in->filerStatus();
    // A record from a newer program has a layout unknown here; eMakeMeProxy has the object kept as
    // a proxy and its data preserved.
    if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
    // Version 0 passes the check above but has no title fields to read, so the members keep their
    // present values.
    if (version == 1) {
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
    // Reports a failure from any of the unchecked reads above.
    return in->filerStatus();
  });
}
