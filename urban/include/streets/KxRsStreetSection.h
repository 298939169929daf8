// KxRsStreetSection: the typical cross-sections of a 3D street, held by the
// street by value. Each cross-section names the bands on both sides of the
// axis (the distance of each band's edge line from the axis, its cross
// slope, its colour and free texts); each vertex of the street names one
// cross-section by its index.
//
// Filing in the drawing (inline in the street): Int32 count, then per
// cross-section name, description, UInt32 left band count and bands, UInt32
// right band count and bands; a band is Double slope, Double width, UInt32
// code, String label, String note, String colour text. No version of its
// own. Reading empties the set first and keeps the cross-sections read
// before a failure; the owner reports the filer's status.
//
// Template file (an archive): the header string "Ardenta Street sections
// File.", the double 1.0, then the cross-sections to the end of the file
// (name, description, int left count and bands, int right count and bands; a
// band is colour text, double slope, double width, int code, label, note).
// Loading empties the set and keeps the cross-sections completed before a
// failure; saving writes a temporary file next to the target and renames it
// into place, so a failed save leaves the old file.
#pragma once

#include <db/CmColor.h>
#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

class CArchive;
class ZcDbDwgFiler;
class ZcDbObject;

class KxRsStreetSection : public KxRsObject {
public:
  struct KxBand {
    int code = 0;
    double width = 0.0;
    double slope = 0.0;
    CString label;
    CString note;
    ZcCmColor color;
  };

  struct COneSection {
    CArray<KxBand> leftBands;
    CArray<KxBand> rightBands;
    CString name;
    CString description;
  };

  explicit KxRsStreetSection(ZcDbObject* owner = nullptr);
  // A copy has the source's owner and cross-sections and an empty path.
  KxRsStreetSection(const KxRsStreetSection& other);
  KxRsStreetSection* operator=(const KxRsStreetSection* other);
  void operator=(const KxRsStreetSection& other);
  ~KxRsStreetSection() override;

  // The owner's access discipline, as in the base.
  void assertReadEnabled() const override;
  void assertWriteEnabled(int autoUndo = 1, int recordModified = 1) override;
  void setOwnerDbObject(ZcDbObject* owner) override;

  int numSections() const;
  // Index errors raise the framework's invalid-argument exception.
  COneSection getSectionAt(int i) const;
  void setSectionAt(COneSection section, int i);
  // The index of a cross-section of the same name (letter case ignored),
  // unchanged; else appends and returns the new index.
  int appendSection(COneSection section);
  int getSectionByName(CString name) const;
  void removeSectionAt(int i);
  // The colour of a band: the section index clamped to the last section, the
  // band index into the side's bands (side > 0 left). A negative section
  // index, an empty set or a side without bands raise the exception.
  ZcCmColor getBandColor(int sectionIndex, int bandIndex, int side) const;

  // The template file used by Load and Save.
  CString filePath() const { return m_filePath; }
  void setFilePath(const CString& path) { m_filePath = path; }

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  // Writes or reads the template file's content; reading throws a
  // CArchiveException when the content ends inside a cross-section.
  virtual void Serialize(CArchive& archive);
  // 1 when the whole file was read; 0 for an empty path or a file that
  // cannot be opened (the set unchanged) or read (the set keeps the
  // cross-sections completed before the failure).
  int Load();
  // 1 when the file was written; 0 otherwise (an existing file stays).
  int Save();

private:
  CArray<COneSection> m_sections;
  CString m_filePath;
};
