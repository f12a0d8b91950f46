/*
 * Each helper checks its arguments, makes a short run of Win32, WinINet or MAPI calls and turns a
 * failure into false, -1 or an empty string. They are independent of each other except for the
 * bitmap loaders, which share one resource loader, and the download. There DownloadFileOverHttps
 * builds a WinINet request object, and DownloadResponseToFile drives it through the
 * CHttpResponseSource interface: send, check the status, read the length, then copy the body in
 * chunks. Handles opened here are closed here, while a clipboard block passes to the system once
 * it is accepted.
 */
#include "platform/helpers/SystemHelpers.h"

#include <wininet.h>
#include <mapi.h>
#include <htmlhelp.h>
#include <shellapi.h>

#include <memory>
#include <new>

#include "foundation/FileInterface.h"
#include "platform/framework/Gdi.h"
#include "platform/framework/ImageList.h"
#include "platform/framework/ModalSeams.h"
#include "platform/kit/XTPControl.h"

int32_t GetOleDateDay(const COleDateTime& date) {
  SYSTEMTIME st;
  if (date.GetStatus() != COleDateTime::valid || !::VariantTimeToSystemTime(date.m_dt, &st)) return -1;
  return st.wDay;
}

int32_t GetOleDateDayOfWeek(const COleDateTime& date) {
  SYSTEMTIME st;
  if (date.GetStatus() != COleDateTime::valid || !::VariantTimeToSystemTime(date.m_dt, &st)) return -1;
  // SYSTEMTIME counts from 0 for Sunday, so Saturday's 6 becomes 7.
  return st.wDayOfWeek + 1;
}

bool OleDateToSystemTime(const COleDateTime& date, SYSTEMTIME* out) {
  if (!out || date.GetStatus() != COleDateTime::valid) return false;
  SYSTEMTIME st;
  // A valid date that the conversion refuses still returns true: the fields from year to second
  // then hold 65535 and the milliseconds 0. Callers that need to tell must look at the fields.
  bool converted = ::VariantTimeToSystemTime(date.m_dt, &st) != FALSE;
  out->wYear = converted ? st.wYear : (WORD)-1;
  out->wMonth = converted ? st.wMonth : (WORD)-1;
  out->wDay = converted ? st.wDay : (WORD)-1;
  // One higher than Win32's own numbering, to agree with GetOleDateDayOfWeek.
  out->wDayOfWeek = converted ? (WORD)(st.wDayOfWeek + 1) : (WORD)-1;
  out->wHour = converted ? st.wHour : (WORD)-1;
  out->wMinute = converted ? st.wMinute : (WORD)-1;
  out->wSecond = converted ? st.wSecond : (WORD)-1;
  out->wMilliseconds = 0;
  return true;
}

namespace {

// Zero sizes without LR_DEFAULTSIZE keep the resource's own size, and LR_CREATEDIBSECTION keeps
// its own colour format instead of converting it to the display's. The caller owns the handle;
// both callers here hand it to a CBitmap.
HBITMAP LoadDibResource(uint32_t bitmapId) {
  return (HBITMAP)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0,
                               LR_CREATEDIBSECTION);
}

}  // namespace

bool CreateImageListFromBitmap(uint32_t bitmapId, CImageList* list, int imageWidth) {
  if (!list || imageWidth <= 0) return false;
  CBitmap bitmap;
  if (!bitmap.Attach(LoadDibResource(bitmapId))) return false;
  BITMAP bm = {};
  if (!bitmap.GetBitmap(&bm)) return false;
  // The height comes from the bitmap and the width from the caller: a 96 x 16 bitmap with
  // imageWidth 16 gives room for six 16 x 16 images. The list exists from here on, even if adding
  // the bitmap then fails.
  if (!list->Create(imageWidth, bm.bmHeight, ILC_COLOR32, bm.bmWidth / imageWidth, 0)) return false;
  return list->Add(&bitmap, (CBitmap*)nullptr) >= 0;
}

// Appends to a list that must already have been created; its image width decides how the bitmap is
// cut.
bool AddBitmapToImageList(uint32_t bitmapId, CImageList* list) {
  if (!list || !list->m_hImageList) return false;
  CBitmap bitmap;
  if (!bitmap.Attach(LoadDibResource(bitmapId))) return false;
  return list->Add(&bitmap, (CBitmap*)nullptr) >= 0;
}

bool SetCommandControlTextFromResource(uint32_t stringId, CXTPControl* control) {
  if (!control) return false;
  // Set before the string is loaded, so the control keeps this style even when the function
  // returns false.
  if (control->GetStyle() != CXTPControl::styleIconAndCaption) control->SetStyle(CXTPControl::styleIconAndCaption);
  CKeelString text;
  if (!text.LoadString(stringId)) return false;
  int32_t lf = text.Find('\n');
  // A text that starts with LF has an empty caption and is handled apart, because lf - 1 would be
  // -1. It then returns false below, with caption and tooltip untouched.
  CKeelString caption = lf < 0 ? text : (lf == 0 ? CKeelString() : text.Substring(0, lf - 1));
  if (caption.IsEmpty()) return false;
  control->SetCaption(caption.GetNarrowText());
  // A text without LF leaves the control's present tooltip alone.
  if (lf >= 0) control->SetTooltip(text.Substring(lf + 1).GetNarrowText());
  return true;
}

bool OpenWithShell(CKeelString target, HWND owner, bool quietly) {
  if (target.IsEmpty()) return false;
  // An installed shellOpen hook replaces the shell call altogether, and its result is returned as
  // it is; quietly does not reach it.
  if (AfxModalSeams().shellOpen) return AfxModalSeams().shellOpen(target.GetNarrowText(), owner);
  // Zeroing leaves lpVerb null, which makes the shell use the target's default verb.
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_CONNECTNETDRV | (quietly ? SEE_MASK_FLAG_NO_UI : 0);
  info.hwnd = owner ? owner : ::GetDesktopWindow();
  info.lpFile = target.GetNarrowText();
  info.nShow = SW_SHOWNORMAL;
  return ::ShellExecuteExA(&info) != FALSE;
}

bool CopyTextToClipboard(HWND owner, CKeelString text) {
  if (text.IsEmpty() || !::OpenClipboard(owner)) return false;
  ::EmptyClipboard();
  bool wide = text.IsWide();
  // The terminator is counted too: "abc" takes 4 bytes as 8-bit text and 8 as wide text.
  size_t bytes = (size_t)(text.GetLength() + 1) * (wide ? 2 : 1);
  // SetClipboardData requires a block allocated with GMEM_MOVEABLE.
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  bool ok = false;
  if (block) {
    void* target = ::GlobalLock(block);
    memcpy(target, wide ? (const void*)text.GetWideText() : (const void*)text.GetNarrowText(), bytes);
    ::GlobalUnlock(block);
    ok = ::SetClipboardData(wide ? CF_UNICODETEXT : CF_TEXT, block) != nullptr;
    // Once SetClipboardData succeeds the system owns the block and it must not be freed here; only
    // a refused one is still ours.
    if (!ok) ::GlobalFree(block);
  }
  ::CloseClipboard();
  return ok;
}

bool ClipboardHasText() {
  return ::IsClipboardFormatAvailable(CF_TEXT) || ::IsClipboardFormatAvailable(CF_UNICODETEXT);
}

CKeelString GetClipboardText() {
  CKeelString text;
  if (!::OpenClipboard(nullptr)) return text;
  // Windows converts between the two text formats on request, so text stored as CF_TEXT can come
  // back wide.
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    // The handle stays the clipboard's: it is locked, read and unlocked but not freed, and all
    // that must happen before CloseClipboard.
    if (const char16_t* wide = (const char16_t*)::GlobalLock(data)) {
      text.Assign(wide);
      ::GlobalUnlock(data);
    }
  } else if (HANDLE narrow = ::GetClipboardData(CF_TEXT)) {
    if (const char* bytes = (const char*)::GlobalLock(narrow)) {
      text.Assign(bytes);
      ::GlobalUnlock(narrow);
    }
  }
  ::CloseClipboard();
  return text;
}

bool AddHttpRequestHeader(HINTERNET request, CKeelString header) {
  if (!request || header.IsEmpty()) return false;
  // WinINet expects each header to end in CR LF. A header that already contains a line break is
  // passed on unchanged.
  if (!header.ContainsLineBreak()) header += "\r\n";
  const char* text = header.GetNarrowText();
  // The two flags together replace a header of the same name, or add it when there is none.
  return ::HttpAddRequestHeadersA(request, text, (DWORD)strlen(text),
                                  HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE) != FALSE;
}

bool DownloadResponseToFile(CHttpResponseSource* source, const CKeelString& localPath, uint32_t chunkSize) {
  if (!source || localPath.IsEmpty() || chunkSize == 0) return false;
  if (!source->SendRequest() || source->GetStatusCode() != 200) return false;
  uint64_t announced = 0;
  // The length is optional; without it, only a failed read can reveal a body that was cut short.
  bool hasLength = source->GetContentLength(&announced);
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[chunkSize]);
  if (!buffer) return false;
  CFileInterface file;
  uint64_t total = 0;
  bool failed = false;
  for (;;) {
    uint32_t got = 0;
    if (!source->Read(buffer.get(), chunkSize, &got)) {
      failed = true;  // the connection broke off: what arrived is not the file
      break;
    }
    if (got == 0) break;
    // The file is made only once data arrived, so an empty answer leaves nothing behind.
    if (!file.IsOpen() && !file.Create(localPath)) return false;
    int32_t written = 0;
    // A short write counts as a failure, as on a full disk. The cast holds for chunk sizes up to
    // 2,147,483,647.
    if (!file.Write(buffer.get(), (int32_t)got, &written) || written != (int32_t)got) {
      failed = true;
      break;
    }
    total += got;
  }
  // Remembered before closing, since the deletion below may only touch a file this call made.
  bool created = file.IsOpen();
  if (created && !file.Close()) failed = true;
  // With 1,000 bytes announced and 600 received, the reads may all have succeeded and the download
  // still fails here.
  if (hasLength && total != announced) failed = true;
  if (total == 0) failed = true;
  // Deleted only after Close, so that our own open handle does not block it. The temporary string
  // lives until the call returns.
  if (failed && created) ::DeleteFileA(CKeelString(localPath).GetNarrowText());
  return !failed;
}

namespace {

// One HTTPS GET through WinINet, with the certificate checks left on.
class CWinInetResponse : public CHttpResponseSource {
 public:
  // Each handle is opened from the one before. A failure returns early and leaves m_request null,
  // which SendRequest later reports as false.
  CWinInetResponse(CKeelString host, CKeelString objectPath) {
    m_internet = ::InternetOpenA("Download", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!m_internet) return;
    m_connection = ::InternetConnectA(m_internet, host.GetNarrowText(), INTERNET_DEFAULT_HTTPS_PORT, nullptr,
                                      nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    if (!m_connection) return;
    // The cache flags make the answer come from the server and keep it out of the local cache.
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                  INTERNET_FLAG_SECURE | INTERNET_FLAG_KEEP_CONNECTION;
    m_request = ::HttpOpenRequestA(m_connection, "GET", objectPath.GetNarrowText(), nullptr, nullptr, nullptr,
                                   flags, 0);
    if (!m_request) return;
    // In milliseconds, so 30 seconds each for connecting, sending and receiving.
    DWORD timeout = 30000;
    ::InternetSetOptionA(m_request, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
    ::InternetSetOptionA(m_request, INTERNET_OPTION_SEND_TIMEOUT, &timeout, sizeof timeout);
    ::InternetSetOptionA(m_request, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
    AddHttpRequestHeader(m_request, "Accept-Language: en");
    AddHttpRequestHeader(m_request, "Connection: Keep-Alive");
  }
  // Closed in reverse order of opening, children before parents.
  ~CWinInetResponse() override {
    if (m_request) ::InternetCloseHandle(m_request);
    if (m_connection) ::InternetCloseHandle(m_connection);
    if (m_internet) ::InternetCloseHandle(m_internet);
  }
  // The only method that checks m_request, so it must be called, and succeed, before the others.
  bool SendRequest() override { return m_request && ::HttpSendRequestA(m_request, nullptr, 0, nullptr, 0); }
  // A failed query gives 0, which the download rejects like any status other than 200.
  uint32_t GetStatusCode() override {
    DWORD status = 0, size = sizeof status;
    return ::HttpQueryInfoA(m_request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)
               ? status
               : 0;
  }
  // Queried as text because the numeric form fills a 32-bit DWORD; a length of 5,000,000,000 still
  // fits this way.
  bool GetContentLength(uint64_t* length) override {
    char text[32] = {};
    DWORD size = sizeof text;
    if (!::HttpQueryInfoA(m_request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) return false;
    char* end = nullptr;
    unsigned long long value = strtoull(text, &end, 10);
    if (end == text) return false;
    *length = value;
    return true;
  }
  bool Read(void* buffer, uint32_t size, uint32_t* read) override {
    DWORD got = 0;
    if (!::InternetReadFile(m_request, buffer, size, &got)) return false;
    *read = got;
    return true;
  }

 private:
  HINTERNET m_internet = nullptr, m_connection = nullptr, m_request = nullptr;
};

}  // namespace

bool DownloadFileOverHttps(CKeelString host, CKeelString objectPath, CKeelString localPath) {
  if (host.IsEmpty() || objectPath.IsEmpty() || localPath.IsEmpty()) return false;
  CWinInetResponse response(host, objectPath);
  // The last argument is the buffer size in bytes, not a limit on the file: larger bodies take
  // more rounds of the loop.
  return DownloadResponseToFile(&response, localPath, 20480000);
}

bool SendMailWithMapi(CKeelString address, CKeelString subject, CKeelString body) {
  if (address.IsEmpty()) return false;
  HMODULE mapi = ::LoadLibraryA("MAPI32.DLL");
  if (!mapi) return false;
  LPMAPISENDMAIL send = (LPMAPISENDMAIL)(void*)::GetProcAddress(mapi, "MAPISendMail");
  bool ok = false;
  if (send) {
    // The recipient and message structures only point into these strings, so they must outlive the
    // send call.
    CKeelString smtp = CKeelString("SMTP:") + address;
    MapiRecipDesc recipient = {};
    recipient.ulRecipClass = MAPI_TO;
    recipient.lpszName = address.GetNarrowText();
    recipient.lpszAddress = smtp.GetNarrowText();
    MapiMessage message = {};
    message.lpszSubject = subject.GetNarrowText();
    message.lpszNoteText = body.GetNarrowText();
    message.nRecipCount = 1;
    message.lpRecips = &recipient;
    // MAPI_DIALOG shows the compose window and MAPI_LOGON_UI permits a logon prompt. A message the
    // user cancels is not SUCCESS_SUCCESS and gives false.
    ok = send(0, 0, &message, MAPI_LOGON_UI | MAPI_DIALOG, 0) == SUCCESS_SUCCESS;
  }
  ::FreeLibrary(mapi);
  return ok;
}

void ScreenRectToClient(HWND window, RECT* rect) {
  if (window == nullptr || rect == nullptr) return;
  POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  ::ScreenToClient(window, &corners[0]);
  ::ScreenToClient(window, &corners[1]);
  rect->left = corners[0].x;
  rect->top = corners[0].y;
  rect->right = corners[1].x;
  rect->bottom = corners[1].y;
}

bool ComputeHelpWindowRect(const RECT& desktop, RECT* out) {
  int width = desktop.right - desktop.left, height = desktop.bottom - desktop.top;
  // The size is continuous at the limit, as 1370 - 200 is 1170. A 1920 x 1040 area gives 1170 x
  // 800 at offset (375, 120); 1366 x 728 gives 1166 x 528 at (100, 100). The offsets are added to
  // the area's own corner, which need not be (0, 0).
  int w = width < 1370 ? width - 200 : 1170;
  int h = height < 1000 ? height - 200 : 800;
  if (w <= 0 || h <= 0) return false;
  int left = (width - w) / 2, top = (height - h) / 2;
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  *out = {desktop.left + left, desktop.top + top, desktop.left + left + w, desktop.top + top + h};
  return true;
}

bool ShowHtmlHelp(CKeelString helpFilePath, int contextId, HWND* helpWindow) {
  // Cleared first, so that every false return leaves it null.
  if (helpWindow) *helpWindow = nullptr;
  if (helpFilePath.IsEmpty()) return false;
  const char* path = helpFilePath.GetNarrowText();
  HWND window = contextId == 0 ? ::HtmlHelpA(nullptr, path, HH_DISPLAY_TOPIC, 0)
                               : ::HtmlHelpA(nullptr, path, HH_HELP_CONTEXT, (DWORD_PTR)contextId);
  if (!window) return false;
  RECT desktop, placed;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &desktop, 0);
  // When the work area is too small for a placement, the window stays where HTML Help opened it
  // and the call still succeeds.
  if (ComputeHelpWindowRect(desktop, &placed))
    ::MoveWindow(window, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top, TRUE);
  if (helpWindow) *helpWindow = window;
  return true;
}
