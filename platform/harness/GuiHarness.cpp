#include "platform/harness/GuiHarness.h"

#include <cstdio>

#include "foundation/Checksum.h"
#include "platform/framework/Dialog.h"
#include "platform/pdf/PdfDeflate.h"

namespace gui {

COLORREF Picture::ColorAt(int x, int y) const {
  uint32_t p = At(x, y);
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

int Picture::CountColor(const RECT& area, COLORREF color) const {
  int count = 0;
  for (int y = area.top; y < area.bottom && y < height; ++y)
    for (int x = area.left; x < area.right && x < width; ++x)
      if (x >= 0 && y >= 0 && ColorAt(x, y) == color) ++count;
  return count;
}

void PumpPending() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

bool PumpUntil(const std::function<bool()>& done, int boundMilliseconds) {
  DWORD start = ::GetTickCount();
  while (!done()) {
    if ((int)(::GetTickCount() - start) > boundMilliseconds) return false;
    PumpPending();
    if (!done()) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

namespace {

Picture ReadDc(HDC source, int x, int y, int width, int height) {
  Picture picture;
  if (width <= 0 || height <= 0) return picture;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib) return picture;
  HDC memory = ::CreateCompatibleDC(source);
  HGDIOBJ old = ::SelectObject(memory, dib);
  ::BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
  ::GdiFlush();
  picture.width = width;
  picture.height = height;
  picture.pixels.resize((size_t)width * (size_t)height);
  const uint32_t* p = (const uint32_t*)bits;
  for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = p[i] & 0xFFFFFF;
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::DeleteObject(dib);
  return picture;
}

void PutU32BE(std::string* out, uint32_t v) {
  out->push_back((char)(v >> 24));
  out->push_back((char)(v >> 16));
  out->push_back((char)(v >> 8));
  out->push_back((char)v);
}

void PutChunk(std::string* out, const char* type, const std::string& data) {
  PutU32BE(out, (uint32_t)data.size());
  std::string body(type, 4);
  body += data;
  out->append(body);
  PutU32BE(out, CalculateCrc32(body.data(), (int32_t)body.size()));
}

}  // namespace

// Read through the window's own DC, which shows what the window drew even before the display
// server has it; the screen itself may lag behind.
Picture Capture(HWND hWnd, bool clientOnly) {
  ::SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  PumpPending();
  RECT r;
  if (clientOnly) {
    ::GetClientRect(hWnd, &r);
  } else {
    ::GetWindowRect(hWnd, &r);
  }
  HDC dc = clientOnly ? ::GetDC(hWnd) : ::GetWindowDC(hWnd);
  Picture picture = ReadDc(dc, 0, 0, r.right - r.left, r.bottom - r.top);
  ::ReleaseDC(hWnd, dc);
  return picture;
}

Picture ReadShown(HWND hWnd) {
  RECT r;
  ::GetClientRect(hWnd, &r);
  HDC dc = ::GetDC(hWnd);
  Picture picture = ReadDc(dc, 0, 0, r.right - r.left, r.bottom - r.top);
  ::ReleaseDC(hWnd, dc);
  return picture;
}

namespace {
struct PopupSearch {
  HWND owner;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectPopup(HWND hWnd, LPARAM lParam) {
  PopupSearch* search = (PopupSearch*)lParam;
  if (::GetWindow(hWnd, GW_OWNER) == search->owner && ::IsWindowVisible(hWnd)) search->found.push_back(hWnd);
  return TRUE;
}
}  // namespace

Picture CaptureWithPopups(HWND hWnd) {
  Picture picture = Capture(hWnd, false);
  if (picture.Empty()) return picture;
  RECT frame;
  ::GetWindowRect(hWnd, &frame);
  PopupSearch search = {hWnd, {}};
  ::EnumThreadWindows(::GetCurrentThreadId(), CollectPopup, (LPARAM)&search);
  // EnumThreadWindows lists the topmost first: paste from the bottom up.
  for (auto it = search.found.rbegin(); it != search.found.rend(); ++it) {
    RECT r;
    ::GetWindowRect(*it, &r);
    Picture popup = Capture(*it, false);
    for (int y = 0; y < popup.height; ++y)
      for (int x = 0; x < popup.width; ++x) {
        int tx = r.left - frame.left + x, ty = r.top - frame.top + y;
        if (tx >= 0 && ty >= 0 && tx < picture.width && ty < picture.height)
          picture.pixels[(size_t)ty * (size_t)picture.width + (size_t)tx] = popup.At(x, y);
      }
  }
  return picture;
}

Picture CaptureBitmap(HBITMAP bitmap) {
  BITMAP bm = {};
  if (!::GetObjectA(bitmap, sizeof bm, &bm)) return Picture();
  HDC memory = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  Picture picture = ReadDc(memory, 0, 0, bm.bmWidth, bm.bmHeight);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  return picture;
}

// Each row is stored as its difference from the row above (PNG's "Up" filter), which turns the
// flat areas of a window into runs of zeros that the deflate stream keeps small.
bool SavePng(const Picture& picture, const std::string& path) {
  if (picture.Empty()) return false;
  const size_t stride = (size_t)picture.width * 3;
  std::vector<uint8_t> raw, previous(stride, 0), row(stride);
  raw.reserve((stride + 1) * (size_t)picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      uint32_t p = picture.At(x, y);
      row[(size_t)x * 3] = (uint8_t)((p >> 16) & 0xFF);
      row[(size_t)x * 3 + 1] = (uint8_t)((p >> 8) & 0xFF);
      row[(size_t)x * 3 + 2] = (uint8_t)(p & 0xFF);
    }
    raw.push_back(2);
    for (size_t i = 0; i < stride; ++i) raw.push_back((uint8_t)(row[i] - previous[i]));
    previous.swap(row);
  }
  std::vector<uint8_t> deflated;
  PdfDeflate(raw.data(), raw.size(), &deflated);
  std::string zlib(deflated.begin(), deflated.end());

  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  PutU32BE(&header, (uint32_t)picture.width);
  PutU32BE(&header, (uint32_t)picture.height);
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, per-row filters, no interlace
  PutChunk(&png, "IHDR", header);
  PutChunk(&png, "IDAT", zlib);
  PutChunk(&png, "IEND", std::string());

  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(png.data(), 1, png.size(), f) == png.size();
  ok = (fclose(f) == 0) && ok;
  if (!ok) remove(path.c_str());
  return ok;
}

namespace {
std::function<void(HWND)>* g_drive = nullptr;
// Set while a modal run's driver has returned and its dialog has not closed yet.
bool g_awaitingClose = false;
DWORD g_drivenAt = 0;
// Time the input a driver queued gets to close its dialog before the guard closes it.
DWORD g_drivenDialogGrace = 20000;

// A driver whose input went astray (a lost key on a loaded machine, a disabled OK, a click on
// another window) leaves a dialog open and the modal loop would wait for ever: after a grace time
// the dialog on show is cancelled, said on stderr, and the test fails on what it expected instead
// of hanging until its timeout.
void CALLBACK GuardTimer(HWND, UINT, UINT_PTR id, DWORD) {
  if (!g_awaitingClose) {
    ::KillTimer(nullptr, id);
    return;
  }
  if (::GetTickCount() - g_drivenAt < g_drivenDialogGrace) return;
  g_drivenAt = ::GetTickCount();  // the next one, if cancelling opened another, gets its own grace
  HWND shown = ShownDialog();
  if (shown == nullptr) return;
  char title[128] = "";
  ::GetWindowTextA(shown, title, sizeof title);
  fprintf(stderr, "The dialog \"%s\" was still open %u ms after its driver returned: cancelled\n", title,
          (unsigned)g_drivenDialogGrace);
  CDialog* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(shown));
  if (dialog != nullptr) {
    dialog->EndDialog(IDCANCEL);
  } else {
    ::PostMessageA(shown, WM_COMMAND, IDCANCEL, 0);
  }
}

void CALLBACK DriveTimer(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = ShownDialog();
  if (dialog == nullptr) return;
  ::KillTimer(nullptr, id);
  if (g_drive != nullptr) {
    std::function<void(HWND)> drive = *g_drive;
    g_drive = nullptr;
    drive(dialog);
    const bool guarding = g_awaitingClose;
    g_awaitingClose = true;
    g_drivenAt = ::GetTickCount();
    if (!guarding) ::SetTimer(nullptr, 0, 250, GuardTimer);
  }
}
}  // namespace

HWND ShownDialog() {
  HWND found = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND top, LPARAM data) -> BOOL {
    char cls[16] = "";
    ::GetClassNameA(top, cls, sizeof cls);
    if (::IsWindowVisible(top) && std::string(cls) == "#32770") *reinterpret_cast<HWND*>(data) = top;
    return *reinterpret_cast<HWND*>(data) == nullptr;
  }, (LPARAM)&found);
  return found;
}

void SetDrivenDialogGrace(unsigned milliseconds) { g_drivenDialogGrace = milliseconds; }

void WhileModal(const std::function<void()>& open, std::function<void(HWND)> drive) {
  g_drive = &drive;
  ::SetTimer(nullptr, 0, 30, DriveTimer);
  open();
  g_drive = nullptr;
  g_awaitingClose = false;
}

void WhileModal(const std::function<void()>& open, std::function<void()> drive) {
  WhileModal(open, [drive](HWND) { drive(); });
}

}  // namespace gui
