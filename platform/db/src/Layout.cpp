// Layouts.
#include <db/Layout.h>

#include <cmath>

#include <db/DwgFiler.h>
#include <db/SymbolNames.h>

#include "FiledLinks.h"
#include "SymbolTableInternal.h"

// Holds one layout's name, tab state, limits, extents, UCS and plot settings, and files them to
// DWG and DXF. The accessors assert read or write access, so they expect the object to be open in
// the matching mode. The DWG pair relies on a leading version number and an identical field order
// in writer and reader, while the DXF pair relies on group codes and subclass markers. Both
// readers collect into a scratch ZcDbLayout and assign to this object only after their checks
// pass, so a failed read leaves the fields of this class unchanged.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbLayout, L"AcDbLayout", ZcDbObject, L"LAYOUT")

namespace {
// 2: the other plot settings follow the style sheet; 3: the last active
// viewport follows them (a layout without one files as version 2).
constexpr std::uint32_t kLayoutVersion = 3;

// The three overloads test each component, because one NaN or infinite coordinate is enough to
// make a point or vector unusable. They let both readers apply the same test to 2d points, 3d
// points and vectors.
bool finite(const ZcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool finite(const ZcGeVector3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool finite(const ZcGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

ZcDbLayout::ZcDbLayout() = default;
ZcDbLayout::~ZcDbLayout() = default;

// Hands out a pointer into the member string without copying, so it is good only until the name
// changes or the layout goes away. Use the CString overload to keep the name beyond that.
Zcad::ErrorStatus ZcDbLayout::getLayoutName(const wchar_t*& layoutName) const {
  assertReadEnabled();
  layoutName = mName.GetString();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLayout::getLayoutName(CString& layoutName) const {
  assertReadEnabled();
  layoutName = mName;
  return Zcad::eOk;
}

// The name is checked before write access is asserted, so a rejected name leaves the object
// untouched. The dictionary key that also carries the name is not updated here;
// ZcDbLayoutManager::renameLayout changes both.
Zcad::ErrorStatus ZcDbLayout::setLayoutName(const wchar_t* layoutName) {
  if (zcdbSNValid(layoutName, false) != Zcad::eOk) return Zcad::eInvalidSymbolTableName;
  assertWriteEnabled();
  mName = layoutName;
  return Zcad::eOk;
}

ZcDbObjectId ZcDbLayout::lastActiveViewportId() const {
  assertReadEnabled();
  return mLastViewport;
}

// The id is stored as given. A null id is allowed and makes dwgOutFields file version 2, without
// the trailing viewport pointer.
void ZcDbLayout::setLastActiveViewportId(ZcDbObjectId id) {
  assertWriteEnabled();
  mLastViewport = id;
}

int ZcDbLayout::getTabOrder() const {
  assertReadEnabled();
  return mTabOrder;
}
// Neither range nor uniqueness is checked. Layouts that share a tab number are listed by the
// layout manager in dictionary order.
void ZcDbLayout::setTabOrder(int newOrder) {
  assertWriteEnabled();
  mTabOrder = newOrder;
}
bool ZcDbLayout::getTabSelected() const {
  assertReadEnabled();
  return mTabSelected;
}
void ZcDbLayout::setTabSelected(bool tabSelected) {
  assertWriteEnabled();
  mTabSelected = tabSelected;
}
ZcDbObjectId ZcDbLayout::getBlockTableRecordId() const {
  assertReadEnabled();
  return mBlockId;
}
// Sets only this side of the link. The block record holds its own layout id, which createLayout
// sets separately, so a caller that relinks a layout must take care of both.
Zcad::ErrorStatus ZcDbLayout::setBlockTableRecordId(ZcDbObjectId blockTableRecordId) {
  assertWriteEnabled();
  mBlockId = blockTableRecordId;
  return Zcad::eOk;
}
// Decided by the name of the linked block and not by the layout's own name. Folding makes the test
// independent of case, so a block called "*Model_Space" compares equal to "*MODEL_SPACE".
bool ZcDbLayout::modelType() const {
  assertReadEnabled();
  return ZcDbSymbolTableRecord::foldName(kxp::SymbolRecordName(mBlockId)) == L"*MODEL_SPACE";
}

void ZcDbLayout::getLimits(ZcGePoint2d& limMin, ZcGePoint2d& limMax) const {
  assertReadEnabled();
  limMin = mLimMin;
  limMax = mLimMax;
}
// Corners are stored without ordering or checking them. They must be finite, since dwgInFields
// rejects a whole record that holds a NaN or infinite limit.
void ZcDbLayout::setLimits(const ZcGePoint2d& limMin, const ZcGePoint2d& limMax) {
  assertWriteEnabled();
  mLimMin = limMin;
  mLimMax = limMax;
}
void ZcDbLayout::getExtents(ZcGePoint3d& extMin, ZcGePoint3d& extMax) const {
  assertReadEnabled();
  extMin = mExtMin;
  extMax = mExtMax;
}
// Minimum and maximum are not sorted, so an inverted box such as 1e20 to -1e20 can be stored;
// dxfInFields uses that pair as its fallback for unusable extents.
void ZcDbLayout::setExtents(const ZcGePoint3d& extMin, const ZcGePoint3d& extMax) {
  assertWriteEnabled();
  mExtMin = extMin;
  mExtMax = extMax;
}
ZcGePoint3d ZcDbLayout::insertionBase() const {
  assertReadEnabled();
  return mInsBase;
}
void ZcDbLayout::setInsertionBase(const ZcGePoint3d& base) {
  assertWriteEnabled();
  mInsBase = base;
}
double ZcDbLayout::elevation() const {
  assertReadEnabled();
  return mElevation;
}
void ZcDbLayout::setElevation(double elevation) {
  assertWriteEnabled();
  mElevation = elevation;
}
void ZcDbLayout::getUcs(ZcGePoint3d& origin, ZcGeVector3d& xAxis, ZcGeVector3d& yAxis) const {
  assertReadEnabled();
  origin = mUcsOrigin;
  xAxis = mUcsX;
  yAxis = mUcsY;
}
// The axes are kept exactly as passed, neither normalized nor made perpendicular, so the caller
// must supply the directions it wants to get back.
void ZcDbLayout::setUcs(const ZcGePoint3d& origin, const ZcGeVector3d& xAxis, const ZcGeVector3d& yAxis) {
  assertWriteEnabled();
  mUcsOrigin = origin;
  mUcsX = xAxis;
  mUcsY = yAxis;
}
void ZcDbLayout::getPlotPaperSize(double& width, double& height) const {
  assertReadEnabled();
  width = mPaperWidth;
  height = mPaperHeight;
}
// No sign or range check is made here, but both values have to be finite for the DWG record to be
// readable again.
void ZcDbLayout::setPlotPaperSize(double width, double height) {
  assertWriteEnabled();
  mPaperWidth = width;
  mPaperHeight = height;
}
void ZcDbLayout::getPlotPaperMargins(double& left, double& bottom, double& right, double& top) const {
  assertReadEnabled();
  left = mMargins[0];
  bottom = mMargins[1];
  right = mMargins[2];
  top = mMargins[3];
}
// The index order left, bottom, right, top is part of both file formats: DWG writes the array in
// sequence and DXF maps index 0..3 to groups 40..43. Reordering the array would swap margins in
// existing files.
void ZcDbLayout::setPlotPaperMargins(double left, double bottom, double right, double top) {
  assertWriteEnabled();
  mMargins[0] = left;
  mMargins[1] = bottom;
  mMargins[2] = right;
  mMargins[3] = top;
}
void ZcDbLayout::getPlotOrigin(double& x, double& y) const {
  assertReadEnabled();
  x = mPlotOrigin[0];
  y = mPlotOrigin[1];
}
void ZcDbLayout::setPlotOrigin(double x, double y) {
  assertWriteEnabled();
  mPlotOrigin[0] = x;
  mPlotOrigin[1] = y;
}
int ZcDbLayout::plotRotation() const {
  assertReadEnabled();
  return mRotation;
}
// Wraps any integer into 0..3, the only range dwgInFields accepts. The remainder keeps the sign of
// the dividend in C++, hence the added 4: -1 gives -1, then 3, then 3, while 5 gives 1, then 5,
// then 1.
void ZcDbLayout::setPlotRotation(int rotation) {
  assertWriteEnabled();
  mRotation = ((rotation % 4) + 4) % 4;
}
// Like the other two plot name getters, this returns the member's own buffer, which the matching
// setter or a later read can invalidate.
const wchar_t* ZcDbLayout::plotCfgName() const {
  assertReadEnabled();
  return mPlotCfg.GetString();
}
// A null pointer is turned into an empty string first, so callers can clear the name with null.
// The media and style sheet setters follow the same rule.
void ZcDbLayout::setPlotCfgName(const wchar_t* name) {
  assertWriteEnabled();
  mPlotCfg = name ? name : L"";
}
const wchar_t* ZcDbLayout::canonicalMediaName() const {
  assertReadEnabled();
  return mMedia.GetString();
}
void ZcDbLayout::setCanonicalMediaName(const wchar_t* name) {
  assertWriteEnabled();
  mMedia = name ? name : L"";
}
const wchar_t* ZcDbLayout::currentStyleSheet() const {
  assertReadEnabled();
  return mStyleSheet.GetString();
}
void ZcDbLayout::setCurrentStyleSheet(const wchar_t* name) {
  assertWriteEnabled();
  mStyleSheet = name ? name : L"";
}

// Writes the fields in the exact order dwgInFields reads them. The format has no field tags, so a
// new field must go at the end under a higher version number, and both methods must change
// together.
Zcad::ErrorStatus ZcDbLayout::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // Worked out once, because the same id selects the version number and decides whether the
  // trailing pointer is written. Two separate evaluations could disagree and shift everything read
  // after this record.
  const ZcDbObjectId viewport = kxp::FiledLink(filer, mLastViewport);
  // A null viewport gives 2 and ends the record after the UCS type; any other gives 3 and
  // announces one more pointer.
  filer->writeUInt32(viewport.isNull() ? 2 : kLayoutVersion);
  filer->writeString(mName);
  filer->writeInt32(mTabOrder);
  filer->writeBool(mTabSelected);
  filer->writeSoftPointerId(mBlockId);
  filer->writePoint2d(mLimMin);
  filer->writePoint2d(mLimMax);
  filer->writePoint3d(mExtMin);
  filer->writePoint3d(mExtMax);
  filer->writePoint3d(mInsBase);
  filer->writeDouble(mElevation);
  filer->writePoint3d(mUcsOrigin);
  filer->writeVector3d(mUcsX);
  filer->writeVector3d(mUcsY);
  filer->writeDouble(mPaperWidth);
  filer->writeDouble(mPaperHeight);
  for (double m : mMargins) filer->writeDouble(m);
  filer->writeDouble(mPlotOrigin[0]);
  filer->writeDouble(mPlotOrigin[1]);
  // The narrowing loses nothing for a rotation of 0..3, which is what the setter and both readers
  // store.
  filer->writeInt16(static_cast<std::int16_t>(mRotation));
  filer->writeString(mPlotCfg);
  filer->writeString(mMedia);
  filer->writeString(mStyleSheet);
  // From here on come the fields that a version 1 record does not have.
  const PlotExtras& p = mPlot;
  filer->writeString(p.pageSetup);
  filer->writeString(p.viewName);
  for (double v : p.window) filer->writeDouble(v);
  for (double v : p.scale) filer->writeDouble(v);
  // The list fixes the order in the file: flags, units, type, standard scale. The reader uses the
  // same list with addresses, so a change here needs the same change there.
  for (std::int16_t v : {p.flags, p.units, p.type, p.standardScale}) filer->writeInt16(v);
  filer->writeDouble(p.scaleFactor);
  for (std::int16_t v : {p.shadeMode, p.resolution, p.dpi}) filer->writeInt16(v);
  for (double v : p.imageOrigin) filer->writeDouble(v);
  filer->writeInt16(p.layoutFlags);
  filer->writeInt16(p.ucsType);
  if (!viewport.isNull()) filer->writeSoftPointerId(viewport);
  // Individual write results are not looked at; the filer's status is returned once at the end to
  // report a failure.
  return filer->filerStatus();
}

// Reads the record that dwgOutFields writes, including shorter ones of earlier versions. Fields
// that an older version lacks keep the defaults of the scratch object, not the values this layout
// had before.
Zcad::ErrorStatus ZcDbLayout::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  // The version steers all later reads, so a failed read must stop here before the number is used.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // A higher number, such as 4 against the present 3, may stand for fields this code does not
  // know. It gives up before reading them and leaves the members as they were.
  if (version > kLayoutVersion) return Zcad::eMakeMeProxy;
  ZcDbLayout t;  // scratch: all or nothing
  // Tab order and rotation pass through fixed-width locals, because the filer reads exactly 32 and
  // 16 bits while the members are handled as int.
  std::int32_t tab = 0;
  std::int16_t rotation = 0;
  ZcDbSoftPointerId block;
  filer->readString(t.mName);
  filer->readInt32(&tab);
  filer->readBool(&t.mTabSelected);
  filer->readSoftPointerId(&block);
  filer->readPoint2d(&t.mLimMin);
  filer->readPoint2d(&t.mLimMax);
  filer->readPoint3d(&t.mExtMin);
  filer->readPoint3d(&t.mExtMax);
  filer->readPoint3d(&t.mInsBase);
  filer->readDouble(&t.mElevation);
  filer->readPoint3d(&t.mUcsOrigin);
  filer->readVector3d(&t.mUcsX);
  filer->readVector3d(&t.mUcsY);
  filer->readDouble(&t.mPaperWidth);
  filer->readDouble(&t.mPaperHeight);
  for (double& m : t.mMargins) filer->readDouble(&m);
  filer->readDouble(&t.mPlotOrigin[0]);
  filer->readDouble(&t.mPlotOrigin[1]);
  filer->readInt16(&rotation);
  filer->readString(t.mPlotCfg);
  filer->readString(t.mMedia);
  filer->readString(t.mStyleSheet);
  // Version 1 stops after the style sheet. Reading on regardless would consume data that does not
  // belong to this record.
  if (version >= 2) {
    PlotExtras& p = t.mPlot;
    filer->readString(p.pageSetup);
    filer->readString(p.viewName);
    for (double& v : p.window) filer->readDouble(&v);
    for (double& v : p.scale) filer->readDouble(&v);
    for (std::int16_t* v : {&p.flags, &p.units, &p.type, &p.standardScale}) filer->readInt16(v);
    filer->readDouble(&p.scaleFactor);
    for (std::int16_t* v : {&p.shadeMode, &p.resolution, &p.dpi}) filer->readInt16(v);
    for (double& v : p.imageOrigin) filer->readDouble(&v);
    filer->readInt16(&p.layoutFlags);
    filer->readInt16(&p.ucsType);
  }
  // Stays null for versions 1 and 2, so loading such a record clears any viewport id this object
  // held.
  ZcDbSoftPointerId viewport;
  if (version >= 3) filer->readSoftPointerId(&viewport);
  // One check covers all the reads above, and it must come before the values are judged or copied.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Unlike setPlotRotation, which wraps, this refuses a rotation outside 0..3, so a stored 4 fails
  // the whole record. The margins and the floating-point plot settings join the same verdict in
  // the loops below.
  bool ok = finite(t.mLimMin) && finite(t.mLimMax) && finite(t.mExtMin) && finite(t.mExtMax) &&
            finite(t.mInsBase) && std::isfinite(t.mElevation) && finite(t.mUcsOrigin) && finite(t.mUcsX) &&
            finite(t.mUcsY) && std::isfinite(t.mPaperWidth) && std::isfinite(t.mPaperHeight) &&
            std::isfinite(t.mPlotOrigin[0]) && std::isfinite(t.mPlotOrigin[1]) && rotation >= 0 && rotation <= 3;
  for (double m : t.mMargins) ok = ok && std::isfinite(m);
  for (double v : {t.mPlot.window[0], t.mPlot.window[1], t.mPlot.window[2], t.mPlot.window[3], t.mPlot.scale[0],
                   t.mPlot.scale[1], t.mPlot.scaleFactor, t.mPlot.imageOrigin[0], t.mPlot.imageOrigin[1]})
    ok = ok && std::isfinite(v);
  // The bytes were read without error, so the filer still reports success. Setting its status
  // makes the bad content visible to whoever checks the filer afterwards.
  if (!ok) {
    filer->setFilerStatus(Zcad::eFilerError);
    return filer->filerStatus();
  }
  // Nothing below can return an error, so the members are replaced as one set.
  mName = t.mName;
  mTabOrder = tab;
  mTabSelected = t.mTabSelected;
  mBlockId = block;
  mLastViewport = viewport;
  mLimMin = t.mLimMin;
  mLimMax = t.mLimMax;
  mExtMin = t.mExtMin;
  mExtMax = t.mExtMax;
  mInsBase = t.mInsBase;
  mElevation = t.mElevation;
  mUcsOrigin = t.mUcsOrigin;
  mUcsX = t.mUcsX;
  mUcsY = t.mUcsY;
  mPaperWidth = t.mPaperWidth;
  mPaperHeight = t.mPaperHeight;
  for (int i = 0; i < 4; ++i) mMargins[i] = t.mMargins[i];
  mPlotOrigin[0] = t.mPlotOrigin[0];
  mPlotOrigin[1] = t.mPlotOrigin[1];
  mRotation = rotation;
  mPlotCfg = t.mPlotCfg;
  mMedia = t.mMedia;
  mStyleSheet = t.mStyleSheet;
  mPlot = t.mPlot;
  return Zcad::eOk;
}

// DXF: "AcDbPlotSettings" (1 page setup, 2 configuration, 4 paper, 6 view,
// 40..43 margins, 44/45 paper size, 46/47 origin, 48/49/140/141 window,
// 142/143 scale, 70 flags, 72 units, 73 rotation, 74 plot type, 7 style
// sheet, 75 standard scale, 147 scale factor, 76 shade mode, 77 resolution,
// 78 dpi, 148/149 image origin), then "AcDbLayout" (1 name, 70 flags, 71 tab
// order, 10/11 limits, 12 insertion base, 14/15 extents, 146 elevation,
// 13/16/17 UCS, 76 UCS type, 330 block, 331 viewport).
Zcad::ErrorStatus ZcDbLayout::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbObject::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  // The marker is needed because groups 1, 70 and 76 occur in both sections with different
  // meanings: group 1 is the page setup here and the layout name after the next marker.
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbPlotSettings");
  const PlotExtras& p = mPlot;
  filer->writeString(static_cast<ZcDb::DxfCode>(1), p.pageSetup);
  filer->writeString(static_cast<ZcDb::DxfCode>(2), mPlotCfg);
  filer->writeString(static_cast<ZcDb::DxfCode>(4), mMedia);
  filer->writeString(static_cast<ZcDb::DxfCode>(6), p.viewName);
  // Margin index and group code differ by exactly 40, and the reader computes the index from that:
  // group 42 goes back to mMargins[2], the right margin.
  filer->writeDouble(static_cast<ZcDb::DxfCode>(40), mMargins[0]);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(41), mMargins[1]);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(42), mMargins[2]);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(43), mMargins[3]);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(44), mPaperWidth);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(45), mPaperHeight);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(46), mPlotOrigin[0]);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(47), mPlotOrigin[1]);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(48), p.window[0]);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(49), p.window[1]);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(140), p.window[2]);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(141), p.window[3]);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(142), p.scale[0]);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(143), p.scale[1]);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70), p.flags);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(72), p.units);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(73), static_cast<std::int16_t>(mRotation));
  filer->writeInt16(static_cast<ZcDb::DxfCode>(74), p.type);
  filer->writeString(static_cast<ZcDb::DxfCode>(7), mStyleSheet);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(75), p.standardScale);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(147), p.scaleFactor);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(76), p.shadeMode);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(77), p.resolution);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(78), p.dpi);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(148), p.imageOrigin[0]);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(149), p.imageOrigin[1]);
  // Must precede the layout's own groups. Without it dxfInFields would take the name for a page
  // setup and then fail for want of a layout name.
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbLayout");
  filer->writeString(static_cast<ZcDb::DxfCode>(1), mName);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70), p.layoutFlags);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(71), static_cast<std::int16_t>(mTabOrder));
  filer->writePoint2d(static_cast<ZcDb::DxfCode>(10), mLimMin);
  filer->writePoint2d(static_cast<ZcDb::DxfCode>(11), mLimMax);
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(12), mInsBase);
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(14), mExtMin);
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(15), mExtMax);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(146), mElevation);
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(13), mUcsOrigin);
  filer->writeVector3d(static_cast<ZcDb::DxfCode>(16), mUcsX);
  filer->writeVector3d(static_cast<ZcDb::DxfCode>(17), mUcsY);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(76), p.ucsType);
  filer->writeObjectId(ZcDb::kDxfSoftPointerId, mBlockId);
  // Group 331 is optional. When it is left out, the reader ends up with a null viewport id.
  if (kxp::LiveLink(mLastViewport)) filer->writeObjectId(static_cast<ZcDb::DxfCode>(331), mLastViewport);
  return filer->filerStatus();
}

// Accepts groups in any order within a section and skips codes it does not know. Missing groups
// mostly fall back to the scratch object's defaults, and most bad numbers are replaced instead of
// failing the read; a bad layout name or a filer error does fail it.
Zcad::ErrorStatus ZcDbLayout::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbObject::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  resbuf rb;
  ZcDbLayout t;
  // False until the layout marker arrives, so groups that come before any marker are read as plot
  // settings.
  bool inLayout = false;
  bool haveName = false;
  // These start values stand when groups 71 and 73 are absent: tab order 0 and rotation 1.
  int tab = 0, rotation = 1;
  ZcDbObjectId block, viewport;
  // Stops in front of extended data, leaving it unread, and also ends as soon as an item cannot be
  // read. The status checks after the loop tell a normal end from a failure.
  while (!filer->atEndOfObject() && !filer->atExtendedData() && filer->readItem(&rb) == Zcad::eOk) {
    const int c = rb.restype;
    if (c == ZcDb::kDxfSubclass) {
      // Any other marker switches back to the plot settings groups.
      inLayout = kxp::RbString(rb) == L"AcDbLayout";
      continue;
    }
    PlotExtras& p = t.mPlot;
    // Passes the present value as the fallback, so an unusable number leaves the scratch field at
    // its default or at an earlier good value.
    auto real = [&](double& v) { v = kxp::Finite(rb.resval.rreal, v); };
    if (!inLayout) {
      switch (c) {
        case 1: p.pageSetup = kxp::RbString(rb); break;
        case 6: p.viewName = kxp::RbString(rb); break;
        case 48: real(p.window[0]); break;
        case 49: real(p.window[1]); break;
        case 140: real(p.window[2]); break;
        case 141: real(p.window[3]); break;
        case 142: real(p.scale[0]); break;
        case 143: real(p.scale[1]); break;
        case 70: p.flags = rb.resval.rint; break;
        case 72: p.units = rb.resval.rint; break;
        case 74: p.type = rb.resval.rint; break;
        case 75: p.standardScale = rb.resval.rint; break;
        case 147: real(p.scaleFactor); break;
        case 76: p.shadeMode = rb.resval.rint; break;
        case 77: p.resolution = rb.resval.rint; break;
        case 78: p.dpi = rb.resval.rint; break;
        case 148: real(p.imageOrigin[0]); break;
        case 149: real(p.imageOrigin[1]); break;
        case 2: t.mPlotCfg = kxp::RbString(rb); break;
        case 4: t.mMedia = kxp::RbString(rb); break;
        case 7: t.mStyleSheet = kxp::RbString(rb); break;
        // The subtraction turns the code into an index, 40 to 0 and 43 to 3; the case labels keep
        // it within the four margins.
        case 40: case 41: case 42: case 43: t.mMargins[c - 40] = kxp::Finite(rb.resval.rreal); break;
        case 44: t.mPaperWidth = kxp::Finite(rb.resval.rreal, 297.0); break;
        case 45: t.mPaperHeight = kxp::Finite(rb.resval.rreal, 210.0); break;
        case 46: t.mPlotOrigin[0] = kxp::Finite(rb.resval.rreal); break;
        case 47: t.mPlotOrigin[1] = kxp::Finite(rb.resval.rreal); break;
        case 73: rotation = rb.resval.rint; break;
        default: break;
      }
      continue;
    }
    switch (c) {
      case 1: t.mName = kxp::RbString(rb); haveName = true; break;
      case 70: p.layoutFlags = rb.resval.rint; break;
      case 76: p.ucsType = rb.resval.rint; break;
      case 71: tab = rb.resval.rint; break;
      case 10: t.mLimMin = kxp::RbPoint2d(rb); break;
      case 11: t.mLimMax = kxp::RbPoint2d(rb); break;
      case 12: t.mInsBase = kxp::RbPoint(rb); break;
      case 14: t.mExtMin = kxp::RbPoint(rb); break;
      case 15: t.mExtMax = kxp::RbPoint(rb); break;
      case 146: t.mElevation = kxp::Finite(rb.resval.rreal); break;
      case 13: t.mUcsOrigin = kxp::RbPoint(rb); break;
      case 16: t.mUcsX = kxp::RbVector(rb); break;
      case 17: t.mUcsY = kxp::RbVector(rb); break;
      case 330: block = kxp::RbId(rb); break;
      case 331: viewport = kxp::RbId(rb); break;
      default: break;
    }
  }
  // Running out of input is an accepted end of the object, so that status is cleared before the
  // error check below.
  if (filer->filerStatus() == Zcad::eEndOfFile) filer->resetFilerStatus();
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // The name is the one required group. It is validated here because the assignment below writes
  // mName directly and skips the check in setLayoutName.
  if (!haveName || kxp::SymbolNameValid(t.mName, false) != Zcad::eOk)
    return filer->setError(Zcad::eInvalidSymbolTableName, L"\nError: missing or invalid layout name");
  mName = t.mName;
  mTabOrder = tab;
  mBlockId = block;
  mLastViewport = viewport;
  // Points and vectors are checked only now, each with its own replacement, so one bad corner does
  // not discard the other. Bad limits become 0,0 and 420,297.
  mLimMin = finite(t.mLimMin) ? t.mLimMin : ZcGePoint2d(0, 0);
  mLimMax = finite(t.mLimMax) ? t.mLimMax : ZcGePoint2d(420, 297);
  // The fallback box is inverted, with its minimum above its maximum. It therefore holds no point,
  // and growing it by min and max with a first point gives exactly that point.
  mExtMin = finite(t.mExtMin) ? t.mExtMin : ZcGePoint3d(1e20, 1e20, 1e20);
  mExtMax = finite(t.mExtMax) ? t.mExtMax : ZcGePoint3d(-1e20, -1e20, -1e20);
  mInsBase = finite(t.mInsBase) ? t.mInsBase : ZcGePoint3d();
  // Elevation, paper size, margins and plot origin were already passed through Finite when their
  // groups were read, so they are copied without another test.
  mElevation = t.mElevation;
  mUcsOrigin = finite(t.mUcsOrigin) ? t.mUcsOrigin : ZcGePoint3d();
  mUcsX = finite(t.mUcsX) ? t.mUcsX : ZcGeVector3d(1, 0, 0);
  mUcsY = finite(t.mUcsY) ? t.mUcsY : ZcGeVector3d(0, 1, 0);
  mPaperWidth = t.mPaperWidth;
  mPaperHeight = t.mPaperHeight;
  for (int i = 0; i < 4; ++i) mMargins[i] = t.mMargins[i];
  mPlotOrigin[0] = t.mPlotOrigin[0];
  mPlotOrigin[1] = t.mPlotOrigin[1];
  // An out-of-range value becomes 0 instead of failing the read as in DWG: 5 or -1 loads as 0,
  // while 2 stays 2.
  mRotation = (rotation >= 0 && rotation <= 3) ? rotation : 0;
  mPlotCfg = t.mPlotCfg;
  mMedia = t.mMedia;
  mStyleSheet = t.mStyleSheet;
  mPlot = t.mPlot;
  return Zcad::eOk;
}
