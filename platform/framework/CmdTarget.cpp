/*
 * Finds the handler of a command in the chain of message maps and calls it. The search starts at
 * the object's most derived map and climbs to the bases, so a derived class's entry wins over a
 * base's. OnCmdMsg does the lookup, and DispatchCmdMsg turns the stored pointer back into the type
 * its entry names.
 */
#include "platform/framework/CmdTarget.h"

#include "platform/framework/CmdUI.h"
#include "platform/framework/WinApp.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const MessageMap* CCmdTarget::GetThisMessageMap() {
  // Just the closing entry and no base map, so a search that climbs this far ends here.
  static const MessageMapEntry entries[] = {{0, 0, 0, 0, MsgSigEnd, nullptr}};
  static const MessageMap map = {nullptr, entries};
  return &map;
}

const MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const MessageMapEntry* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
  for (const MessageMap* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const MessageMapEntry* e = map->lpEntries; e->nSig != MsgSigEnd; ++e) {
      // Both ends of the id range count, and the first match in table order wins.
      if (e->nMessage == message && e->nCode == code && id >= e->nID && id <= e->nLastID)
        return e;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra) {
  const MessageMapEntry* entry = FindMessageEntry(WM_COMMAND, (UINT)nCode, nID);
  if (!entry) return FALSE;
  return DispatchCmdMsg(nID, nCode, entry, pExtra);
}

BOOL CCmdTarget::DispatchCmdMsg(UINT nID, int nCode, const MessageMapEntry* entry, void* pExtra) {
  if (nCode == (int)CN_UPDATE_COMMAND_UI) {
    CCmdUI* ui = static_cast<CCmdUI*>(pExtra);
    if (entry->nSig != MsgSig_cmdui || !ui) return FALSE;
    // Cleared before the call, so the handler settles the update unless it calls ContinueRouting;
    // the result is then FALSE.
    ui->m_bContinueRouting = FALSE;
    (this->*reinterpret_cast<void (CCmdTarget::*)(CCmdUI*)>(entry->pfn))(ui);
    return !ui->m_bContinueRouting;
  }
  if (pExtra) return TRUE;  // only asked whether a handler exists
  // The signature decides the cast, which nothing checks: an entry whose signature differs from
  // its real method would be called wrongly.
  switch (entry->nSig) {
    case MsgSig_v_v:
      (this->*reinterpret_cast<void (CCmdTarget::*)()>(entry->pfn))();
      return TRUE;
    case MsgSig_v_id:
      (this->*reinterpret_cast<void (CCmdTarget::*)(UINT)>(entry->pfn))(nID);
      return TRUE;
    default:
      return FALSE;
  }
}

// The three calls pass 1, -1 and 0 to the application and do nothing when there is no application
// object.
void CCmdTarget::BeginWaitCursor() { AfxGetApp() ? AfxGetApp()->DoWaitCursor(1) : void(); }
void CCmdTarget::EndWaitCursor() { AfxGetApp() ? AfxGetApp()->DoWaitCursor(-1) : void(); }
void CCmdTarget::RestoreWaitCursor() { AfxGetApp() ? AfxGetApp()->DoWaitCursor(0) : void(); }
