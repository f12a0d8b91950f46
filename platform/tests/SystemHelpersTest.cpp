// The system helpers: calendar parts, images from bitmaps, control captions, the clipboard, the
// help window's place, and the download's handling of what the server sends.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/framework/ImageList.h"
#include "platform/harness/GuiHarness.h"
#include "platform/helpers/SystemHelpers.h"
#include "platform/kit/XTPControl.h"
#include "resources/resource.h"

namespace {

TEST(SystemHelpers, CalendarParts) {
  struct Case { COleDateTime date; int32_t day; int32_t dayOfWeek; };
  // February has no 30th, so this date is invalid, and both helpers answer -1 for it.
  COleDateTime invalid(2026, 2, 30, 0, 0, 0);
  // Days of the week run from 1 for Sunday to 7 for Saturday.
  const Case cases[] = {{COleDateTime(2026, 12, 13, 10, 0, 0), 13, 1},  // a Sunday
                        {COleDateTime(2026, 12, 19, 0, 0, 0), 19, 7},   // a Saturday
                        {invalid, -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.day, GetOleDateDay(c.date));
    EXPECT_EQ(c.dayOfWeek, GetOleDateDayOfWeek(c.date));
  }
  SYSTEMTIME st = {};
  EXPECT_FALSE(OleDateToSystemTime(invalid, &st));
  // A leap day, with a different value in each field of the time so that mixed-up fields would
  // show.
  ASSERT_TRUE(OleDateToSystemTime(COleDateTime(2024, 2, 29, 13, 45, 7), &st));
  EXPECT_EQ(2024, st.wYear);
  EXPECT_EQ(2, st.wMonth);
  EXPECT_EQ(29, st.wDay);
  EXPECT_EQ(5, st.wDayOfWeek);  // a Thursday
  EXPECT_EQ(13, st.wHour);
  EXPECT_EQ(45, st.wMinute);
  EXPECT_EQ(7, st.wSecond);
  EXPECT_EQ(0, st.wMilliseconds);
}

TEST(SystemHelpers, ImageListsFromBitmapResources) {
  CImageList list;
  // The last argument is the width of one image; the strip is cut into 20 images of 20 x 20.
  ASSERT_TRUE(CreateImageListFromBitmap(IDR_MAINFRAME, &list, 20));
  EXPECT_EQ(20, list.GetImageCount());
  int cx = 0, cy = 0;
  list.GetImageSize(&cx, &cy);
  EXPECT_EQ(20, cx);
  EXPECT_EQ(20, cy);
  // Adds to the images already there: 34 - 20 = 14 come from the second bitmap.
  ASSERT_TRUE(AddBitmapToImageList(IDB_ACCOUNT_TOOLBAR, &list));
  EXPECT_EQ(34, list.GetImageCount());
  CImageList missing;
  // No bitmap has this id, and the call reports that with false.
  EXPECT_FALSE(CreateImageListFromBitmap(39999, &missing, 20));
}

TEST(SystemHelpers, ControlCaptionAndTooltipFromTheStringTable) {
  CXTPControls controls(nullptr);
  struct Case { uint32_t id; bool result; const char* caption; const char* tooltip; };
  // A string may bring a caption and a tooltip, or a caption alone. In the second case the old
  // tooltip stays and the call still succeeds.
  const Case cases[] = {
      {ID_ADD_TRANSACTION, true, "Add", "Add a new transaction to the account"},
      {ID_ALL_MEMORIZED_TRANSACTIONS, true, "All Memorized Transactions", "old tip"},
      {39999, false, "old", "old tip"},  // no such string: the control keeps its caption
  };
  for (const Case& c : cases) {
    CXTPControl control(&controls, CXTPControl::typeButton, 1);
    control.SetCaption("old");
    control.SetTooltip("old tip");
    EXPECT_EQ(c.result, SetCommandControlTextFromResource(c.id, &control)) << c.id;
    EXPECT_EQ(c.caption, control.GetCaption());
    EXPECT_EQ(c.tooltip, control.GetTooltip());
    // Expected in all three cases, so also where the string is missing.
    EXPECT_EQ(CXTPControl::styleIconAndCaption, control.GetStyle());
  }
}

TEST(SystemHelpers, ClipboardKeepsTheTextsWidth) {
  CKeelString wide;
  wide.Assign(u"Caf\u00e9 \u20ac5");
  ASSERT_TRUE(CopyTextToClipboard(nullptr, wide));
  EXPECT_TRUE(ClipboardHasText());
  CKeelString back = GetClipboardText();
  // The accented letter and the euro sign must come back as wide text, not squeezed into a code
  // page on the way.
  EXPECT_TRUE(back.IsWide());
  EXPECT_TRUE(back == wide);
  ASSERT_TRUE(CopyTextToClipboard(nullptr, "plain"));
  EXPECT_TRUE(GetClipboardText() == CKeelString("plain"));
  // Empty text is refused and reported as false.
  EXPECT_FALSE(CopyTextToClipboard(nullptr, ""));
}

TEST(SystemHelpers, HelpWindowPlacement) {
  struct Case { RECT desktop; bool ok; RECT placed; };
  const Case cases[] = {
      {{0, 0, 1280, 1024}, true, {100, 112, 1180, 912}},
      {{0, 0, 1920, 1080}, true, {375, 140, 1545, 940}},
      {{0, 0, 200, 900}, false, {}},
  };
  for (const Case& c : cases) {
    RECT out = {};
    EXPECT_EQ(c.ok, ComputeHelpWindowRect(c.desktop, &out));
    if (!c.ok) continue;
    EXPECT_EQ(c.placed.left, out.left);
    EXPECT_EQ(c.placed.top, out.top);
    EXPECT_EQ(c.placed.right, out.right);
    EXPECT_EQ(c.placed.bottom, out.bottom);
  }
  // Starts as a value other than null, so the test can see that the failing call clears it. It is
  // not used as a window.
  HWND window = (HWND)1;
  EXPECT_FALSE(ShowHtmlHelp("", 0, &window));
  EXPECT_EQ(nullptr, window);
}

TEST(SystemHelpers, ScreenRectToClientMovesBothCorners) {
  HWND window = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 130, 70, 200, 100,
                                  nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(nullptr, window);
  POINT origin = {0, 0};
  ASSERT_TRUE(::ClientToScreen(window, &origin));
  // Built from the client area's own origin, so the expected 5, 7, 45 and 27 hold wherever the
  // window stands.
  RECT rect = {origin.x + 5, origin.y + 7, origin.x + 45, origin.y + 27};
  ScreenRectToClient(window, &rect);
  EXPECT_EQ(5, rect.left);
  EXPECT_EQ(7, rect.top);
  EXPECT_EQ(45, rect.right);
  EXPECT_EQ(27, rect.bottom);
  ::DestroyWindow(window);

  // Without a window there is nothing to convert from, and the rectangle stays as it was.
  RECT same = {1, 2, 3, 4};
  ScreenRectToClient(nullptr, &same);
  EXPECT_EQ(1, same.left);
  EXPECT_EQ(4, same.bottom);
}

TEST(SystemHelpers, MailAndShellRefuseEmptyTargets) {
  EXPECT_FALSE(SendMailWithMapi("", "subject", "body"));
  EXPECT_FALSE(OpenWithShell("", nullptr));
  EXPECT_FALSE(DownloadFileOverHttps("", "/file", "c:\\x"));
}

// A published file of a kind no program opens stays unopened, quietly: no error box of the shell
// stands over the program afterwards.
TEST(SystemHelpers, AFileWithoutAProgramStaysUnopenedQuietly) {
  char folder[MAX_PATH] = {};
  ::GetTempPathA(sizeof folder, folder);
  const std::string path = std::string(folder) + "ledgerine-unopened.ledgerine-no-program";
  // The file must really exist, or the call would fail for a missing file and not for a missing
  // program.
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, file);
  std::fputs("x", file);
  std::fclose(file);
  // Starts as true, so the false expected below can only come from the call.
  bool opened = true;
  std::string shown;
  gui::WhileModal([&] { opened = OpenWithShell(path.c_str(), nullptr, true); },
                  [&](HWND box) {
                    // If a box does come up, its title is noted and OK is posted to it, so the
                    // test fails on the title instead of hanging.
                    char title[64] = "";
                    ::GetWindowTextA(box, title, sizeof title);
                    shown = title;
                    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
                  });
  EXPECT_FALSE(opened);
  EXPECT_EQ("", shown);
  ::DeleteFileA(path.c_str());
}

// A server answer for the download: status, announced length, body in pieces, a failing read.
class FakeResponse : public CHttpResponseSource {
 public:
  uint32_t status = 200;
  bool hasLength = true;
  uint64_t length = 0;
  std::vector<std::string> pieces;
  bool failAtEnd = false;

  bool SendRequest() override { return true; }
  uint32_t GetStatusCode() override { return status; }
  bool GetContentLength(uint64_t* out) override {
    *out = length;
    return hasLength;
  }
  // Hands out at most the rest of one piece per call. Asked for 4 bytes at a time, "hello " comes
  // as "hell" and "o ", and the next piece starts with a new call. Zero bytes with true mean the
  // end, so an empty string among the pieces would look like the end too.
  bool Read(void* buffer, uint32_t size, uint32_t* read) override {
    if (next >= pieces.size()) {
      *read = 0;
      // With failAtEnd the end of the data becomes a failed read, as if the connection had been
      // lost.
      return !failAtEnd;
    }
    const std::string& piece = pieces[next];
    size_t left = piece.size() - offset;
    *read = left < size ? (uint32_t)left : size;
    memcpy(buffer, piece.data() + offset, *read);
    offset += *read;
    if (offset == piece.size()) {
      ++next;
      offset = 0;
    }
    return true;
  }

 private:
  // The piece being read and the position inside it. They only move forward, so a response can be
  // read once.
  size_t next = 0, offset = 0;
};

class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[MAX_PATH];
    ::GetTempPathA(MAX_PATH, folder);
    // The process id keeps test runs going on at the same time apart. Neither this folder nor
    // "sub" is created here, so the download has to make both.
    dir = std::string(folder) + "ledgerine-download-" + std::to_string(::GetCurrentProcessId());
    path = dir + "\\sub\\file.bin";
  }
  // A folder can be removed only when it is empty, so the order is file, inner folder, outer
  // folder.
  void TearDown() override {
    ::DeleteFileA(path.c_str());
    ::RemoveDirectoryA((dir + "\\sub").c_str());
    ::RemoveDirectoryA(dir.c_str());
  }
  // Returns a marker when the file cannot be opened, which tells a missing file from an empty one;
  // the latter gives "".
  std::string ReadBack() {
    std::string content;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return "<none>";
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, n);
    fclose(f);
    return content;
  }
  std::string dir, path;
};

TEST_F(DownloadTest, OnlyAWholeBodyWithStatus200LeavesAFile) {
  struct Case { uint32_t status; bool hasLength; uint64_t length; std::vector<std::string> pieces;
                bool failAtEnd; bool ok; const char* file; };
  // The announced length is held against the sum of the pieces: 6 + 5 = 11 fits, while "tiny" and
  // "more" make 8 where 4 were announced. Without an announced length the end of the data decides.
  const Case cases[] = {
      {200, true, 11, {"hello ", "world"}, false, true, "hello world"},
      {200, false, 0, {"no ", "length"}, false, true, "no length"},
      {200, true, 11, {"hello "}, false, false, "<none>"},          // cut short: partial file removed
      {200, true, 3, {"abc"}, true, false, "<none>"},               // the connection broke off
      {200, true, 0, {}, false, false, "<none>"},                   // empty body: no file at all
      {404, true, 9, {"not found"}, false, false, "<none>"},        // an error page is no download
      {200, true, 4, {"tiny", "more"}, false, false, "<none>"},     // longer than announced
  };
  for (const Case& c : cases) {
    // A new response for each case, because reading uses it up.
    FakeResponse response;
    response.status = c.status;
    response.hasLength = c.hasLength;
    response.length = c.length;
    response.pieces = c.pieces;
    response.failAtEnd = c.failAtEnd;
    EXPECT_EQ(c.ok, DownloadResponseToFile(&response, path.c_str(), 4)) << c.file;
    // Read before the file is deleted; the deletion keeps one case's file from being taken for the
    // result of the next.
    EXPECT_EQ(c.file, ReadBack());
    ::DeleteFileA(path.c_str());
  }
}

}  // namespace
