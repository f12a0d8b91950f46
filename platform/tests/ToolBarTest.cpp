// Toolbars on the native control: buttons from a toolbar resource, captions by style, hidden
// buttons, and the normal, hot and disabled images that the image manager holds per command.
#include <gtest/gtest.h>

#include <vector>

#include "platform/framework/Dc.h"
#include "platform/framework/WinApp.h"
#include "platform/kit/XTPCommandBars.h"
#include "platform/kit/XTPToolBar.h"
#include "platform/harness/GuiHarness.h"
#include "resources/resource.h"

namespace {

const COLORREF kNormal = RGB(220, 40, 40), kHot = RGB(40, 200, 40), kDisabled = RGB(40, 40, 220);

// An image list of count solid squares of one colour.
void MakeSolidList(CImageList* list, int count, COLORREF color) {
  list->Create(20, 20, ILC_COLOR24, count, 0);
  CBitmap bitmap;
  CDC screen;
  screen.Attach(::GetDC(nullptr));
  bitmap.CreateCompatibleBitmap(&screen, 20 * count, 20);
  ::ReleaseDC(nullptr, screen.Detach());
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  HGDIOBJ old = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, 20 * count, 20, color);
  dc.SelectObject(old);
  list->Add(&bitmap, (CBitmap*)nullptr);
}

// An image list whose image i is a solid square of colours[i].
void MakeColourList(CImageList* list, const std::vector<COLORREF>& colours) {
  list->Create(20, 20, ILC_COLOR24, (int)colours.size(), 0);
  for (COLORREF colour : colours) {
    CImageList one;
    MakeSolidList(&one, 1, colour);
    HICON icon = ImageList_GetIcon(one.m_hImageList, 0, ILD_NORMAL);
    list->Add(icon);
    ::DestroyIcon(icon);
  }
}

class Panel : public CWnd {
 public:
  bool deleteAllowed = false;
  int adds = 0;
  // The colour the panel tells its bars it stands on; CLR_INVALID tells none.
  COLORREF background = CLR_INVALID;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == CXTPToolBar::BackgroundColourQuery()) return background == CLR_INVALID ? 0 : background + 1;
    return CWnd::WindowProc(message, wParam, lParam);
  }

 protected:
  void OnAdd() { ++adds; }
  void OnDelete() {}
  void OnUpdateDelete(CCmdUI* ui) { ui->Enable(deleteAllowed); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Panel, CWnd)
  ON_COMMAND(ID_ADD_TRANSACTION, OnAdd)
  ON_COMMAND(ID_DELETE_TRANSACTION, OnDelete)
  ON_UPDATE_COMMAND_UI(ID_DELETE_TRANSACTION, OnUpdateDelete)
END_MESSAGE_MAP()

class ToolBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(panel.CreateEx(0, nullptr, "panel", WS_POPUP | WS_VISIBLE, CRect(30, 30, 730, 200), nullptr, 0));
    bars = CXTPCommandBars::CreateCommandBars();
    bars->SetSite(&panel);
    bars->GetCommandBarsOptions()->szIcons = CSize(20, 20);
    CImageList normal, hot, disabled;
    MakeSolidList(&normal, 14, kNormal);
    MakeSolidList(&hot, 14, kHot);
    MakeSolidList(&disabled, 14, kDisabled);
    CXTPImageManager* images = bars->GetImageManager();
    ASSERT_TRUE(images->SetIcons(IDR_ACCOUNT_TOOLBAR, &normal, CXTPImageManager::imageNormal));
    ASSERT_TRUE(images->SetIcons(IDR_ACCOUNT_TOOLBAR, &hot, CXTPImageManager::imageHot));
    ASSERT_TRUE(images->SetIcons(IDR_ACCOUNT_TOOLBAR, &disabled, CXTPImageManager::imageDisabled));
    toolbar = bars->Add("Account Toolbar", 0);
    ASSERT_NE(nullptr, toolbar);
    ASSERT_TRUE(toolbar->LoadToolBar(IDR_ACCOUNT_TOOLBAR));
  }
  void TearDown() override {
    bars->InternalRelease();
    panel.DestroyWindow();
  }
  CRect ButtonRect(UINT id) {
    CRect r;
    toolbar->SendMessage(TB_GETRECT, id, (LPARAM)&r);
    return r;
  }
  Panel panel;
  CXTPCommandBars* bars = nullptr;
  CXTPToolBar* toolbar = nullptr;
};

TEST_F(ToolBarTest, ButtonsComeFromTheResourceWithGroupsAndCaptions) {
  CXTPControls* controls = toolbar->GetControls();
  ASSERT_EQ(14, controls->GetCount());
  struct Case { int index; int id; bool beginGroup; };
  const Case cases[] = {{0, ID_ADD_TRANSACTION, false}, {1, ID_EDIT_TRANSACTION, false},
                        {2, ID_DELETE_TRANSACTION, true}, {13, ID_HELP, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.id, controls->GetAt(c.index)->GetID());
    EXPECT_EQ(c.beginGroup, controls->GetAt(c.index)->GetBeginGroup()) << c.index;
  }
  CXTPControl* add = controls->FindControl(ID_ADD_TRANSACTION);
  add->SetStyle(CXTPControl::styleIconAndCaption);
  add->SetCaption("Add");
  int wideWith = ButtonRect(ID_ADD_TRANSACTION).Width();
  add->SetStyle(CXTPControl::styleIcon);
  EXPECT_LT(ButtonRect(ID_ADD_TRANSACTION).Width(), wideWith);  // the caption took room
  // The toolbar docks at the top of its site.
  CRect bar;
  toolbar->GetWindowRect(&bar);
  panel.ScreenToClient(&bar);
  EXPECT_EQ(0, bar.top);
  EXPECT_GT(bar.Height(), 20);
}

// Each button shows the image its command was given, in every state, whether the bar takes the
// image lists whole (every state's images in one list, a command's at one index in the three) or
// image by image (here one command has no hot image of its own and shows its normal one).
TEST_F(ToolBarTest, EachButtonShowsItsOwnImage) {
  std::vector<UINT> commands;
  for (UINT id : LoadToolBarResource(IDR_ACCOUNT_TOOLBAR))
    if (id != 0) commands.push_back(id);
  ASSERT_EQ(14u, commands.size());
  // The images lie in the opposite order to the buttons.
  std::vector<UINT> reversed(commands.rbegin(), commands.rend());
  std::vector<COLORREF> colours;
  for (size_t i = 0; i < reversed.size(); ++i) colours.push_back(RGB(30 + 15 * (int)i, 250 - 12 * (int)i, 90));
  for (bool oneMissingHot : {false, true}) {
    SCOPED_TRACE(oneMissingHot ? "image by image" : "lists whole");
    CImageList normal, hot, disabled;
    MakeColourList(&normal, colours);
    MakeColourList(&hot, colours);
    MakeColourList(&disabled, colours);
    CXTPCommandBars* own = CXTPCommandBars::CreateCommandBars();
    own->SetSite(&panel);
    own->GetCommandBarsOptions()->szIcons = CSize(20, 20);
    CXTPImageManager* images = own->GetImageManager();
    ASSERT_TRUE(images->SetIcons(reversed.data(), (int)reversed.size(), &normal, CXTPImageManager::imageNormal));
    ASSERT_TRUE(images->SetIcons(reversed.data(), (int)reversed.size() - (oneMissingHot ? 1 : 0), &hot,
                                 CXTPImageManager::imageHot));
    ASSERT_TRUE(images->SetIcons(reversed.data(), (int)reversed.size(), &disabled, CXTPImageManager::imageDisabled));
    toolbar->ShowWindow(SW_HIDE);
    CXTPToolBar* bar = own->Add("Colours", 0);
    ASSERT_NE(nullptr, bar);
    ASSERT_TRUE(bar->LoadToolBar(IDR_ACCOUNT_TOOLBAR));
    for (int state = 0; state < 2; ++state) {
      for (size_t i = 0; i < reversed.size(); ++i) {
        bar->SendMessage(TB_ENABLEBUTTON, reversed[i], MAKELPARAM(state == 0, 0));
      }
      gui::Picture picture = gui::Capture(bar->m_hWnd, true);
      for (size_t i = 0; i < reversed.size(); ++i) {
        CRect r;
        bar->SendMessage(TB_GETRECT, reversed[i], (LPARAM)&r);
        EXPECT_GT(picture.CountColor(r, colours[i]), 200) << "command " << reversed[i] << (state ? " disabled" : "");
      }
    }
    own->InternalRelease();
    toolbar->ShowWindow(SW_SHOW);
  }
}

TEST_F(ToolBarTest, HiddenControlsHaveNoButton) {
  EXPECT_GE(toolbar->CommandToIndex(ID_EDIT_TRANSACTION), 0);
  toolbar->GetControls()->FindControl(ID_EDIT_TRANSACTION)->SetHideFlag(CXTPControl::hideGeneric, true);
  EXPECT_EQ(-1, toolbar->CommandToIndex(ID_EDIT_TRANSACTION));
  toolbar->GetControls()->FindControl(ID_EDIT_TRANSACTION)->SetHideFlag(CXTPControl::hideGeneric, false);
  EXPECT_GE(toolbar->CommandToIndex(ID_EDIT_TRANSACTION), 0);
}

TEST_F(ToolBarTest, ChangesTouchTheirButtonsAndTheImageListsStayInUse) {
  HIMAGELIST shown = (HIMAGELIST)toolbar->SendMessage(TB_GETIMAGELIST);
  ASSERT_NE(nullptr, shown);
  LRESULT count = toolbar->SendMessage(TB_BUTTONCOUNT);
  TBBUTTONINFOA mark = {};
  mark.cbSize = sizeof mark;
  mark.dwMask = TBIF_BYINDEX | TBIF_LPARAM;
  mark.lParam = 0x5151;  // a rebuilt button would lose this mark
  toolbar->SendMessage(TB_SETBUTTONINFOA, 0, (LPARAM)&mark);
  CXTPControl* edit = toolbar->GetControls()->FindControl(ID_EDIT_TRANSACTION);
  edit->SetHideFlag(CXTPControl::hideGeneric, true);
  edit->SetCaption("Edit");
  edit->SetHideFlag(CXTPControl::hideGeneric, false);
  // Hiding, showing and captioning one control made no new buttons and no new lists.
  EXPECT_EQ(shown, (HIMAGELIST)toolbar->SendMessage(TB_GETIMAGELIST));
  EXPECT_EQ(count, toolbar->SendMessage(TB_BUTTONCOUNT));
  TBBUTTON first = {};
  toolbar->SendMessage(TB_GETBUTTON, 0, (LPARAM)&first);
  EXPECT_EQ(0x5151u, first.dwData);
  EXPECT_GE(toolbar->CommandToIndex(ID_EDIT_TRANSACTION), 0);
  // A new control makes the buttons again; the toolbar's lists are the bar's live ones.
  toolbar->GetControls()->Add(CXTPControl::typeButton, ID_ADD_TRANSACTION + 500);
  HIMAGELIST now = (HIMAGELIST)toolbar->SendMessage(TB_GETIMAGELIST);
  ASSERT_NE(nullptr, now);
  EXPECT_EQ(14, ImageList_GetImageCount(now));
  EXPECT_EQ(count + 1, toolbar->SendMessage(TB_BUTTONCOUNT));
  gui::Picture picture = gui::Capture(toolbar->m_hWnd, true);
  EXPECT_GT(picture.CountColor(ButtonRect(ID_ADD_TRANSACTION), kNormal), 200);
}

TEST_F(ToolBarTest, IdleUpdateSetsStatesAndTheImagesFollowThem) {
  bars->UpdateCommandBars();
  CXTPControls* controls = toolbar->GetControls();
  struct Case { UINT id; bool enabled; COLORREF image; };
  const Case cases[] = {
      {ID_ADD_TRANSACTION, true, kNormal},       // a handler exists
      {ID_DELETE_TRANSACTION, false, kDisabled}, // its update handler refuses it
      {ID_QUICK_REPORT, false, kDisabled},       // no handler at all
  };
  gui::Picture picture = gui::Capture(toolbar->m_hWnd, true);
  ASSERT_FALSE(picture.Empty());
  for (const Case& c : cases) {
    EXPECT_EQ(c.enabled, controls->FindControl((int)c.id)->GetEnabled()) << c.id;
    EXPECT_EQ(c.enabled, toolbar->SendMessage(TB_ISBUTTONENABLED, c.id) != 0) << c.id;
    CRect r = ButtonRect(c.id);
    EXPECT_GT(picture.CountColor(r, c.image), 200) << c.id;
  }
  panel.deleteAllowed = true;
  bars->UpdateCommandBars();
  EXPECT_TRUE(controls->FindControl(ID_DELETE_TRANSACTION)->GetEnabled());
  // A pressed button sends its command to the site.
  panel.SendMessage(WM_COMMAND, MAKEWPARAM(ID_ADD_TRANSACTION, BN_CLICKED), (LPARAM)toolbar->m_hWnd);
  EXPECT_EQ(1, panel.adds);
}

TEST_F(ToolBarTest, TooltipsComeFromTheControls) {
  CXTPControl* add = toolbar->GetControls()->FindControl(ID_ADD_TRANSACTION);
  add->SetTooltip("Add a new transaction to the account");
  struct Case { UINT code; };
  const Case cases[] = {{(UINT)TTN_GETDISPINFOA}, {(UINT)TTN_GETDISPINFOW}};
  for (const Case& c : cases) {
    NMTTDISPINFOW info = {};  // the narrow and wide forms share the header and the text pointer
    info.hdr = {toolbar->m_hWnd, ID_ADD_TRANSACTION, c.code};
    toolbar->SendMessage(WM_NOTIFY, ID_ADD_TRANSACTION, (LPARAM)&info);
    ASSERT_NE(nullptr, info.lpszText);
    if (c.code == (UINT)TTN_GETDISPINFOA)
      EXPECT_STREQ("Add a new transaction to the account", (const char*)info.lpszText);
    else
      EXPECT_STREQ(L"Add a new transaction to the account", info.lpszText);
  }
}

TEST_F(ToolBarTest, BarStateSurvivesASaveAndALoad) {
  char folder[MAX_PATH];
  ::GetTempPathA(MAX_PATH, folder);
  std::string profile = std::string(folder) + "ledgerine-bars-" + std::to_string(::GetCurrentProcessId()) + ".ini";
  CWinApp app;
  app.m_pszProfileName = profile.c_str();
  CXTPControls* controls = toolbar->GetControls();
  controls->FindControl(ID_QUICK_REPORT)->SetHideFlag(CXTPControl::hideCustomize, true);
  ASSERT_TRUE(bars->SaveBarState("AccountToolbar"));
  controls->FindControl(ID_QUICK_REPORT)->SetHideFlags(0);
  controls->FindControl(ID_SHOW_ALL)->SetHideFlags(CXTPControl::hideGeneric);
  ASSERT_TRUE(bars->LoadBarState("AccountToolbar"));
  EXPECT_EQ((DWORD)CXTPControl::hideCustomize, controls->FindControl(ID_QUICK_REPORT)->GetHideFlags());
  EXPECT_EQ(0u, controls->FindControl(ID_SHOW_ALL)->GetHideFlags());
  EXPECT_EQ(-1, toolbar->CommandToIndex(ID_QUICK_REPORT));
  EXPECT_FALSE(bars->LoadBarState("NoSuchSection"));
  ::DeleteFileA(profile.c_str());
  app.m_pszProfileName = nullptr;
}

// The native control draws its buttons only: the bar fills the rest with the colour its parent
// stands on, or the system's button face when the parent does not tell, and a caption stands on
// it. (The panel itself paints nothing: what is not filled stays black.)
TEST_F(ToolBarTest, TheBarFillsItsBackgroundWithTheColourItStandsOn) {
  CXTPControl* add = toolbar->GetControls()->FindControl(ID_ADD_TRANSACTION);
  add->SetStyle(CXTPControl::styleIconAndCaption);
  add->SetCaption("Add");
  for (COLORREF told : {(COLORREF)RGB(250, 240, 200), (COLORREF)CLR_INVALID}) {
    panel.background = told;
    const COLORREF expected = told == CLR_INVALID ? ::GetSysColor(COLOR_BTNFACE) : told;
    gui::Picture picture = gui::Capture(toolbar->m_hWnd, true);
    ASSERT_FALSE(picture.Empty());
    const CRect button = ButtonRect(ID_ADD_TRANSACTION);
    const RECT below = {0, button.bottom, picture.width, picture.height};
    ASSERT_GT(below.bottom, below.top);
    EXPECT_EQ((below.right - below.left) * (below.bottom - below.top), picture.CountColor(below, expected));
    // Beside its image the button shows its caption on that colour: background and darker text.
    const RECT caption = {button.left + 26, button.top, button.right, button.bottom};
    EXPECT_GT(picture.CountColor(caption, expected), 50);
    EXPECT_GT(picture.CountColor(caption, RGB(0, 0, 0)), 5);
  }
}

TEST_F(ToolBarTest, HotImageUnderTheMouse) {
  CRect r = ButtonRect(ID_ADD_TRANSACTION);
  toolbar->SendMessage(TB_SETHOTITEM, (WPARAM)toolbar->CommandToIndex(ID_ADD_TRANSACTION), 0);
  gui::Picture picture = gui::Capture(toolbar->m_hWnd, true);
  EXPECT_GT(picture.CountColor(r, kHot), 200);
}

}  // namespace
