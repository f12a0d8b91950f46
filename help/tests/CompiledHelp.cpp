#include "help/tests/CompiledHelp.h"

namespace help {

namespace {

// The storage of compiled HTML (itss.dll): the build's SDK has no header for it, so its one
// operation used here is called through its place in the interface (after the three of
// IUnknown and four others).
const CLSID kClsidITStorage = {0x5d02926a, 0x212e, 0x11d0, {0x9d, 0xf9, 0x00, 0xa0, 0xc9, 0x22, 0xe6, 0xec}};
const IID kIidITStorage = {0x88cc31de, 0x27ab, 0x11d0, {0x9d, 0xf9, 0x00, 0xa0, 0xc9, 0x22, 0xe6, 0xec}};
const int kStgOpenStorageSlot = 7;
typedef HRESULT(STDMETHODCALLTYPE* StgOpenStorageFn)(IUnknown* self, const WCHAR* name, IStorage* priority,
                                                      DWORD mode, SNB exclude, DWORD reserved, IStorage** out);

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

bool ReadStream(IStream* stream, std::string* out) {
  out->clear();
  char chunk[8192];
  for (;;) {
    ULONG read = 0;
    const HRESULT hr = stream->Read(chunk, sizeof(chunk), &read);
    if (FAILED(hr)) return false;
    out->append(chunk, read);
    if (hr == S_FALSE || read == 0) return true;
  }
}

uint32_t U32At(const std::string& bytes, size_t at) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

CompiledHelp::~CompiledHelp() {
  if (m_root != nullptr) m_root->Release();
}

bool CompiledHelp::Open(const std::wstring& path) {
  ::CoInitialize(nullptr);
  IUnknown* storage = nullptr;
  if (FAILED(::CoCreateInstance(kClsidITStorage, nullptr, CLSCTX_INPROC_SERVER, kIidITStorage,
                                reinterpret_cast<void**>(&storage))) ||
      storage == nullptr) {
    return false;
  }
  // The storage takes the file's path in the system's form.
  std::wstring name = path;
  for (wchar_t& c : name) c = c == L'/' ? L'\\' : c;
  auto open = reinterpret_cast<StgOpenStorageFn>((*reinterpret_cast<void***>(storage))[kStgOpenStorageSlot]);
  const HRESULT hr = open(storage, name.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &m_root);
  storage->Release();
  return SUCCEEDED(hr) && m_root != nullptr && ReadMap();
}

bool CompiledHelp::Read(const std::string& name, std::string* out) const {
  if (m_root == nullptr) return false;
  IStream* stream = nullptr;
  const std::wstring inside = (name.empty() || name[0] != '/' ? L"/" : L"") + Wide(name);
  if (FAILED(m_root->OpenStream(inside.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)) ||
      stream == nullptr) {
    return false;
  }
  const bool read = ReadStream(stream, out);
  stream->Release();
  return read;
}

bool CompiledHelp::Has(const std::string& name) const {
  std::string ignored;
  return Read(name, &ignored);
}

// #IVB: a 32-bit byte count, then that many bytes of {context number, offset into #STRINGS}
// pairs; #STRINGS holds zero-ended texts.
bool CompiledHelp::ReadMap() {
  std::string ivb, strings;
  if (!Read("/#IVB", &ivb) || !Read("/#STRINGS", &strings) || ivb.size() < 4) return false;
  const size_t size = U32At(ivb, 0);
  if (size + 4 > ivb.size() || size % 8 != 0) return false;
  for (size_t at = 4; at + 8 <= size + 4; at += 8) {
    const uint32_t context = U32At(ivb, at);
    const uint32_t offset = U32At(ivb, at + 4);
    if (offset >= strings.size()) return false;
    m_map[static_cast<int>(context)] = std::string(strings.c_str() + offset);
  }
  return true;
}

}  // namespace help
