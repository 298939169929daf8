// Message maps: the table through which a window or command target finds the
// member that handles a message, a command or a notification.
//
//   class CMyDlg : public CDialog { ... DECLARE_MESSAGE_MAP() };
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//     ON_WM_TIMER()
//     ON_BN_CLICKED(IDC_APPLY, &CMyDlg::OnApply)
//   END_MESSAGE_MAP()
//
// Each entry carries a small call thunk (made by the ON_ macro) that unpacks
// wParam/lParam into the handler's arguments, so handlers keep their usual
// signatures and are checked by the compiler. A map searches its own entries
// first, then its base class's map.
#pragma once

#include <mfc/Object.h>
#include <mfc/CString.h>
#include <mfc/WinMessages.h>

// Ties a numeric message to a member function through static tables that the macros build, one
// table per class. BEGIN_MESSAGE_MAP opens a function holding the table, the ON_ macros add rows
// and END_MESSAGE_MAP closes it and links it to the base class. At run time CCmdTarget picks a row
// by message, code and id, then calls its thunk with the target and a MsgCall. The thunk casts the
// target to the class that owns the map, runs the handler, leaves any answer in MsgCall::result
// and returns whether the message was taken. CCmdUI travels the same road in the extra pointer.
class CCmdTarget;
class CWnd;
class CDC;
class CScrollBar;
class CCmdUI;

namespace kxp {
// One message on its way to a handler.
struct MsgCall {
  // The raw message number; id and code below are separate fields because WM_COMMAND and WM_NOTIFY
  // rows are chosen by them as well.
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  UINT id = 0;          // command / notification: the control id
  // ON_WM_CTLCOLOR also reads this field, passing it to OnCtlColor as the last argument, so
  // whoever fills the call for that message must set it.
  UINT code = 0;        // command / notification: the notification code
  void* extra = nullptr;  // ON_UPDATE_COMMAND_UI: the CCmdUI
  // The value for the sender, kept apart from the thunk's BOOL: a handler may answer 0 and still
  // have taken the message. It starts at 0, which is what the sender gets from handlers that
  // return void.
  LRESULT result = 0;
};
using MsgThunk = BOOL (*)(CCmdTarget* target, MsgCall& call);

// Turns a device-context handle into the drawing object passed to handlers
// (OnEraseBkgnd, OnCtlColor). The drawing layer installs it; until then
// handlers get null.
using DcFromHandleFn = CDC* (*)(HDC);
void SetDcFromHandle(DcFromHandleFn fn);
CDC* DcFromHandle(HDC hdc);
}  // namespace kxp

// KXP_MSG_ENTRY and END_MESSAGE_MAP fill this struct by position, so adding or reordering fields
// means changing both macros too.
struct AFX_MSGMAP_ENTRY {
  // Because 0 is the end mark, a row for message 0 would cut off the rows after it.
  UINT nMessage;           // WM_ message (0 ends the map)
  UINT nCode;              // WM_COMMAND / WM_NOTIFY: the notification code
  UINT nID;                // first control id
  UINT nLastID;            // last control id (same as nID for one id)
  // Holds an address and not a value because a registered id is known only at run time, while the
  // table is static. The variable must therefore live as long as the table; it is null in the
  // other kinds of row.
  const UINT* pRegistered; // ON_REGISTERED_MESSAGE: the registered id
  kxp::MsgThunk pfn;
};

// One class's link in the chain of maps.
struct AFX_MSGMAP {
  // A function and not a pointer to the base map, so a map can be set up without the base map
  // existing yet; calling it builds the base map on first use.
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Notification code used for ON_UPDATE_COMMAND_UI entries.
#define CN_COMMAND 0
// As a UINT this is 0xFFFFFFFF. OnCmdMsg takes its code as an int, where the same value is -1, and
// converting that back to UINT matches the row again.
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
#define CN_NOTIFY_MARK 0x80000000u

#define afx_msg

// The root of everything that can own a message map. Thunks receive a CCmdTarget* and static_cast
// it down to the map's class, so a row may only be run on an object of that class or one derived
// from it.
class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // Routes a command (nCode CN_COMMAND or a control notification) or an
  // update request (CN_UPDATE_COMMAND_UI, pExtra the CCmdUI) through the
  // message map; TRUE when a handler took it.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

protected:
  // Static so that a derived map can name exactly its base's table. Going through the virtual
  // GetMessageMap instead would return the most derived map again and the search up the chain
  // would never end.
  static const AFX_MSGMAP* GetThisMessageMap();
  // Virtual so that a search begun in CCmdTarget code starts at the map of the object's real
  // class.
  virtual const AFX_MSGMAP* GetMessageMap() const;

public:
  // Finds the first entry (this class, then its bases) for the message.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;
  // Runs the handler for a command or notification; TRUE when one ran.
  BOOL DispatchCommand(UINT message, UINT code, UINT id, kxp::MsgCall& call);
};

// The state of a command's user-interface element, asked of its handler.
class CCmdUI {
public:
  UINT m_nID = 0;
  UINT m_nIndex = 0;
  // Set by Enable whatever value it is given, so a caller can tell a handler that enabled the item
  // from one that left m_bEnabled at its default TRUE.
  BOOL m_bEnableChanged = FALSE;
  // Nothing in this class sets it back to FALSE, so an object used for a second command keeps the
  // earlier request unless its user clears it.
  BOOL m_bContinueRouting = FALSE;
  BOOL m_bEnabled = TRUE;
  int m_nCheck = 0;
  // Tells a handler that set an empty text from one that set no text, as m_strText is empty in
  // both cases.
  BOOL m_bTextSet = FALSE;
  CString m_strText;

  // The setters below only record the answer. A derived class can override them to change a real
  // menu item or control, but must call the base version or set the fields itself if anyone reads
  // them afterwards.
  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL bOn = TRUE) {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
  }
  // Unlike Enable and SetText this raises no changed flag, so an m_nCheck of 0 does not show
  // whether a handler cleared the mark or never touched it.
  virtual void SetCheck(int nCheck = 1) { m_nCheck = nCheck; }
  // Shares m_nCheck with SetCheck and reduces any nonzero bOn to 1, so in this class a radio mark
  // and a check mark look the same.
  virtual void SetRadio(BOOL bOn = TRUE) { m_nCheck = bOn ? 1 : 0; }
  virtual void SetText(LPCTSTR lpszText) {
    m_strText = lpszText;
    m_bTextSet = TRUE;
  }
  // The ON_UPDATE_COMMAND_UI thunks return TRUE whatever the handler does, so this flag is the
  // handler's way to say that routing should go on.
  void ContinueRouting() { m_bContinueRouting = TRUE; }
  // Asks the target; TRUE when a handler answered.
  BOOL DoUpdate(CCmdTarget* pTarget);
};

// Leaves the class in its protected section, so members declared after it are protected unless a
// new access label follows; placing it last avoids surprises.
#define DECLARE_MESSAGE_MAP()                        \
protected:                                           \
  static const AFX_MSGMAP* GetThisMessageMap();      \
  virtual const AFX_MSGMAP* GetMessageMap() const;

// Leaves a function body and an array initialiser open, so only ON_ rows may stand before
// END_MESSAGE_MAP. As the thunks are written inside a static member of theClass, they can reach
// its private and protected handlers. ThisClass and TheBaseClass are the names that the row macros
// and the end macro rely on.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                    \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                               \
    using ThisClass [[maybe_unused]] = theClass;                                  \
    using TheBaseClass = baseClass;                                               \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// For class templates with exactly one type parameter. Each instantiation gets its own table, and
// the map must be visible where the template is instantiated, so it belongs in a header. Rows can
// name handlers as &ThisClass::OnX.
#define BEGIN_TEMPLATE_MESSAGE_MAP(theClass, type_name, baseClass)                            \
  template <typename type_name>                                                               \
  const AFX_MSGMAP* theClass<type_name>::GetMessageMap() const { return GetThisMessageMap(); } \
  template <typename type_name>                                                               \
  const AFX_MSGMAP* theClass<type_name>::GetThisMessageMap() {                                \
    using ThisClass [[maybe_unused]] = theClass<type_name>;                                   \
    using TheBaseClass = baseClass;                                                           \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the terminating row, which also keeps the array from being empty when a class lists no
// handlers, then closes the function. Leaving it out breaks everything that follows the map.
#define END_MESSAGE_MAP()                                                                   \
  {0, 0, 0, 0, nullptr, nullptr}};                                                          \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                       \
  }

// One entry with its thunk; `kxpThis` is the target, `kxpCall` the message.
#define KXP_MSG_ENTRY(kxpMsg_, kxpCode_, kxpId_, kxpLast_, kxpReg_, ...)                                         \
  {(UINT)(kxpMsg_), (UINT)(kxpCode_), (UINT)(kxpId_), (UINT)(kxpLast_), kxpReg_,                                 \
   +[](CCmdTarget* kxpTarget, ::kxp::MsgCall& kxpCall) -> BOOL {                               \
     [[maybe_unused]] ThisClass* kxpThis = static_cast<ThisClass*>(kxpTarget);                \
     [[maybe_unused]] ::kxp::MsgCall& kxpC = kxpCall;                                          \
     __VA_ARGS__                                                                               \
   }},

// Expands where a map is written, so that source needs the full definition of CWnd and not just
// the forward declaration above.
#define KXP_WND(h) CWnd::FromHandle(reinterpret_cast<HWND>(h))
// The coordinates are signed 16-bit halves, which matters when a captured mouse leaves the window:
// an lParam of 0xFFFB000A gives x = 10 and y = -5.
#define KXP_PT(lp) CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp))

// ---- Commands and notifications --------------------------------------------
#define ON_COMMAND(kxpI_, memberFxn) \
  KXP_MSG_ENTRY(WM_COMMAND, CN_COMMAND, kxpI_, kxpI_, nullptr, (kxpThis->*(memberFxn))(); return TRUE;)
// The handler gets the id and its BOOL becomes the thunk's answer, so returning FALSE declines the
// command; with ON_COMMAND it is always taken.
#define ON_COMMAND_EX(kxpI_, memberFxn) \
  KXP_MSG_ENTRY(WM_COMMAND, CN_COMMAND, kxpI_, kxpI_, nullptr, return (kxpThis->*(memberFxn))(kxpC.id);)
// The handler receives the id that actually arrived: with a range of 100 to 104 and command 102 it
// is called with 102.
#define ON_COMMAND_RANGE(kxpI_, kxpL_, memberFxn) \
  KXP_MSG_ENTRY(WM_COMMAND, CN_COMMAND, kxpI_, kxpL_, nullptr, (kxpThis->*(memberFxn))(kxpC.id); return TRUE;)
// Shares WM_COMMAND with ON_COMMAND and is kept apart by the code alone, so both can be listed for
// one id. The extra pointer is cast straight from void*, so it must have been stored as a CCmdUI*.
#define ON_UPDATE_COMMAND_UI(kxpI_, memberFxn)                                          \
  KXP_MSG_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, kxpI_, kxpI_, nullptr,                   \
                (kxpThis->*(memberFxn))(static_cast<CCmdUI*>(kxpC.extra)); return TRUE;)
// The handler is not passed an id; it has to read m_nID from the CCmdUI to know which item of the
// range is asking.
#define ON_UPDATE_COMMAND_UI_RANGE(kxpI_, kxpL_, memberFxn)                            \
  KXP_MSG_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, kxpI_, kxpL_, nullptr,               \
                (kxpThis->*(memberFxn))(static_cast<CCmdUI*>(kxpC.extra)); return TRUE;)
#define ON_CONTROL(kxpK_, kxpI_, memberFxn) \
  KXP_MSG_ENTRY(WM_COMMAND, kxpK_, kxpI_, kxpI_, nullptr, (kxpThis->*(memberFxn))(); return TRUE;)
#define ON_CONTROL_RANGE(kxpK_, kxpI_, kxpL_, memberFxn) \
  KXP_MSG_ENTRY(WM_COMMAND, kxpK_, kxpI_, kxpL_, nullptr, (kxpThis->*(memberFxn))(kxpC.id); return TRUE;)
// Adding WM_REFLECT_BASE keeps a notification sent back to the control that raised it apart from
// those of the control's own children. The id is 0 because the control is handling itself. This
// form always takes the notification.
#define ON_CONTROL_REFLECT(kxpK_, memberFxn) \
  KXP_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, kxpK_, 0, 0, nullptr, (kxpThis->*(memberFxn))(); return TRUE;)
// The handler answers whether the parent should see the notification too
// (FALSE lets it through).
#define ON_CONTROL_REFLECT_EX(kxpK_, memberFxn) \
  KXP_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, kxpK_, 0, 0, nullptr, return (kxpThis->*(memberFxn))();)
// The code is cast to UINT, so negative codes match as large numbers: -2 is stored as 0xFFFFFFFE.
// The handler answers through the pointer to result, which stays 0 if it writes nothing. The cast
// to NMHDR* trusts the sender to have put such a pointer in lParam.
#define ON_NOTIFY(kxpK_, kxpI_, memberFxn)                                                        \
  KXP_MSG_ENTRY(WM_NOTIFY, kxpK_, kxpI_, kxpI_, nullptr,                                             \
                (kxpThis->*(memberFxn))(reinterpret_cast<NMHDR*>(kxpC.lParam), &kxpC.result); \
                return TRUE;)
#define ON_NOTIFY_RANGE(kxpK_, kxpI_, kxpL_, memberFxn)                                                    \
  KXP_MSG_ENTRY(WM_NOTIFY, kxpK_, kxpI_, kxpL_, nullptr,                                                   \
                (kxpThis->*(memberFxn))(kxpC.id, reinterpret_cast<NMHDR*>(kxpC.lParam), &kxpC.result); \
                return TRUE;)
// The handler answers whether it took the notification (BOOL), getting the id.
#define ON_NOTIFY_EX(kxpK_, kxpI_, memberFxn)                                                              \
  KXP_MSG_ENTRY(WM_NOTIFY, kxpK_, kxpI_, kxpI_, nullptr,                                                   \
                return (kxpThis->*(memberFxn))(kxpC.id, reinterpret_cast<NMHDR*>(kxpC.lParam), &kxpC.result);)
// Combines the range with a BOOL answer. Whatever the handler wrote to result stays in the call
// even when it returns FALSE.
#define ON_NOTIFY_EX_RANGE(kxpK_, kxpI_, kxpL_, memberFxn)                                                 \
  KXP_MSG_ENTRY(WM_NOTIFY, kxpK_, kxpI_, kxpL_, nullptr,                                                   \
                return (kxpThis->*(memberFxn))(kxpC.id, reinterpret_cast<NMHDR*>(kxpC.lParam), &kxpC.result);)
#define ON_NOTIFY_REFLECT(kxpK_, memberFxn)                                                    \
  KXP_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, kxpK_, 0, 0, nullptr,                             \
                (kxpThis->*(memberFxn))(reinterpret_cast<NMHDR*>(kxpC.lParam), &kxpC.result); \
                return TRUE;)
// Here the handler's BOOL is the thunk's answer, so FALSE leaves the notification untaken although
// the control has seen it.
#define ON_NOTIFY_REFLECT_EX(kxpK_, memberFxn)                                                        \
  KXP_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, kxpK_, 0, 0, nullptr,                                    \
                return (kxpThis->*(memberFxn))(reinterpret_cast<NMHDR*>(kxpC.lParam), &kxpC.result);)
// The handler's return value goes only to the sender; the message counts as taken even when that
// value is 0.
#define ON_MESSAGE(kxpM_, memberFxn) \
  KXP_MSG_ENTRY(kxpM_, 0, 0, 0, nullptr, kxpC.result = (kxpThis->*(memberFxn))(kxpC.wParam, kxpC.lParam); return TRUE;)
// The row stores the variable's address, so the argument must be a named variable with static
// lifetime and not an expression. The fixed 0xC000, where the Win32 range of registered messages
// begins, only fills nMessage; the real id is read through pRegistered.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                       \
  KXP_MSG_ENTRY(0xC000, 0, 0, 0, &(nMessageVariable),                                            \
                kxpC.result = (kxpThis->*(memberFxn))(kxpC.wParam, kxpC.lParam); return TRUE;)

// BN_CLICKED is 0 in Win32, the same as CN_COMMAND, so this row and an ON_COMMAND row for one id
// match the same message, and the first one listed wins.
#define ON_BN_CLICKED(kxpI_, memberFxn) ON_CONTROL(BN_CLICKED, kxpI_, memberFxn)
#define ON_BN_DOUBLECLICKED(kxpI_, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, kxpI_, memberFxn)
#define ON_BN_SETFOCUS(kxpI_, memberFxn) ON_CONTROL(BN_SETFOCUS, kxpI_, memberFxn)
#define ON_BN_KILLFOCUS(kxpI_, memberFxn) ON_CONTROL(BN_KILLFOCUS, kxpI_, memberFxn)
#define ON_EN_CHANGE(kxpI_, memberFxn) ON_CONTROL(EN_CHANGE, kxpI_, memberFxn)
#define ON_EN_UPDATE(kxpI_, memberFxn) ON_CONTROL(EN_UPDATE, kxpI_, memberFxn)
#define ON_EN_SETFOCUS(kxpI_, memberFxn) ON_CONTROL(EN_SETFOCUS, kxpI_, memberFxn)
#define ON_EN_KILLFOCUS(kxpI_, memberFxn) ON_CONTROL(EN_KILLFOCUS, kxpI_, memberFxn)
#define ON_EN_MAXTEXT(kxpI_, memberFxn) ON_CONTROL(EN_MAXTEXT, kxpI_, memberFxn)
// Codes of different control kinds overlap (in Win32 CBN_SELCHANGE and LBN_SELCHANGE are both 1),
// so only the id ties a row to the right control; using the list box macro on a combo box would go
// unnoticed.
#define ON_CBN_SELCHANGE(kxpI_, memberFxn) ON_CONTROL(CBN_SELCHANGE, kxpI_, memberFxn)
#define ON_CBN_EDITCHANGE(kxpI_, memberFxn) ON_CONTROL(CBN_EDITCHANGE, kxpI_, memberFxn)
#define ON_CBN_EDITUPDATE(kxpI_, memberFxn) ON_CONTROL(CBN_EDITUPDATE, kxpI_, memberFxn)
#define ON_CBN_DROPDOWN(kxpI_, memberFxn) ON_CONTROL(CBN_DROPDOWN, kxpI_, memberFxn)
#define ON_CBN_CLOSEUP(kxpI_, memberFxn) ON_CONTROL(CBN_CLOSEUP, kxpI_, memberFxn)
#define ON_CBN_SELENDOK(kxpI_, memberFxn) ON_CONTROL(CBN_SELENDOK, kxpI_, memberFxn)
#define ON_CBN_SELENDCANCEL(kxpI_, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, kxpI_, memberFxn)
#define ON_CBN_SETFOCUS(kxpI_, memberFxn) ON_CONTROL(CBN_SETFOCUS, kxpI_, memberFxn)
#define ON_CBN_KILLFOCUS(kxpI_, memberFxn) ON_CONTROL(CBN_KILLFOCUS, kxpI_, memberFxn)
#define ON_LBN_SELCHANGE(kxpI_, memberFxn) ON_CONTROL(LBN_SELCHANGE, kxpI_, memberFxn)
#define ON_LBN_DBLCLK(kxpI_, memberFxn) ON_CONTROL(LBN_DBLCLK, kxpI_, memberFxn)
#define ON_LBN_SETFOCUS(kxpI_, memberFxn) ON_CONTROL(LBN_SETFOCUS, kxpI_, memberFxn)
#define ON_LBN_KILLFOCUS(kxpI_, memberFxn) ON_CONTROL(LBN_KILLFOCUS, kxpI_, memberFxn)
#define ON_STN_CLICKED(kxpI_, memberFxn) ON_CONTROL(STN_CLICKED, kxpI_, memberFxn)

// ---- Window messages -------------------------------------------------------
#define KXP_ON_VOID(msg, call) KXP_MSG_ENTRY(msg, 0, 0, 0, nullptr, kxpThis->call; return TRUE;)

// The handler's int goes to the creator as the result, where -1 refuses the window under the Win32
// convention.
#define ON_WM_CREATE() \
  KXP_MSG_ENTRY(WM_CREATE, 0, 0, 0, nullptr, kxpC.result = kxpThis->OnCreate(reinterpret_cast<LPCREATESTRUCT>(kxpC.lParam)); return TRUE;)
#define ON_WM_DESTROY() KXP_ON_VOID(WM_DESTROY, OnDestroy())
#define ON_WM_NCDESTROY() KXP_ON_VOID(WM_NCDESTROY, OnNcDestroy())
#define ON_WM_CLOSE() KXP_ON_VOID(WM_CLOSE, OnClose())
#define ON_WM_PAINT() KXP_ON_VOID(WM_PAINT, OnPaint())
// Width and height are taken as unsigned halves, unlike the signed positions of ON_WM_MOVE, so a
// width of 40000 stays 40000.
#define ON_WM_SIZE() KXP_ON_VOID(WM_SIZE, OnSize(UINT(kxpC.wParam), int(LOWORD(kxpC.lParam)), int(HIWORD(kxpC.lParam))))
// Positions can be negative, left of or above the origin: an lParam of 0xFFF6FFEC gives x = -20
// and y = -10.
#define ON_WM_MOVE() KXP_ON_VOID(WM_MOVE, OnMove(GET_X_LPARAM(kxpC.lParam), GET_Y_LPARAM(kxpC.lParam)))
#define ON_WM_LBUTTONDOWN() KXP_ON_VOID(WM_LBUTTONDOWN, OnLButtonDown(UINT(kxpC.wParam), KXP_PT(kxpC.lParam)))
#define ON_WM_LBUTTONUP() KXP_ON_VOID(WM_LBUTTONUP, OnLButtonUp(UINT(kxpC.wParam), KXP_PT(kxpC.lParam)))
#define ON_WM_LBUTTONDBLCLK() KXP_ON_VOID(WM_LBUTTONDBLCLK, OnLButtonDblClk(UINT(kxpC.wParam), KXP_PT(kxpC.lParam)))
#define ON_WM_RBUTTONDOWN() KXP_ON_VOID(WM_RBUTTONDOWN, OnRButtonDown(UINT(kxpC.wParam), KXP_PT(kxpC.lParam)))
#define ON_WM_RBUTTONUP() KXP_ON_VOID(WM_RBUTTONUP, OnRButtonUp(UINT(kxpC.wParam), KXP_PT(kxpC.lParam)))
#define ON_WM_MOUSEMOVE() KXP_ON_VOID(WM_MOUSEMOVE, OnMouseMove(UINT(kxpC.wParam), KXP_PT(kxpC.lParam)))
// The cast to short keeps the direction of the wheel: a wParam of 0xFF880000 gives a delta of
// -120, where the bare high word would be 65416.
#define ON_WM_MOUSEWHEEL()                                                                                    \
  KXP_MSG_ENTRY(WM_MOUSEWHEEL, 0, 0, 0, nullptr,                                                              \
                kxpC.result = kxpThis->OnMouseWheel(UINT(LOWORD(kxpC.wParam)), short(HIWORD(kxpC.wParam)), \
                                                    KXP_PT(kxpC.lParam));                                     \
                return TRUE;)
// The low word of lParam is the repeat count and the high word the key flags, passed on undecoded.
#define ON_WM_KEYDOWN() \
  KXP_ON_VOID(WM_KEYDOWN, OnKeyDown(UINT(kxpC.wParam), UINT(LOWORD(kxpC.lParam)), UINT(HIWORD(kxpC.lParam))))
#define ON_WM_KEYUP() \
  KXP_ON_VOID(WM_KEYUP, OnKeyUp(UINT(kxpC.wParam), UINT(LOWORD(kxpC.lParam)), UINT(HIWORD(kxpC.lParam))))
#define ON_WM_CHAR() KXP_ON_VOID(WM_CHAR, OnChar(UINT(kxpC.wParam), UINT(LOWORD(kxpC.lParam)), UINT(HIWORD(kxpC.lParam))))
#define ON_WM_SETFOCUS() KXP_ON_VOID(WM_SETFOCUS, OnSetFocus(KXP_WND(kxpC.wParam)))
#define ON_WM_KILLFOCUS() KXP_ON_VOID(WM_KILLFOCUS, OnKillFocus(KXP_WND(kxpC.wParam)))
// wParam carries two values, the activation state in its low word and the minimised flag in its
// high word; the other window comes in lParam, not in wParam as for the focus messages.
#define ON_WM_ACTIVATE() \
  KXP_ON_VOID(WM_ACTIVATE, OnActivate(UINT(LOWORD(kxpC.wParam)), KXP_WND(kxpC.lParam), BOOL(HIWORD(kxpC.wParam))))
#define ON_WM_CAPTURECHANGED() KXP_ON_VOID(WM_CAPTURECHANGED, OnCaptureChanged(KXP_WND(kxpC.lParam)))
#define ON_WM_TIMER() KXP_ON_VOID(WM_TIMER, OnTimer(UINT_PTR(kxpC.wParam)))
// The brush returned by OnCtlColor travels back to the sender as a handle in result. The kind of
// control comes from kxpC.code and not from wParam or lParam, which hold the device context and
// the control.
#define ON_WM_CTLCOLOR()                                                                                     \
  KXP_MSG_ENTRY(WM_CTLCOLOR, 0, 0, 0, nullptr,                                                               \
                kxpC.result = reinterpret_cast<LRESULT>(kxpThis->OnCtlColor(                                 \
                    ::kxp::DcFromHandle(reinterpret_cast<HDC>(kxpC.wParam)), KXP_WND(kxpC.lParam), kxpC.code)); \
                return TRUE;)
#define ON_WM_ERASEBKGND()                                                                                           \
  KXP_MSG_ENTRY(WM_ERASEBKGND, 0, 0, 0, nullptr,                                                                     \
                kxpC.result = kxpThis->OnEraseBkgnd(::kxp::DcFromHandle(reinterpret_cast<HDC>(kxpC.wParam))); return TRUE;)
#define ON_WM_DRAWITEM() \
  KXP_ON_VOID(WM_DRAWITEM, OnDrawItem(int(kxpC.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(kxpC.lParam)))
// OnMeasureItem returns nothing, so its answer is what it writes into the structure lParam points
// to, which belongs to the sender.
#define ON_WM_MEASUREITEM() \
  KXP_ON_VOID(WM_MEASUREITEM, OnMeasureItem(int(kxpC.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(kxpC.lParam)))
// The position is sign-extended before it becomes a UINT, so a handler can cast it back to int:
// 0xFFFB becomes 0xFFFFFFFB, which is -5. Only positions from -32768 to 32767 survive the 16 bits.
#define ON_WM_HSCROLL()                                                                      \
  KXP_ON_VOID(WM_HSCROLL, OnHScroll(UINT(LOWORD(kxpC.wParam)), UINT(short(HIWORD(kxpC.wParam))), \
                                    reinterpret_cast<CScrollBar*>(KXP_WND(kxpC.lParam))))
#define ON_WM_VSCROLL()                                                                      \
  KXP_ON_VOID(WM_VSCROLL, OnVScroll(UINT(LOWORD(kxpC.wParam)), UINT(short(HIWORD(kxpC.wParam))), \
                                    reinterpret_cast<CScrollBar*>(KXP_WND(kxpC.lParam))))
// A menu asked for from the keyboard arrives in Win32 with an lParam of -1, which the signed
// halves turn into the point (-1, -1), so a handler can test for it.
#define ON_WM_CONTEXTMENU() KXP_ON_VOID(WM_CONTEXTMENU, OnContextMenu(KXP_WND(kxpC.wParam), KXP_PT(kxpC.lParam)))
#define ON_WM_SHOWWINDOW() KXP_ON_VOID(WM_SHOWWINDOW, OnShowWindow(BOOL(kxpC.wParam), UINT(kxpC.lParam)))
#define ON_WM_ENABLE() KXP_ON_VOID(WM_ENABLE, OnEnable(BOOL(kxpC.wParam)))
#define ON_WM_GETDLGCODE() \
  KXP_MSG_ENTRY(WM_GETDLGCODE, 0, 0, 0, nullptr, kxpC.result = LRESULT(kxpThis->OnGetDlgCode()); return TRUE;)
// The low word of lParam is the hit-test code and the high word the mouse message that caused the
// request. The handler's BOOL goes back as result, while the thunk itself reports the message as
// taken either way.
#define ON_WM_SETCURSOR()                                                                                    \
  KXP_MSG_ENTRY(WM_SETCURSOR, 0, 0, 0, nullptr,                                                              \
                kxpC.result = kxpThis->OnSetCursor(KXP_WND(kxpC.wParam), UINT(LOWORD(kxpC.lParam)),          \
                                                   UINT(HIWORD(kxpC.lParam)));                               \
                return TRUE;)
#define ON_WM_SYSCOLORCHANGE() KXP_ON_VOID(WM_SYSCOLORCHANGE, OnSysColorChange())
#define ON_WM_CANCELMODE() KXP_ON_VOID(WM_CANCELMODE, OnCancelMode())
