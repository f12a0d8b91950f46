// Thin wrappers of operating-system services: calendar parts of a date, bitmap resources into
// image lists, command captions from the string table, the shell, the clipboard, HTTPS
// downloads, mail through MAPI and the HTML Help window. Windows only.
#pragma once

#include <cstdint>

#include "foundation/KeelString.h"
#include "platform/framework/OleDateTime.h"

class CImageList;
class CXTPControl;
typedef void* HINTERNET;

// Day of the month, or -1 for an invalid date.
int32_t GetOleDateDay(const COleDateTime& date);
// 1 = Sunday .. 7 = Saturday, or -1 for an invalid date.
int32_t GetOleDateDayOfWeek(const COleDateTime& date);
// False for an invalid date; otherwise the date's parts with day of week 1 = Sunday.
bool OleDateToSystemTime(const COleDateTime& date, SYSTEMTIME* out);

// Loads the bitmap resource in its own size and makes an image list of imageWidth-wide 32-bit
// images as high as the bitmap, holding the bitmap cut into images.
bool CreateImageListFromBitmap(uint32_t bitmapId, CImageList* list, int imageWidth);
bool AddBitmapToImageList(uint32_t bitmapId, CImageList* list);

// Caption (before the first LF) and tooltip (after it) of a command-bar control from the string
// table; the control shows icon and caption. False, the caption kept, when the caption is empty.
bool SetCommandControlTextFromResource(uint32_t stringId, CXTPControl* control);

// Converts a rectangle in screen pixels to the window's client coordinates, both corners; does
// nothing for a null window.
void ScreenRectToClient(HWND window, RECT* rect);

// Opens a file, folder or web address with its default program; true when the shell took it.
// Quietly, a target without a program stays unopened without the shell's error box.
bool OpenWithShell(CKeelString target, HWND owner, bool quietly = false);

// False for empty text or when the clipboard cannot be opened. Wide text goes on the clipboard
// as CF_UNICODETEXT, 8-bit text as CF_TEXT.
bool CopyTextToClipboard(HWND owner, CKeelString text);
bool ClipboardHasText();
// CF_UNICODETEXT as wide text, else CF_TEXT as 8-bit text, else empty.
CKeelString GetClipboardText();

bool AddHttpRequestHeader(HINTERNET request, CKeelString header);

// The server's answer as the download reads it; the WinINet request implements it, tests give
// their own.
class CHttpResponseSource {
 public:
  virtual ~CHttpResponseSource() = default;
  virtual bool SendRequest() = 0;
  virtual uint32_t GetStatusCode() = 0;
  // The announced body length; false when the server gave none.
  virtual bool GetContentLength(uint64_t* length) = 0;
  // Reads up to size bytes; *read 0 at the end of the body. False when the read fails.
  virtual bool Read(void* buffer, uint32_t size, uint32_t* read) = 0;
};

// Fetches https://host/objectPath into localPath (missing folders are made, an existing file
// replaced). True only for status 200 with a non-empty body that arrived whole (as long as the
// Content-Length when one was given). On false no file is left behind: a partial file is deleted.
bool DownloadFileOverHttps(CKeelString host, CKeelString objectPath, CKeelString localPath);
// The download's body handling over any response source; the same contract.
bool DownloadResponseToFile(CHttpResponseSource* source, const CKeelString& localPath,
                            uint32_t chunkSize);

// Opens the mail program's compose window for a message to address; false without an address,
// without MAPI, or when the mail program refuses.
bool SendMailWithMapi(CKeelString address, CKeelString subject, CKeelString body);

// Opens the help file on a topic (0: its default topic) and places the window; *helpWindow gets
// the window, null on false.
bool ShowHtmlHelp(CKeelString helpFilePath, int contextId, HWND* helpWindow);
// Where the help window goes on a desktop work area: 1,170 × 800, less where the desktop is
// small, centred. False when a size would not be positive.
bool ComputeHelpWindowRect(const RECT& desktop, RECT* out);
