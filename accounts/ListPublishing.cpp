/*
 * Publishes the rows of a list control to a PDF or CSV file at a path the user picks. Both entry
 * points take the same course: turn away an empty list, ask for the path, gather texts and fonts
 * under a wait cursor, let a publisher write the table, and pass the outcome to Finish. Finish
 * does the reporting, and runs after the wait cursor has ended because it may open a message box.
 */
#include "accounts/ListPublishing.h"

#include <vector>

#include "accounts/GdiFontDataSource.h"
#include "accounts/core/CsvTablePublisher.h"
#include "accounts/core/ListPublishTable.h"
#include "accounts/core/PDFInterface.h"
#include "accounts/core/PdfTablePublisher.h"
#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "platform/helpers/SystemHelpers.h"
#include "resources/publish_resource.h"
#include "shell/MainFrame.h"

namespace {

// An id without a string gives empty text, as the buffer starts zeroed; text beyond 511 characters
// is cut.
CKeelString LoadText(UINT id) {
  char text[512] = {};
  ::LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
  return CKeelString(text);
}

CPDFLogFont ToLogFont(CFont* font) {
  CPDFLogFont result;
  LOGFONTA lf = {};
  // An unusable font yields the default description instead of being skipped, so the positions in
  // ListFonts do not shift.
  if (font == nullptr || font->m_hObject == nullptr || font->GetLogFont(&lf) == 0) return result;
  result.faceName = lf.lfFaceName;
  // The sign is kept: GDI takes a negative height as character height and a positive one as cell
  // height.
  result.height = lf.lfHeight;
  result.weight = lf.lfWeight;
  result.italic = lf.lfItalic != 0;
  return result;
}

// The list's screen font first, then its cell fonts in their order.
std::vector<CPDFLogFont> ListFonts(CColumnViewControl* list) {
  std::vector<CPDFLogFont> fonts;
  fonts.push_back(ToLogFont(list->GetControlFont()));
  // Cell font i lands at index i + 1: with two cell fonts the vector holds three entries, and font
  // 1 is at index 2.
  for (int i = 0; i < list->GetFontCount(); ++i) fonts.push_back(ToLogFont(list->GetFontAt(i)));
  return fonts;
}

PublishTexts Texts(const CKeelString& title, const CKeelString& subtitle, UINT asOf, UINT failed) {
  PublishTexts texts;
  texts.title = title;
  texts.subtitle = subtitle;
  texts.asOfFormat = LoadText(asOf);
  texts.today = FormatDate(GetCurrentFileTime(), false, false);
  texts.pageFormat = LoadText(IDS_PDF_PAGE);
  texts.failedFormat = LoadText(failed);
  return texts;
}

bool Finish(CColumnViewControl* list, CMainFrame* frame, PublishResult result, const CKeelString& path,
            const CKeelString& message) {
  if (result == PublishResult::kPublished) {
    // The status bar says where the file is, also when no program opens it: a missing
    // association leaves the file unopened, without a message, since the shell's own error box
    // would stand over the program after the publish succeeded.
    frame->SetStatusText(FormatWithText(LoadText(IDS_PUBLISHED_TO), path));
    OpenWithShell(path, frame->m_hWnd != nullptr ? frame->m_hWnd : list->m_hWnd, true);
    return true;
  }
  // A failure without a message returns false silently.
  if (!message.IsEmpty()) frame->ShowMessageBox(list, message, MB_OK | MB_ICONERROR, false);
  return false;
}

}  // namespace

bool PublishListToPDF(CColumnViewControl* list, CMainFrame* frame, const CKeelString& title,
                      const CKeelString& subtitle) {
  if (list == nullptr || frame == nullptr || list->GetDisplayRowCount() == 0) return false;
  const CKeelString path = frame->BrowseForPdfFile(IDS_PUBLISH_PDF_TITLE, list);
  // Leaving here, before the wait cursor begins, keeps its begin and end calls paired.
  if (path.IsEmpty()) return false;
  frame->BeginWaitCursor();
  const PublishTexts texts = Texts(title, subtitle, IDS_PDF_AS_OF, IDS_PUBLISH_PDF_FAILED);
  CListPublishTable table(list, ListFonts(list), list->m_bAlternateRows);
  CGdiFontDataSource fontData(list->m_hWnd);
  CKeelString message;
  PublishResult result;
  {
    // The block destroys the publisher, then the PDF object it was given, before Finish asks the
    // shell to open the file.
    CPDFInterface pdf;
    CPdfTablePublisher publisher(table, texts, &fontData);
    result = publisher.PublishToPDF(&pdf, path, &message);
  }
  frame->EndWaitCursor();
  // Only a missing font gets this fallback text; a message the publisher set is kept.
  if (result == PublishResult::kNoFont && message.IsEmpty()) message = FormatWithText(texts.failedFormat, path);
  return Finish(list, frame, result, path, message);
}

bool PublishListToCSV(CColumnViewControl* list, CMainFrame* frame, const CKeelString& title,
                      const CKeelString& subtitle) {
  if (list == nullptr || frame == nullptr || list->GetDisplayRowCount() == 0) return false;
  const CKeelString path = frame->BrowseForCsvFile(IDS_PUBLISH_CSV_TITLE, list);
  if (path.IsEmpty()) return false;
  frame->BeginWaitCursor();
  const PublishTexts texts = Texts(title, subtitle, IDS_CSV_AS_OF, IDS_PUBLISH_CSV_FAILED);
  CListPublishTable table(list, ListFonts(list), list->m_bAlternateRows);
  CKeelString message;
  const PublishResult result = PublishTableToCsv(table, texts, path, &message);
  frame->EndWaitCursor();
  return Finish(list, frame, result, path, message);
}
