// The root of everything that receives commands: a message map and the command lookup in it.
#pragma once

#include "platform/framework/MessageMap.h"
#include "platform/framework/RuntimeClass.h"

class CCmdUI;

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // Routes a command (nCode CN_COMMAND) or a state update (CN_UPDATE_COMMAND_UI, pExtra the
  // CCmdUI) to the handler in this object's map. With CN_COMMAND and a non-null pExtra the call
  // only asks whether a handler exists. True when a handler was found.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra);

  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

  static const MessageMap* GetThisMessageMap();
  virtual const MessageMap* GetMessageMap() const;

 protected:
  // The entry of the map chain that handles this message, code and id; null when none.
  const MessageMapEntry* FindMessageEntry(UINT message, UINT code, UINT id) const;
  // Calls a command or update handler found by FindMessageEntry.
  BOOL DispatchCmdMsg(UINT nID, int nCode, const MessageMapEntry* entry, void* pExtra);
};
