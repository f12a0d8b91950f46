// The file pickers through the dialog seams: one file, several files of one folder, the save
// dialog's flags and title, and nothing without an owner window.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/framework/ModalSeams.h"
#include "ui/BrowseForFile.h"
#include "ui/BrowseForFolder.h"

namespace {

// Checks the file and folder pickers without showing a system dialog. A test installs a function
// in the modal seams; it receives the OPENFILENAMEA the picker filled in, writes a choice into its
// buffer and returns true for OK or false for cancel. The test then compares what the picker
// returns with that choice.
class PickersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
  }
  void TearDown() override {
    // The installed functions capture this fixture or a test's locals, so none may stay callable
    // after the test.
    ResetModalSeams();
    owner.DestroyWindow();
  }
  // The dialog's answer: the buffer the user's choice leaves behind.
  void Answer(const char* bytes, size_t size) {
    // The bytes hold embedded NULs, so the length is passed rather than measured.
    answer.assign(bytes, size);
    AfxModalSeams().openFileDialog = [this](OPENFILENAMEA* ofn) {
      // A shallow copy: read only plain values such as Flags from it later, not its pointers.
      seen = *ofn;
      memcpy(ofn->lpstrFile, answer.data(), answer.size());
      return true;
    };
  }
  CWnd owner;
  std::string answer;
  OPENFILENAMEA seen = {};
};

TEST_F(PickersTest, OpenDialogReturnsOneFileOrEveryFileOfAMultipleSelection) {
  CBrowseForFile picker;
  EXPECT_TRUE(picker.ShowOpenDialog("Statements\0*.qfx\0\0", false).IsEmpty());  // no owner
  picker.m_pOwner = &owner;
  const char three[] = "C:\\bank\0jan.qfx\0feb.qfx\0mar.qfx\0\0";
  Answer(three, sizeof three);
  CKeelString first = picker.ShowOpenDialog("Statements\0*.qfx\0\0", true);
  // The return value is the folder alone; the full paths, folder plus name, are in GetChosenFiles.
  EXPECT_STREQ("C:\\bank", first.GetNarrowText());
  ASSERT_EQ(3u, picker.GetChosenFiles().size());
  CKeelString third(picker.GetChosenFiles()[2]);
  EXPECT_STREQ("C:\\bank\\mar.qfx", third.GetNarrowText());
  EXPECT_EQ((DWORD)0x881A04, seen.Flags);
  EXPECT_EQ(32767u, seen.nMaxFile);

  // A multiple selection of one existing file comes back as that file.
  std::string path = std::string(getenv("TEMP") ? getenv("TEMP") : ".") + "\\picked.qfx";
  // The temporary stream closes at the semicolon, so the file exists before the picker runs.
  std::ofstream(path) << "x";
  Answer(path.c_str(), path.size() + 2);
  CKeelString one = picker.ShowOpenDialog("Statements\0*.qfx\0\0", true);
  EXPECT_STREQ(path.c_str(), one.GetNarrowText());
  ASSERT_EQ(1u, picker.GetChosenFiles().size());
  CKeelString chosen(picker.GetChosenFile());
  EXPECT_STREQ(path.c_str(), chosen.GetNarrowText());
  remove(path.c_str());

  // Cancel leaves the result empty.
  AfxModalSeams().openFileDialog = [](OPENFILENAMEA*) { return false; };
  EXPECT_TRUE(picker.ShowOpenDialog("Statements\0*.qfx\0\0", false).IsEmpty());
}

TEST_F(PickersTest, SaveDialogAsksWithTitleAndOverwritePrompt) {
  CBrowseForFile picker;
  picker.m_pOwner = &owner;
  picker.m_initialFile = "Ledger.pdf";
  std::string title;
  DWORD flags = 0;
  AfxModalSeams().saveFileDialog = [&](OPENFILENAMEA* ofn) {
    title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    flags = ofn->Flags;
    // Checked on both calls, so the first choice must not replace the initial name.
    EXPECT_STREQ("Ledger.pdf", ofn->lpstrFile);
    strcpy(ofn->lpstrFile, "C:\\out\\Ledger.pdf");
    return true;
  };
  CKeelString caption("Publish as PDF");
  CKeelString chosen = picker.ShowSaveDialog("PDF\0*.pdf\0\0", &caption, true);
  EXPECT_STREQ("C:\\out\\Ledger.pdf", chosen.GetNarrowText());
  EXPECT_EQ("Publish as PDF", title);
  // Only bit 0x2 differs from the flags expected below, where the last argument is false.
  EXPECT_EQ((DWORD)0x880802, flags);
  picker.ShowSaveDialog("PDF\0*.pdf\0\0", nullptr, false);
  EXPECT_EQ("", title);
  EXPECT_EQ((DWORD)0x880800, flags);
}

TEST_F(PickersTest, FolderChooserNeedsAnOwner) {
  CBrowseForFolder chooser;
  chooser.SetSelectedFolder("C:\\old\\");
  // Without an owner, Browse also clears the folder set just before.
  EXPECT_TRUE(chooser.Browse().IsEmpty());
  EXPECT_TRUE(chooser.GetSelectedFolder().IsEmpty());
}

}  // namespace
