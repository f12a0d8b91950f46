// Command states: an update handler decides; without one, a bar that asks for it is enabled
// exactly when some command handler exists. Menus are updated when they open.
#include <gtest/gtest.h>

#include "platform/framework/CmdUI.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/Menu.h"

namespace {

class CommandFrame : public CFrameWnd {
 public:
  bool allowSave = false;

 protected:
  void OnOpen() {}
  void OnSave() {}
  void OnUpdateSave(CCmdUI* ui) { ui->Enable(allowSave); }
  void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); ui->Enable(TRUE); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CommandFrame, CFrameWnd)
  ON_COMMAND(1, OnOpen)
  ON_COMMAND(2, OnSave)
  ON_UPDATE_COMMAND_UI(2, OnUpdateSave)
  ON_UPDATE_COMMAND_UI(4, OnUpdateChecked)
END_MESSAGE_MAP()

// Records what the update pass decided.
class RecordingCmdUI : public CCmdUI {
 public:
  int enabled = -1;
  void Enable(BOOL on) override {
    enabled = on ? 1 : 0;
    m_bEnableChanged = TRUE;
  }
};

class CommandUiTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(frame.Create(nullptr, "commands")); }
  void TearDown() override { frame.DestroyWindow(); }
  CommandFrame frame;
};

TEST_F(CommandUiTest, UpdateHandlersAndTheNoHandlerRule) {
  struct Case { UINT id; bool allowSave; BOOL disableIfNoHandler; int enabled; BOOL handled; };
  const Case cases[] = {
      {1, false, TRUE, 1, FALSE},   // command handler, no update handler
      {2, false, TRUE, 0, TRUE},    // update handler says no
      {2, true, TRUE, 1, TRUE},     // update handler says yes
      {3, false, TRUE, 0, FALSE},   // nothing handles 3
      {3, false, FALSE, -1, FALSE}, // ... and the bar did not ask to disable it
  };
  for (const Case& c : cases) {
    frame.allowSave = c.allowSave;
    RecordingCmdUI ui;
    ui.m_nID = c.id;
    EXPECT_EQ(c.handled, ui.DoUpdate(&frame, c.disableIfNoHandler)) << c.id;
    EXPECT_EQ(c.enabled, ui.enabled) << c.id;
  }
}

TEST_F(CommandUiTest, OpeningAPopupMenuUpdatesItsItems) {
  CMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  for (UINT id = 1; id <= 4; ++id) popup.AppendMenu(MF_STRING, id, "item");
  frame.allowSave = false;
  frame.SendMessage(WM_INITMENUPOPUP, (WPARAM)popup.m_hMenu, 0);
  struct Case { UINT id; UINT grayed; UINT checked; };
  const Case cases[] = {{1, 0, 0}, {2, MF_GRAYED, 0}, {3, MF_GRAYED, 0}, {4, 0, MF_CHECKED}};
  for (const Case& c : cases) {
    UINT state = popup.GetMenuState(c.id, MF_BYCOMMAND);
    EXPECT_EQ(c.grayed, state & MF_GRAYED) << c.id;
    EXPECT_EQ(c.checked, state & MF_CHECKED) << c.id;
  }
}

}  // namespace
