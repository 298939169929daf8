// The prompt-command jig base.
#include <toolkit/KxUtJig.h>

KxUtJig::KxUtJig() = default;

KxUtJig::~KxUtJig() { clearPrompt(); }

// The array holds owning raw pointers, so its elements are deleted before it. Both members end up
// null, which lets doIt() call this after each prompt and the destructor call it once more.
void KxUtJig::clearPrompt() {
  delete m_pPrompt;
  m_pPrompt = nullptr;
  if (m_pCmds != nullptr) {
    for (int i = 0; i < m_pCmds->length(); ++i) delete (*m_pCmds)[i];
    delete m_pCmds;
    m_pCmds = nullptr;
  }
}

// Replaces the text, type and controls but leaves the inserted commands in place. The controls
// take effect later, in sampler().
int KxUtJig::setPrompt(const CString& text, AcquireType type, ZcEdJig::UserInputControls controls) {
  delete m_pPrompt;
  m_pPrompt = new Prompt{text, type, controls};
  return 1;
}

// Returns 0 for id 0, an id already in the list or an index out of range. With two commands, -1,
// 0, 1 and 2 are accepted and 3 is refused. An empty name is allowed, but it gets no keyword.
int KxUtJig::insertPromptCmd(CString name, unsigned id, int index) {
  if (id == 0) return 0;
  const int count = countPromptCmd();
  if (index != -1 && (index < 0 || index > count)) return 0;
  if (m_pCmds != nullptr) {
    for (int i = 0; i < count; ++i)
      if ((*m_pCmds)[i]->id == id) return 0;
  }
  if (m_pCmds == nullptr) m_pCmds = new ZcArray<PromptCmd*>();
  auto* cmd = new PromptCmd{name, id};
  if (index == -1 || index == count) {
    m_pCmds->append(cmd);
  } else {
    m_pCmds->insertAt(index, cmd);
  }
  return 1;
}

// Stopping at the first match is enough, since insertPromptCmd() keeps ids unique.
int KxUtJig::removePromptCmd(int id) {
  if (m_pCmds == nullptr) return 0;
  for (int i = 0; i < m_pCmds->length(); ++i) {
    if ((*m_pCmds)[i]->id == static_cast<unsigned>(id)) {
      delete (*m_pCmds)[i];
      m_pCmds->removeAt(i);
      return 1;
    }
  }
  return 0;
}

int KxUtJig::countPromptCmd() const { return m_pCmds != nullptr ? m_pCmds->length() : 0; }

CString KxUtJig::promptCmdList() const {
  CString out;
  for (int i = 0; i < countPromptCmd(); ++i) {
    if (i > 0) out += L"/";
    out += (*m_pCmds)[i]->name;
  }
  return out;
}

// Unnamed commands are left out, so a keyword's position counts named commands only. doIt() must
// skip the same ones when it decodes the position.
CString KxUtJig::keywordList() const {
  CString out;
  for (int i = 0; i < countPromptCmd(); ++i) {
    const CString& name = (*m_pCmds)[i]->name;
    if (name.IsEmpty()) continue;
    if (!out.IsEmpty()) out += L" ";
    out += name;
  }
  return out;
}

void KxUtJig::onPromptInit() {}

// False ends the loop in doIt(), so without an override a single answer finishes the jig.
bool KxUtJig::onPromptAction(ZcEdJig::DragStatus) { return false; }

// Runs one prompt per pass until onPromptAction() returns false. clearPrompt() ends each pass, so
// onPromptInit() has to set the prompt and its commands anew every time; without a prompt the loop
// stops.
void KxUtJig::doIt() {
  bool go = true;
  while (go) {
    onPromptInit();
    if (m_pPrompt == nullptr || m_nPromptId == 0 || m_pPrompt->type == kAcquireNone) {
      clearPrompt();
      break;
    }
    const CString list = promptCmdList();
    if (!list.IsEmpty()) {
      setDispPrompt(L"%s или [%s]: ", m_pPrompt->text.GetString(), list.GetString());
    } else {
      setDispPrompt(L"%s: ", m_pPrompt->text.GetString());
    }
    // Copied now, because the action below may replace the prompt before the type is tested.
    const AcquireType type = m_pPrompt->type;
    DragStatus result = drag();
    if (result <= 0) {
      go = onPromptAction(result);
      // Moved after the action, which therefore still sees the old base point. The next prompt
      // then starts from this value.
      if (type == kAcquirePoint) m_ptBase = m_ptValue;
    } else if (countPromptCmd() > 0) {
      // The keyword's position among the named commands.
      int position = 0;
      // With commands "" (id 10), "A" (20) and "B" (30), keyword 2 is "B": the unnamed entry is
      // skipped, position reaches 2 at the third entry and the action receives 30.
      for (int i = 0; i < countPromptCmd(); ++i) {
        if ((*m_pCmds)[i]->name.IsEmpty()) continue;
        if (++position == static_cast<int>(result)) {
          result = static_cast<DragStatus>((*m_pCmds)[i]->id);
          go = onPromptAction(result);
          break;
        }
      }
    }
    clearPrompt();
  }
}

ZcEdJig::DragStatus KxUtJig::sampler() {
  const CString keywords = keywordList();
  if (!keywords.IsEmpty()) setKeywordList(keywords.GetString());
  setUserInputControls(m_pPrompt->controls);
  DragStatus st = kNormal;
  switch (m_pPrompt->type) {
    case kAcquirePoint: {
      const ZcGePoint3d previous = m_ptValue;
      st = m_bUseBasePoint ? acquirePoint(m_ptValue, m_ptBase) : acquirePoint(m_ptValue);
      // Reporting no change spares a redraw when the cursor has not moved or sits on the base
      // point.
      if (st == kNormal &&
          (m_ptValue.isEqualTo(previous) || (m_bUseBasePoint && m_ptValue.isEqualTo(m_ptBase))))
        st = kNoChange;
      break;
    }
    case kAcquireAngle: {
      const double previous = m_dAngle;
      st = m_bUseBasePoint ? acquireAngle(m_dAngle, m_ptBase) : acquireAngle(m_dAngle);
      if (st == kNormal && m_dAngle == previous) st = kNoChange;
      break;
    }
    case kAcquireDist: {
      const double previous = m_dDist;
      st = m_bUseBasePoint ? acquireDist(m_dDist, m_ptBase) : acquireDist(m_dDist);
      if (st == kNormal && m_dDist == previous) st = kNoChange;
      break;
    }
    default: {
      // For other types the point is read into a copy, so m_ptValue survives, and movement is
      // reported as no change. Keywords and cancel still pass through.
      ZcGePoint3d scratch = m_ptValue;
      st = acquirePoint(scratch);
      if (st == kNormal) st = kNoChange;
      break;
    }
  }
  return st;
}
