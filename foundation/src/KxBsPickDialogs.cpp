// The base module's pick dialogs, in the form that runs through the modal-dialog driver.
#include <foundation/CKxUiDriverDialog.h>
#include <foundation/KxBsDlgGetLineType.h>
#include <foundation/KxBsDlgGetLineWeight.h>
#include <foundation/KxBsDlgLayersTable.h>
#include <foundation/KxBsDlgSelectHatch.h>
#include <foundation/KxBsServices.h>

#include "FoundationInternal.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentIterator.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/LinetypeFile.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>
#include <db/StandardContents.h>
#include <db/SymbolNames.h>
#include <win/Path.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

bool ValidIndex(int i, std::size_t n) { return i >= 0 && static_cast<std::size_t>(i) < n; }

// Names of the records of a symbol table with their ids, in table order.
template <class Table, class Record>
std::vector<std::pair<CString, ZcDbObjectId>> TableNames(Table* table) {
  std::vector<std::pair<CString, ZcDbObjectId>> out;
  const ZcDbObjectIdArray ids = table->recordIds();
  for (int i = 0; i < ids.length(); ++i) {
    Record* rec = nullptr;
    if (zcdbOpenObject(rec, ids[i], ZcDb::kForRead) != Zcad::eOk) continue;
    CString name;
    rec->getName(name);
    rec->close();
    out.emplace_back(name, ids[i]);
  }
  return out;
}

}  // namespace

// --- CKxUiDriverDialog ---

CKxUiDriverDialog::CKxUiDriverDialog(UINT nIDTemplate, CWnd* pParent, const wchar_t* stateName)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParent), m_strStateName(stateName) {}

CKxUiDriverDialog::~CKxUiDriverDialog() = default;

INT_PTR CKxUiDriverDialog::DoModal() {
  kxbsBeginModalState();
  INT_PTR result = kIdCancel;
  bool closed = false;
  for (int round = 0; round < kxp::kMaxModalDialogRounds && !closed; ++round) {
    kxp::ModalDialogRequest request;
    request.resourceId = m_nIDTemplate;
    request.stateName = std::wstring(m_strStateName.View());
    request.round = round;
    Describe(request);
    const kxp::ModalDialogAnswer answer = kxp::AskModalDialogDriver(request);
    switch (answer.kind) {
      case kxp::ModalDialogAnswer::Kind::kClose:
        if (answer.result == kIdOk) {
          bool valid = true;
          for (int i : answer.chosen) valid = valid && ValidIndex(i, request.entries.size());
          if (valid && OnOK(answer.chosen)) {
            result = kIdOk;
            closed = true;
          }
        } else {
          OnCancel();
          result = answer.result;
          closed = true;
        }
        break;
      case kxp::ModalDialogAnswer::Kind::kPress:
        if (std::find(request.buttons.begin(), request.buttons.end(), answer.button) != request.buttons.end()) {
          const int r = OnButton(answer.button);
          if (r != 0) {
            result = r;
            closed = true;
          }
        }
        break;
      case kxp::ModalDialogAnswer::Kind::kSource:
        if (ValidIndex(answer.source, request.sources.size())) OnSource(answer.source);
        break;
    }
  }
  if (!closed) OnCancel();  // a driver that never closes the dialog cancels it
  kxbsEndModalState();
  return result;
}

// --- line type ---

KxBsDlgGetLineType::KxBsDlgGetLineType(CWnd* pParent)
    : CKxUiDriverDialog(109, pParent, L"KxFoundation-KxBsDlgGetLineType") {}

KxBsDlgGetLineType::~KxBsDlgGetLineType() = default;

void KxBsDlgGetLineType::Describe(kxp::ModalDialogRequest& request) {
  m_entries.clear();
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const CString byBlock = kxbsLoadString(IDS_KXBS_BYBLOCK);
  const CString byLayer = kxbsLoadString(IDS_KXBS_BYLAYER);
  const ZcDbObjectId byBlockId = db ? kxp::ByBlockLinetypeId(db) : ZcDbObjectId::kNull;
  const ZcDbObjectId byLayerId = db ? kxp::ByLayerLinetypeId(db) : ZcDbObjectId::kNull;
  if (m_bByBlockByLayer) {
    m_entries.push_back({byBlock, CString(), byBlockId});
    m_entries.push_back({byLayer, CString(), byLayerId});
  }
  std::set<std::wstring> inDrawing;
  ZcDbLinetypeTable* table = nullptr;
  if (db != nullptr && db->getLinetypeTable(table, ZcDb::kForRead) == Zcad::eOk) {
    for (auto& [name, id] : TableNames<ZcDbLinetypeTable, ZcDbLinetypeTableRecord>(table)) {
      CString folded = name;
      inDrawing.insert(std::wstring(folded.MakeUpper().View()));
      if (id == byBlockId || id == byLayerId) continue;
      m_entries.push_back({name, CString(), id});
    }
    table->close();
  }
  // The types of the host's line-type file that the drawing lacks.
  const CString file = kxbs::FindHostFile(kxbsGetLinetypesFileName());
  kxp::LinetypeFile types;
  if (!file.IsEmpty() && kxp::LinetypeFile::read(file, types) == Zcad::eOk) {
    for (const kxp::LinetypeDefinition& def : types.definitions()) {
      CString folded = def.name;
      if (!inDrawing.insert(std::wstring(folded.MakeUpper().View())).second) continue;
      m_entries.push_back({def.name, file, ZcDbObjectId::kNull});
    }
  }
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    request.entries.emplace_back(m_entries[i].name.View());
    if (!m_idLineType.isNull() && m_entries[i].id == m_idLineType) request.selected.push_back(static_cast<int>(i));
  }
}

bool KxBsDlgGetLineType::OnOK(const std::vector<int>& chosen) {
  if (chosen.size() != 1 || !ValidIndex(chosen[0], m_entries.size())) return false;
  const Entry& e = m_entries[static_cast<std::size_t>(chosen[0])];
  m_strLineType = e.name;
  m_strFile = e.file;
  return true;
}

// --- line weight ---

KxBsDlgGetLineWeight::KxBsDlgGetLineWeight(CWnd* pParent)
    : CKxUiDriverDialog(110, pParent, L"KxFoundation-KxBsDlgGetLineWeight") {}

const std::vector<int>& KxBsDlgGetLineWeight::StandardWeights() {
  static const std::vector<int> weights = {-3, 0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40, 50,
                                           53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  return weights;
}

void KxBsDlgGetLineWeight::Describe(kxp::ModalDialogRequest& request) {
  m_values.clear();
  if (m_bByLayerByBlock) {
    m_values.push_back(-1);
    m_values.push_back(-2);
  }
  for (int w : StandardWeights()) m_values.push_back(w);
  for (std::size_t i = 0; i < m_values.size(); ++i) {
    const int w = m_values[i];
    CString text;
    if (w == -1) {
      text = kxbsLoadString(IDS_KXBS_BYLAYER);
    } else if (w == -2) {
      text = kxbsLoadString(IDS_KXBS_BYBLOCK);
    } else if (w == -3) {
      text = kxbsLoadString(IDS_KXBS_LINEWEIGHT_DEFAULT);
    } else {
      text = kxbsFormatString(IDS_KXBS_LINEWEIGHT_MM, w / 100.0);
    }
    request.entries.emplace_back(text.View());
    if (w == m_nLineWeight) request.selected.push_back(static_cast<int>(i));
  }
}

bool KxBsDlgGetLineWeight::OnOK(const std::vector<int>& chosen) {
  if (chosen.size() != 1 || !ValidIndex(chosen[0], m_values.size())) return false;
  m_nLineWeight = m_values[static_cast<std::size_t>(chosen[0])];
  return true;
}

// --- layers ---

KxBsDlgLayersTable::KxBsDlgLayersTable(CWnd* pParent)
    : CKxUiDriverDialog(111, pParent, L"KxFoundation-KxBsDlgLayersTable") {}

CString KxBsDlgLayersTable::ByBlockCaption() { return kxbsLoadString(IDS_KXBS_BYBLOCK); }
CString KxBsDlgLayersTable::CreateCaption() { return kxbsLoadString(IDS_KXBS_CREATE_LAYER); }

ZcApDocument* KxBsDlgLayersTable::sourceDocument() const {
  if (m_pSource != nullptr) return m_pSource;
  return m_pDoc != nullptr ? m_pDoc : zcDocManager->curDocument();
}

void KxBsDlgLayersTable::Describe(kxp::ModalDialogRequest& request) {
  request.multipleChoice = m_bSingle == 0;
  m_listed.setLogicalLength(0);
  ZcApDocument* source = sourceDocument();
  ZcDbDatabase* db = source != nullptr ? source->database() : nullptr;
  ZcDbLayerTable* table = nullptr;
  if (db != nullptr && db->getLayerTable(table, ZcDb::kForRead) == Zcad::eOk) {
    for (auto& [name, id] : TableNames<ZcDbLayerTable, ZcDbLayerTableRecord>(table)) {
      request.entries.emplace_back(name.View());
      m_listed.append(id);
      if (id == m_idLayer || (!m_bSingle && m_arrLayers.contains(id)))
        request.selected.push_back(m_listed.length() - 1);
    }
    table->close();
  }
  if (m_bByBlock) request.buttons.emplace_back(ByBlockCaption().View());
  const ZcApDocument* given = m_pDoc != nullptr ? m_pDoc : zcDocManager->curDocument();
  if (m_bCreate && source == given) request.buttons.emplace_back(CreateCaption().View());
  m_sources.clear();
  if (m_bChooseSource) {
    ZcApDocumentIterator* it = zcDocManager->newZcApDocumentIterator();
    for (; it != nullptr && !it->done(); it->step()) {
      m_sources.push_back(it->document());
      request.sources.emplace_back(it->document()->docTitle());
      if (it->document() == source) request.source = static_cast<int>(m_sources.size()) - 1;
    }
    delete it;
  }
}

bool KxBsDlgLayersTable::OnOK(const std::vector<int>& chosen) {
  if (m_bSingle) {
    if (chosen.size() != 1) return false;
    m_idLayer = m_listed[chosen[0]];
  } else {
    m_arrLayers.setLogicalLength(0);
    for (int i : chosen) {
      if (!m_arrLayers.contains(m_listed[i])) m_arrLayers.append(m_listed[i]);
    }
  }
  m_bByBlockChosen = 0;
  return true;
}

int KxBsDlgLayersTable::OnButton(const std::wstring& caption) {
  if (caption == ByBlockCaption().View()) {
    m_idLayer = ZcDbObjectId::kNull;
    m_arrLayers.setLogicalLength(0);
    m_bByBlockChosen = 1;
    return kIdOk;
  }
  if (caption != CreateCaption().View()) return 0;
  // A new layer "Слой<n>", n the first number from 1 that no listed layer has.
  ZcApDocument* doc = sourceDocument();
  ZcDbDatabase* db = doc != nullptr ? doc->database() : nullptr;
  if (db == nullptr) return 0;
  const bool locked = zcDocManager->lockDocument(doc, ZcAp::kWrite) == Zcad::eOk;
  ZcDbLayerTable* table = nullptr;
  if (db->getLayerTable(table, ZcDb::kForWrite) == Zcad::eOk) {
    const CString prefix = kxbsLoadString(IDS_KXBS_NEW_LAYER);
    CString name;
    for (int n = 1;; ++n) {
      name.Format(L"%s%d", prefix.GetString(), n);
      if (!table->has(name)) break;
    }
    auto* record = new ZcDbLayerTableRecord();
    record->setName(name);
    ZcDbObjectId id;
    if (table->add(id, record) == Zcad::eOk) {
      record->close();
      if (m_pArrCreated != nullptr) m_pArrCreated->append(id);
    } else {
      delete record;
    }
    table->close();
  }
  if (locked) zcDocManager->unlockDocument(doc);
  return 0;
}

void KxBsDlgLayersTable::OnSource(int index) {
  if (ValidIndex(index, m_sources.size())) m_pSource = m_sources[static_cast<std::size_t>(index)];
}

// --- hatch patterns ---

KxBsDlgSelectHatch::KxBsDlgSelectHatch(CWnd* pParent)
    : CKxUiDriverDialog(113, pParent, L"KxFoundation-KxBsDlgSelectHatch"), m_nPatternType(1) {}

void KxBsDlgSelectHatch::Describe(kxp::ModalDialogRequest& request) {
  if (!m_loaded) {
    m_loaded = true;
    CString folder = m_strFolder;
    folder.Trim();
    if (folder.IsEmpty()) folder = kxbsGetDefaultPathHatchPattern();
    if (!folder.IsEmpty()) {
      const kxp::JoinResult path = kxp::JoinPath(std::wstring(folder.View()), std::wstring(kxbsGetHatchesFileName().View()));
      if (path.ok()) kxbs::ReadHatchPatternNames(CString(path.path), m_names);
    }
  }
  for (std::size_t i = 0; i < m_names.size(); ++i) {
    request.entries.emplace_back(m_names[i].View());
    if (m_names[i].CompareNoCase(m_strPatternName) == 0) request.selected.push_back(static_cast<int>(i));
  }
}

bool KxBsDlgSelectHatch::OnOK(const std::vector<int>& chosen) {
  if (chosen.size() != 1 || !ValidIndex(chosen[0], m_names.size())) return false;
  m_strPatternName = m_names[static_cast<std::size_t>(chosen[0])];
  return true;
}

namespace kxbs {

namespace {
constexpr std::size_t kMaxPatternFileSize = 16u << 20;
constexpr std::size_t kMaxPatternNames = 100000;
}  // namespace

std::vector<CString> ParseHatchPatternNames(const unsigned char* bytes, std::size_t size) {
  std::vector<CString> names;
  if (bytes == nullptr || size == 0) return names;
  const std::wstring text = kxp::LinetypeFile::decode(bytes, std::min(size, kMaxPatternFileSize));
  std::set<std::wstring> seen;
  std::size_t start = 0;
  while (start < text.size() && names.size() < kMaxPatternNames) {
    std::size_t end = text.find_first_of(L"\r\n", start);
    if (end == std::wstring::npos) end = text.size();
    CString line(std::wstring_view(text).substr(start, end - start));
    start = end + 1;
    line.Trim();
    if (line.IsEmpty() || line[0] != L'*') continue;
    CString name = line.Mid(1).SpanExcluding(L",");
    name.Trim();
    if (name.IsEmpty() || zcdbSNValid(name, false) != Zcad::eOk) continue;
    CString folded = name;
    if (!seen.insert(std::wstring(folded.MakeUpper().View())).second) continue;
    names.push_back(name);
  }
  return names;
}

PatternFileStatus ReadHatchPatternNames(const CString& path, std::vector<CString>& names) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path file(std::wstring(path.View()));
  if (!fs::is_regular_file(file, ec)) return PatternFileStatus::kNotFound;
  const auto size = fs::file_size(file, ec);
  if (ec) return PatternFileStatus::kUnreadable;
  if (size > kMaxPatternFileSize) return PatternFileStatus::kTooLarge;
  std::ifstream in(file, std::ios::binary);
  if (!in) return PatternFileStatus::kUnreadable;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return PatternFileStatus::kUnreadable;
  names = ParseHatchPatternNames(bytes.data(), bytes.size());
  return PatternFileStatus::kOk;
}

}  // namespace kxbs
