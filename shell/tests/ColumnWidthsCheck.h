// The check that a list keeps only the user's column widths: a divider dragged with the mouse
// stores them, the list's own layout does not, even while the left button is held elsewhere (as
// a click on the task tree is while the panel it opens is laid out).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/harness/GuiHarness.h"
#include "ui/ColumnViewControl.h"

// host holds panel, which holds list; stored() reads the widths the configuration holds for the
// list; column is the divider dragged.
inline void ExpectOnlyDraggedWidthsStored(CWnd& host, CWnd& panel, CColumnViewControl& list,
                                          const std::function<std::string()>& stored, int column) {
  const int last = list.GetColumnCount() - 1;
  ASSERT_GE(last, 1);
  // Wide enough for the last column to be stretched; narrowed again while the button is held
  // below it, the layout gives the last column back its own width.
  RECT client;
  host.GetClientRect(&client);
  panel.MoveWindow(0, 0, 3000, client.bottom - 60, TRUE);
  gui::PumpPending();
  const std::string before = stored();
  const int widthBefore = list.GetColumnWidth(last);
  gui::HoldLeftButton(host.m_hWnd, 20, client.bottom - 20, [&] {
    panel.MoveWindow(0, 0, client.right, client.bottom - 60, TRUE);
    gui::PumpPending();
  });
  ASSERT_NE(widthBefore, list.GetColumnWidth(last)) << "the layout changed no width: the check checks nothing";
  EXPECT_EQ(before, stored());
  RECT item;
  HWND header = list.GetHeader()->m_hWnd;
  ASSERT_TRUE(Header_GetItemRect(header, column, &item));
  const int y = (item.top + item.bottom) / 2;
  gui::Drag(header, item.right - 1, y, item.right + 40, y, 6);
  EXPECT_NE(before, stored());
  EXPECT_NE(std::string::npos, stored().find(std::to_string(list.GetColumnWidth(column))));
}
