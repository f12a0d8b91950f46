/*
 * Checks how the host looks up and adds payees, how its list relates to rows written directly to
 * the database, and how it reads the default check layout from configuration text.
 */
#include <gtest/gtest.h>

#include "model/tests/ModelTestDatabase.h"

TEST(StandaloneHostTest, PayeesByNameIgnoringCase) {
  ModelTestDatabase t;
  ASSERT_TRUE(t.OpenCopy());
  EXPECT_EQ(-1, t.host.GetPayeeIdByName("Grocer"));
  const int64_t grocer = t.host.GetOrAddPayee("Grocer");
  ASSERT_NE(-1, grocer);
  EXPECT_EQ(grocer, t.host.GetOrAddPayee("GROCER"));
  EXPECT_EQ(grocer, t.host.GetPayeeIdByName("grocer"));
  EXPECT_EQ("Grocer", Text(t.host.GetPayeeName(grocer)));
  EXPECT_TRUE(t.host.GetPayeeName(-1).IsEmpty());
  EXPECT_EQ(1, t.db.GetRowCount("Payee"));

  // An empty name never becomes a payee.
  EXPECT_EQ(-1, t.host.GetOrAddPayee(""));
  EXPECT_EQ(-1, t.host.GetPayeeIdByName(""));
  EXPECT_EQ(1, t.db.GetRowCount("Payee"));

  int64_t id = -1;
  // A payee added through t.db does not reach the host's list, so the host finds it only after
  // ReloadPayees.
  ASSERT_TRUE(t.db.AddPayee("Baker", &id));
  EXPECT_EQ(-1, t.host.GetPayeeIdByName("baker"));
  t.host.ReloadPayees();
  EXPECT_EQ(id, t.host.GetPayeeIdByName("baker"));
  EXPECT_EQ(2, t.host.GetPayeeCount());
}

TEST(StandaloneHostTest, DefaultLayoutFromTheConfiguration) {
  // The first number of DateText becomes the font size, here 12.
  ModelTestDatabase t("[CheckPrint]\r\nDateText=12,150,40\r\nCheckWidth=6.5\r\n");
  EXPECT_TRUE(t.host.LoadDefaultCheckPrintFormat());
  EXPECT_EQ(12, t.host.GetDefaultCheckPrintFormat().DatePosition.FontSize);
  EXPECT_EQ(6.5, t.host.GetDefaultCheckPrintFormat().CheckWidth);

  // Without configuration text the load still succeeds, and the width is 6.0.
  ModelTestDatabase none;
  EXPECT_TRUE(none.host.LoadDefaultCheckPrintFormat());
  EXPECT_EQ(6.0, none.host.GetDefaultCheckPrintFormat().CheckWidth);
}
