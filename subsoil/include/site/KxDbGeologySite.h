// KxDbGeologySite: one engineering-geological survey site of a drawing: the
// lists of its elements, aquifers (owned), boreholes, section lines and
// section source data, the survey's report information, default names for
// new objects, and the borehole analysis whose result (descriptive
// adjectives, their points and contents lists) the geological sections are
// built from. An element is known to the result by its 1-based position in
// the elements list, a borehole by its position in the boreholes list;
// changing either list leaves a stored result as it is until the next
// successful analysis replaces it.
//
// Filed after the style-object fields as UInt32 version 2: number, ten
// texts and two dates of the report, the five lists (counted), the two
// flags, the result (adjectives written in field order 1, 3, 2, 5, 4) and
// the source data list; version 1 has no source data list; a later version
// is refused (eMakeMeProxy). A record is read field by field into the site:
// a damaged one keeps what was read before the damage.
#pragma once

#include <numerics/KxGeGeology.h>
#include <appearance/KxDbStyleObject.h>
#include <db/Date.h>
#include <db/ObjectId.h>
#include <ge/Point3d.h>

class KxDbGeologySite : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologySite);
  static constexpr std::uint32_t kCurrentVersionNumber = 2;

  KxDbGeologySite();
  KxDbGeologySite(const KxDbGeologySite& other);
  KxDbGeologySite& operator=(const KxDbGeologySite& other);
  ~KxDbGeologySite() override;

  // --- lists: At(index) is null outside 0..count-1; Append keeps ids unique;
  // RemoveAt ignores an index outside the list ---
  int elementCount() const;
  ZcDbObjectId elementAt(int index) const;
  // The last listed element of exactly that name; null when none.
  ZcDbObjectId elementAt(const CString& name) const;
  void elementAppend(const ZcDbObjectId& id);
  void elementRemoveAt(int index);
  void elementRemove(const ZcDbObjectId& id);
  void elementRemoveAll();
  void elementObjectIdArray(ZcDbObjectIdArray& ids) const;
  // One more than the largest whole-number name ("1" when none).
  CString elementNextName(const CString& unused) const;
  int elementIsNameExist(const CString& name) const;

  int aquiferCount() const;
  ZcDbObjectId aquiferAt(int index) const;
  void aquiferAppend(const ZcDbObjectId& id);
  void aquiferRemoveAt(int index);
  void aquiferRemove(const ZcDbObjectId& id);
  void aquiferRemoveAll();
  void aquiferObjectIdArray(ZcDbObjectIdArray& ids) const;
  CString aquiferNextName(const CString& base) const;
  int aquiferIsNameExist(const CString& name) const;

  int boreholeCount() const;
  ZcDbObjectId boreholeAt(int index) const;
  ZcDbObjectId boreholeAt(const CString& name) const;
  void boreholeAppend(const ZcDbObjectId& id);
  void boreholeRemoveAt(int index);
  void boreholeRemove(const ZcDbObjectId& id);
  void boreholeRemoveAll();
  void boreholeObjectIdArray(ZcDbObjectIdArray& ids) const;
  // "*" in base stands for the number; the number used goes back into
  // counter when base has a "*".
  CString boreholeNextName(const CString& base, int* counter) const;
  int boreholeIsNameExist(const CString& name) const;

  int sampleLineCount() const;
  ZcDbObjectId sampleLineAt(int index) const;
  void sampleLineAppend(const ZcDbObjectId& id);
  void sampleLineRemoveAt(int index);
  void sampleLineRemove(const ZcDbObjectId& id);
  void sampleLineRemoveAll();
  void sampleLineObjectIdArray(ZcDbObjectIdArray& ids) const;
  CString sampleLineNextName(const CString& base) const;
  int sampleLineIsNameExist(const CString& name) const;

  int extendedDataCount() const;
  ZcDbObjectId extendedDataAt(int index) const;
  void extendedDataAppend(const ZcDbObjectId& id);
  void extendedDataRemoveAt(int index);
  void extendedDataRemove(const ZcDbObjectId& id);
  void extendedDataRemoveAll();
  void extendedDataObjectIdArray(ZcDbObjectIdArray& ids) const;

  // --- report information ---
  CString infoOrganizationName() const;
  void setInfoOrganizationName(const CString& text);
  CString infoObjectFullName() const;
  void setInfoObjectFullName(const CString& text);
  CString infoObjectDrawingName() const;
  void setInfoObjectDrawingName(const CString& text);
  CString infoDocumentSign() const;
  void setInfoDocumentSign(const CString& text);
  CString infoReportNumber() const;
  void setInfoReportNumber(const CString& text);
  CString infoAuthors() const;
  void setInfoAuthors(const CString& text);
  CString infoListNomenclature() const;
  void setInfoListNomenclature(const CString& text);
  CString infoReportHold() const;
  void setInfoReportHold(const CString& text);
  CString infoGeoMorphology() const;
  void setInfoGeoMorphology(const CString& text);
  CString infoObjective() const;
  void setInfoObjective(const CString& text);
  ZcDbDate infoStartWorkDate() const;
  void setInfoStartWorkDate(const ZcDbDate& date);
  ZcDbDate infoEndWorkDate() const;
  void setInfoEndWorkDate(const ZcDbDate& date);
  // "dd.mm.yyyy".
  CString infoStartWorkDateString() const;
  CString infoEndWorkDateString() const;

  unsigned long number() const;
  void setNumber(unsigned long number);
  int is3dModelValid() const;
  void setIs3dModelValid(int valid);
  // 1 once an analysis has succeeded (a stored result exists).
  int isAnalysis() const;
  void setIsAnalysis(int analysed);

  // --- analysis ---
  // Gathers the intervals of every listed borehole and computes the result;
  // answers the analysed flag. A borehole that cannot be opened answers 0 and
  // changes nothing; a refusal of the mathematics keeps the earlier result
  // and the flag.
  int analysis();
  // Appends the stored result behind what the arrays hold; 1.
  int getDescriptiveAdjectives(ZcArray<DescriptiveAdjectives>& adjectives, ZcArray<ZcGePoint3d>& points,
                               ZcArray<ContentsList>& contents) const;
  // Section source data listing the borehole get the recalculation flag; 0
  // when the borehole cannot be opened.
  int updateSampleLineByBorehole(const ZcDbObjectId& boreholeId, int flag);
  int Test();

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  // Erases (or unerases) everything it lists: elements, boreholes, aquifers,
  // section lines, source data, as their parent-for-erase.
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  enum { kInfoOrganization, kInfoObjectFull, kInfoObjectDrawing, kInfoDocumentSign, kInfoReportNumber,
         kInfoAuthors, kInfoListNomenclature, kInfoReportHold, kInfoGeoMorphology, kInfoObjective, kInfoCount };
  CString info(int which) const;
  void setInfo(int which, const CString& text);
  // The report text `which`: the first six lie before the dates, the other
  // four after them.
  CString& infoText(int which);
  const CString& infoText(int which) const;

  unsigned long m_number = 1;
  CString m_infoHead[kInfoAuthors + 1];
  ZcDbDate m_startWork;
  ZcDbDate m_endWork;
  CString m_infoTail[kInfoCount - kInfoListNomenclature];
  ZcDbObjectIdArray m_elements;
  ZcDbObjectIdArray m_aquifers;
  ZcDbObjectIdArray m_boreholes;
  ZcDbObjectIdArray m_sampleLines;
  int m_3dModelValid = 0;
  int m_analysed = 0;
  ZcArray<DescriptiveAdjectives> m_adjectives;
  ZcArray<ZcGePoint3d> m_adjectivePoints;
  ZcArray<ContentsList> m_contents;
  ZcDbObjectIdArray m_extendedData;
};
