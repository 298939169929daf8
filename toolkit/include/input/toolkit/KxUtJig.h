// KxUtJig: a base for drag sequences made of prompts. A subclass describes
// one prompt at a time in onPromptInit (its id, text, what it acquires and
// the named commands the user may type instead of a value); doIt shows it
// as "<text> или [<A>/<B>]: " (or "<text>: " without commands), drags,
// rejects input that changes nothing, and hands the outcome to
// onPromptAction (typed commands arrive as their ids), prompt after prompt,
// until the subclass ends the sequence.
#pragma once

#include <ed/Jig.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

class KxUtJig : public ZcEdJig {
public:
  enum AcquireType { kAcquireNone = 0, kAcquireAngle = 1, kAcquireDist = 2, kAcquirePoint = 3 };

  KxUtJig();
  ~KxUtJig() override;

  // Runs the sequence until onPromptInit sets no prompt (or id 0, or type
  // none) or onPromptAction returns false.
  void doIt();

  DragStatus sampler() override;
  // Sets up the next prompt (default: nothing, which ends the sequence).
  virtual void onPromptInit();
  // The outcome of a prompt: a status (0 or negative) or a command id.
  // Returns whether the sequence goes on (default false).
  virtual bool onPromptAction(ZcEdJig::DragStatus status);

protected:
  struct Prompt {
    CString text;
    AcquireType type = kAcquireNone;
    UserInputControls controls = static_cast<UserInputControls>(0);
  };
  struct PromptCmd {
    CString name;
    unsigned id = 0;
  };

  void setPromptId(unsigned id) { m_nPromptId = id; }
  unsigned promptId() const { return m_nPromptId; }
  // A new pending prompt (replacing any); returns 1.
  int setPrompt(const CString& text, AcquireType type, ZcEdJig::UserInputControls controls);
  // Adds a command before position index (-1 or count: at the end). 0 and
  // no change for id 0, an id present already or an index out of range.
  int insertPromptCmd(CString name, unsigned id, int index);
  // 1 when the command with that id was removed.
  int removePromptCmd(int id);
  int countPromptCmd() const;
  // Command names joined by "/".
  CString promptCmdList() const;
  // Non-empty command names joined by one blank.
  CString keywordList() const;

  ZcGePoint3d m_ptValue;
  ZcGePoint3d m_ptBase;
  int m_bUseBasePoint = 0;
  double m_dDist = 0.0;
  double m_dAngle = 0.0;
  unsigned m_nPromptId = 0;
  Prompt* m_pPrompt = nullptr;
  ZcArray<PromptCmd*>* m_pCmds = nullptr;

private:
  void clearPrompt();
};
