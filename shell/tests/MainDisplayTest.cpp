// The main display under Wine: the task tree built from the frame's account map, panels made by
// the factory for tasks and accounts, and panels that keep identifiers across account reloads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/AccountEntry.h"
#include "platform/framework/Geometry.h"
#include "platform/harness/GuiHarness.h"
#include "shell/MainDisplay.h"
#include "shell/MainFrame.h"

namespace {

struct SPanelLog {
  int made = 0;
  int refreshed = 0;
  int reloaded = 0;
};

class CTestPanel : public CClientTaskPanelControlBase {
 public:
  CTestPanel(SPanelLog* log, int64_t accountId) : m_log(log), m_accountId(accountId) { ++log->made; }
  bool RefreshData() override {
    ++m_log->refreshed;
    return true;
  }
  int64_t GetAccountId() const override { return m_accountId; }
  void SetAccountId(int64_t accountId) override { m_accountId = accountId; }
  void OnAccountsReloaded() override { ++m_log->reloaded; }

 private:
  SPanelLog* m_log;
  int64_t m_accountId;
};

// The frame's window is not made here (it would open a database); the display takes its place
// from the client area the frame reports.
class CTestFrame : public CMainFrame {
 public:
  RECT* GetClientAreaRect(RECT* out) override {
    *out = {0, 0, 800, 700};
    return out;
  }
};

class MainDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                CRect(20, 20, 820, 720), nullptr, 0));
    m_display.m_pFrame = &m_frame;
    ASSERT_TRUE(m_display.Create(&m_host, 260));
    m_display.RecalcLayout();
    m_display.GetPanelFactory().Register(4017, [this] { return std::make_unique<CTestPanel>(&m_log, -1); });
    m_display.SetAccountPanelMaker([this](int64_t id) { return std::make_unique<CTestPanel>(&m_log, id); });
  }
  void TearDown() override {
    m_display.ResetCurrentPanel();
    m_display.DestroyWindow();
    m_host.DestroyWindow();
  }
  void AddAccount(int64_t id, const char* name, int32_t type, double balance, bool active = true) {
    CAccountEntry* account = new CAccountEntry();
    account->ID = id;
    account->Name = name;
    account->AccountType = type;
    account->CurrentBalance = balance;
    account->Active = active;
    m_frame.GetLists().GetAccounts().Add(id, account);
  }
  // Text of the account's item, or "-" when it has none.
  std::string ItemText(int64_t accountId) {
    CTaskPanelItem* item = m_display.GetTaskTree()->FindAccountItem(accountId);
    return item != nullptr ? CKeelString(item->m_text).GetNarrowText() : "-";
  }
  std::string GroupOf(int64_t accountId) {
    CTaskPanelItem* item = m_display.GetTaskTree()->FindAccountItem(accountId);
    return item != nullptr ? CKeelString(item->m_pGroup->m_title).GetNarrowText() : "-";
  }

  CTestFrame m_frame;
  CWnd m_host;
  CMainDisplay m_display;
  SPanelLog m_log;
};

TEST_F(MainDisplayTest, ActiveAccountsStandInTheGroupOfTheirKindWithNameLeftAndBalanceRight) {
  AddAccount(4064, "Bank", 0, 1234.5);  // a record ID equal to the Net Income chart's task
  AddAccount(2, "Reserve", 1, 10);
  AddAccount(3, "Broker", 2, 0);
  AddAccount(4, "Visa", 3, -55.25);
  AddAccount(5, "Home", 4, -90000);
  AddAccount(6, "Closed", 0, 1, false);
  AddAccount(7, "Odd", 9, 1);
  EXPECT_TRUE(m_display.RebuildTaskTree());

  const struct {
    int64_t id;
    const char* group;
  } cases[] = {{4064, "Checking"}, {2, "Savings"}, {3, "Investment"}, {4, "Credit"},
               {5, "Loan"},        {6, "-"},       {7, "-"}};
  for (const auto& c : cases) EXPECT_EQ(c.group, GroupOf(c.id)) << c.id;
  const std::string bank = ItemText(4064);
  ASSERT_GT(bank.size(), 20u) << bank;
  EXPECT_EQ("Bank ", bank.substr(0, 5));
  EXPECT_EQ(" $1,234.50", bank.substr(bank.size() - 10));
  EXPECT_EQ("$-55.25", ItemText(4).substr(ItemText(4).size() - 7));
  // The account item never opens the chart with the same number, and vice versa.
  EXPECT_NE(4064, m_display.GetTaskTree()->FindAccountItem(4064)->m_nId);
  EXPECT_NE(nullptr, m_display.GetTaskTree()->FindItem(4064));

  // A new balance re-formats the item from the map.
  m_frame.GetAccount(2)->CurrentBalance = 77;
  EXPECT_TRUE(m_display.UpdateAccountBalance(2, 77));
  EXPECT_EQ("$77.00", ItemText(2).substr(ItemText(2).size() - 6));

  EXPECT_TRUE(m_display.ClearTaskTreeAccounts());
  EXPECT_EQ("-", GroupOf(4064));
}

TEST_F(MainDisplayTest, ATaskOpensItsRegisteredPanelOnceAndAnUnregisteredOneOpensNothing) {
  ASSERT_TRUE(m_display.ShowPanel(4017));
  CClientTaskPanelControlBase* panel = m_display.GetCurrentPanel();
  ASSERT_NE(nullptr, panel);
  EXPECT_TRUE(::IsWindow(panel->m_hWnd));
  EXPECT_EQ(&m_display, panel->GetDisplay());
  EXPECT_EQ(&m_frame, panel->GetFrame());
  EXPECT_EQ(m_frame.GetDatabase(), panel->GetDatabaseInterface());
  EXPECT_EQ(RGB(238, 238, 244), panel->GetBackgroundColor());
  CRect rect;
  panel->GetWindowRect(&rect);
  m_display.ScreenToClient(&rect);
  EXPECT_EQ(255, rect.left);
  EXPECT_EQ(0, rect.top);
  EXPECT_EQ(800, rect.right);
  EXPECT_EQ(700, rect.bottom);
  EXPECT_EQ(1, m_log.refreshed);
  EXPECT_TRUE(m_display.GetTaskTree()->FindItem(4017)->m_bSelected);

  // The shown task again: the panel keeps its state.
  EXPECT_FALSE(m_display.ShowPanel(4017));
  EXPECT_EQ(panel, m_display.GetCurrentPanel());
  EXPECT_EQ(1, m_log.made);

  // A task nobody registered closes the shown panel and opens none.
  EXPECT_FALSE(m_display.ShowPanel(4064));
  EXPECT_EQ(nullptr, m_display.GetCurrentPanel());
  EXPECT_EQ(1, m_log.made);
}

TEST_F(MainDisplayTest, AnAccountItemOpensItsPanelAndMakesTheAccountCurrent) {
  AddAccount(11, "Bank", 0, 5);
  AddAccount(12, "Card", 3, 5);
  m_display.RebuildTaskTree();
  const int32_t item = m_display.GetTaskTree()->FindAccountItem(12)->m_nId;
  ASSERT_TRUE(m_display.ShowPanel(item));
  EXPECT_EQ(12, m_display.GetCurrentPanel()->GetAccountId());
  EXPECT_EQ(12, m_frame.GetLists().GetCurrentAccountId());

  ASSERT_TRUE(m_display.ShowAccountLedger(11));
  EXPECT_EQ(11, m_display.GetCurrentPanel()->GetAccountId());
  EXPECT_EQ(11, m_frame.GetLists().GetCurrentAccountId());
  // An item identifier that belongs to no account opens nothing.
  EXPECT_FALSE(m_display.ShowPanel(CAccountItemIds::kFirstId + 500));
  EXPECT_EQ(-1, m_frame.GetLists().GetCurrentAccountId());
  EXPECT_FALSE(m_display.ShowAccountLedger(99));
}

TEST_F(MainDisplayTest, AnOpenAccountPanelFollowsReloadsByIdentifierAndIsDetachedWhenItsAccountGoes) {
  AddAccount(21, "Bank", 0, 5);
  AddAccount(22, "Card", 3, 5);
  m_display.RebuildTaskTree();
  ASSERT_TRUE(m_display.ShowAccountLedger(21));

  // The whole map is reloaded: new objects, the same identifiers.
  m_frame.GetLists().ClearAccounts();
  AddAccount(21, "Bank renamed", 0, 6);
  AddAccount(22, "Card", 3, 5);
  m_display.RebuildTaskTree();
  EXPECT_EQ(21, m_display.GetCurrentPanel()->GetAccountId());
  EXPECT_EQ(1, m_log.reloaded);
  EXPECT_TRUE(m_display.GetTaskTree()->FindAccountItem(21)->m_bSelected);
  // After a rebuild the item opens the ledger afresh.
  EXPECT_TRUE(m_display.ShowAccountLedger(21));
  EXPECT_EQ(2, m_log.made);

  // Inactivated: the panel stays, detached from any account.
  m_frame.GetLists().ClearAccounts();
  AddAccount(21, "Bank renamed", 0, 6, false);
  AddAccount(22, "Card", 3, 5);
  m_display.RebuildTaskTree();
  ASSERT_NE(nullptr, m_display.GetCurrentPanel());
  EXPECT_EQ(-1, m_display.GetCurrentPanel()->GetAccountId());
  EXPECT_EQ(2, m_log.reloaded);
  EXPECT_EQ(nullptr, m_display.GetTaskTree()->FindAccountItem(21));
}

}  // namespace
