/*
 * Asks the update host for an offer, then downloads the offered installer, checks its signature
 * and starts it. The steps of CSoftwareUpdate run in the order Download, Verify, Start and share
 * the paths, two open handles and the m_verified flag. Those handles hold the file and its folder
 * in place from the end of the download until the installer is running. Apply runs the whole
 * sequence with a confirmation before the start, while the engine class at the end splits it so
 * that its caller can decide in between.
 */
#include "shell/SoftwareUpdate.h"

#include <shellapi.h>

#include <string>

#include "foundation/KeelFormat.h"
#include "foundation/ProgramFolders.h"
#include "platform/helpers/CodeSignature.h"
#include "platform/helpers/HttpsClient.h"
#include "resources/shell_windows_resource.h"

const char kUpdatePublisher[] = "Ledgerine";

namespace {

// The question is small and must not keep the about box waiting; the installer is large and is
// fetched only on the user's word, so its steps may take longer.
const uint32_t kCheckTimeoutMs = 3000;
const uint32_t kDownloadTimeoutMs = 30000;
const uint64_t kMaxReplyBytes = 64 * 1024;
const uint64_t kMaxInstallerBytes = 1024ull * 1024 * 1024;

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.GetNarrowText();
}

// Paths come from the platform's 8-bit calls (the application-data folder), so they go back
// through the same code page.
std::wstring Wide(const CKeelString& text) {
  const std::string narrow = Narrow(text);
  if (narrow.empty()) return std::wstring();
  // A length of -1 makes the count include the terminating null, which the final resize drops: a
  // path of 4 characters gives a count of 5.
  const int count = ::MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, nullptr, 0);
  if (count <= 0) return std::wstring();
  std::wstring wide(count, L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, &wide[0], count);
  wide.resize(count - 1);
  return wide;
}

// Both values are tested because Windows calls report failure with one or the other. Resetting the
// handle makes a second call harmless.
void CloseIfOpen(HANDLE* handle) {
  if (*handle != INVALID_HANDLE_VALUE && *handle != nullptr) ::CloseHandle(*handle);
  *handle = INVALID_HANDLE_VALUE;
}

EUpdateResult FromSignature(ECodeSignatureResult result) {
  switch (result) {
    case kSignatureVerified: return kUpdateDone;
    case kSignatureMissing: return kUpdateNotSigned;
    case kSignatureWrongPublisher: return kUpdateWrongPublisher;
    // Any result not listed counts as an invalid signature, so a value added to the enumeration
    // later cannot pass as done.
    default: return kUpdateSignatureInvalid;
  }
}

}  // namespace

// The offer is cleared first, so a request that fails leaves an empty offer and not an earlier
// one.
bool CheckForUpdate(const CKeelString& running, SUpdateOffer* offer) {
  *offer = SUpdateOffer();
  SHttpsRequest request;
  request.host = Narrow(GetUpdateHost());
  request.path = std::string("/") + kUpdateQueryPath;
  request.agent = "Update";
  request.timeoutMs = kCheckTimeoutMs;
  request.maxBodyBytes = kMaxReplyBytes;
  const SHttpsReply reply = HttpsGetWithin(request, kUpdateCheckDeadlineMs);
  // A reply that did not arrive whole is not parsed, so a cut-off text cannot be read as an offer.
  if (reply.kind != SHttpsReply::kReplied || !reply.whole) return false;
  return ReadUpdateReply((int32_t)reply.status, CKeelString(reply.body.c_str()), running, offer);
}

// ---------------------------------------------------------------------------------------------

CSoftwareUpdate::CSoftwareUpdate(const CKeelString& userFolder)
    : m_userFolder(userFolder.IsEmpty() ? GetAppDataFolder() : userFolder),
      m_file(INVALID_HANDLE_VALUE),
      m_folderHandle(INVALID_HANDLE_VALUE),
      m_process(nullptr),
      m_verified(false),
      m_started(false) {}

// Once the installer has started, its file and folder must stay for it to run from; otherwise the
// download is removed. Closing the process handle does not end the installer.
CSoftwareUpdate::~CSoftwareUpdate() {
  if (m_started) {
    CloseHandles();
  } else {
    Discard();
  }
  if (m_process != nullptr) ::CloseHandle(m_process);
}

void CSoftwareUpdate::CloseHandles() {
  CloseIfOpen(&m_file);
  CloseIfOpen(&m_folderHandle);
}

// The handles go first because they were opened without delete sharing and would block the
// removal. The file goes before the folder, since RemoveDirectoryW removes only an empty one. With
// the paths cleared, another call does nothing.
void CSoftwareUpdate::Discard() {
  CloseHandles();
  if (!m_path.IsEmpty()) ::DeleteFileW(Wide(m_path).c_str());
  if (!m_folder.IsEmpty()) ::RemoveDirectoryW(Wide(m_folder).c_str());
  m_path = CKeelString();
  m_folder = CKeelString();
  m_verified = false;
}

EUpdateResult CSoftwareUpdate::Download(const SUpdateOffer& offer) {
  Discard();
  m_started = false;
  const CKeelString name = GetInstallerFileName(offer.installerName);
  // The offered name must pass through GetInstallerFileName unchanged. A name that it empties or
  // alters is refused, not downloaded under a different one.
  if (name.IsEmpty() || Narrow(name) != Narrow(offer.installerName)) return kUpdateNothingOffered;

  RemoveUpdateDownloads(m_userFolder);
  // The program's own per-user folder is normally made with its configuration file; a first
  // update before that makes it here.
  std::string userFolder = Narrow(m_userFolder);
  while (!userFolder.empty() && (userFolder.back() == '\\' || userFolder.back() == '/')) {
    userFolder.pop_back();
  }
  // The result is ignored because the folder normally exists already; if it really cannot be made,
  // creating the download folder inside it fails next.
  if (!userFolder.empty()) ::CreateDirectoryA(userFolder.c_str(), nullptr);
  if (!CreateUpdateDownloadFolder(m_userFolder, &m_folder)) {
    // Cleared so that a later Discard does not try to remove a folder that was not made.
    m_folder = CKeelString();
    return kUpdateNoFolder;
  }
  // Held open without delete sharing, the folder can be neither renamed nor removed while the
  // installer in it is checked and started.
  m_folderHandle = ::CreateFileW(Wide(m_folder).c_str(), FILE_LIST_DIRECTORY,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (m_folderHandle == INVALID_HANDLE_VALUE) {
    Discard();
    return kUpdateNoFolder;
  }
  // The name is appended without a separator, so m_folder has to end in one.
  m_path = m_folder;
  m_path.Append(name);
  const std::wstring path = Wide(m_path);
  // CREATE_NEW fails if a file of that name is already there, and the share mode of 0 keeps every
  // other opener out during the download.
  HANDLE writer = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (writer == INVALID_HANDLE_VALUE) {
    Discard();
    return kUpdateDownloadFailed;
  }

  char objectPath[512];
  std::string fileName = Narrow(name);
  CKeelString format;
  format.LoadString(IDS_UPDATE_DOWNLOAD_PATH);
  KeelFormat(objectPath, sizeof objectPath, format.GetNarrowText(), fileName.c_str());
  SHttpsRequest request;
  request.host = Narrow(GetUpdateHost());
  request.path = std::string("/") + objectPath;
  request.agent = "Download";
  request.timeoutMs = kDownloadTimeoutMs;
  request.maxBodyBytes = kMaxInstallerBytes;
  bool written = true;
  const SHttpsReply reply = HttpsGet(request, [&](const char* data, uint32_t size) {
    DWORD count = 0;
    // The count is compared too, because a write can succeed with fewer bytes than asked. The flag
    // keeps the failure for the test after the transfer.
    written = ::WriteFile(writer, data, size, &count, nullptr) && count == size;
    return written;
  });
  // The writer shares nothing, so it must be closed before the file can be opened again for
  // reading. A failed close counts as a failed download.
  const bool closed = ::CloseHandle(writer) != FALSE;
  if (reply.kind != SHttpsReply::kReplied || !written || !closed ||
      !IsDownloadComplete((int32_t)reply.status, -1, (int64_t)reply.bodyBytes, reply.whole)) {
    Discard();
    return kUpdateDownloadFailed;
  }
  // From here on nobody can write, rename or delete the file; the signature is checked after
  // this open, so a change made before it is caught by the check.
  m_file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (m_file == INVALID_HANDLE_VALUE) {
    Discard();
    return kUpdateDownloadFailed;
  }
  return kUpdateDone;
}

// Clears the flag first so that an earlier pass cannot carry over to this check. A file that fails
// is deleted at once, and Start then refuses.
EUpdateResult CSoftwareUpdate::Verify() {
  m_verified = false;
  if (m_file == INVALID_HANDLE_VALUE) return kUpdateNotVerified;
  std::string signer;
  const EUpdateResult result =
      FromSignature(VerifyCodeSignature(m_file, Wide(m_path), kUpdatePublisher, GetUpdatePublisherCertificates(), &signer));
  if (result != kUpdateDone) {
    Discard();
    return result;
  }
  m_verified = true;
  return kUpdateDone;
}

// Needs a passed Verify and the file still open. On failure it keeps the download: Apply discards
// it itself, and users of the engine do so through DiscardInstaller.
EUpdateResult CSoftwareUpdate::Start() {
  if (!m_verified || m_file == INVALID_HANDLE_VALUE) return kUpdateNotVerified;
  const std::wstring path = Wide(m_path);
  const std::wstring folder = Wide(m_folder);
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  // NOCLOSEPROCESS hands back the process handle kept in m_process, NOASYNC makes the call
  // complete the launch before it returns and the handles are closed, and FLAG_NO_UI leaves error
  // messages to the caller.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = L"open";
  info.lpFile = path.c_str();
  info.lpDirectory = folder.c_str();
  info.nShow = SW_SHOWNORMAL;
  // Started while this process still holds the file, so what runs is what was verified; the
  // running image then keeps it from being changed.
  if (!::ShellExecuteExW(&info)) return kUpdateStartFailed;
  m_process = info.hProcess;
  m_started = true;
  CloseHandles();
  return kUpdateDone;
}

EUpdateResult CSoftwareUpdate::Apply(const SUpdateOffer& offer,
                                     const std::function<bool()>& confirm) {
  EUpdateResult result = Download(offer);
  if (result == kUpdateDone) result = Verify();
  if (result != kUpdateDone) return result;
  // The question comes only after the signature has passed, so the user is not asked about an
  // installer that would be refused. A missing confirm function counts as a no.
  if (!confirm || !confirm()) {
    Discard();
    return kUpdateCancelled;
  }
  result = Start();
  if (result != kUpdateDone) Discard();
  return result;
}

// ---------------------------------------------------------------------------------------------

namespace {

class CSoftwareUpdateEngine : public CUpdateEngine {
 public:
  bool CheckForUpdate(const CKeelString& running, SUpdateOffer* offer) override {
    // The leading :: selects the free function; without it this method would call itself
    // endlessly.
    return ::CheckForUpdate(running, offer);
  }
  bool PrepareInstaller(const SUpdateOffer& offer, CKeelString* failure) override {
    // Replacing the object destroys the previous one, whose destructor removes a download that was
    // never started.
    m_update.reset(new CSoftwareUpdate());
    EUpdateResult result = m_update->Download(offer);
    if (result == kUpdateDone) result = m_update->Verify();
    *failure = GetUpdateResultText(result);
    if (result == kUpdateDone) return true;
    m_update.reset();
    return false;
  }
  // False when nothing has been prepared. The object is kept either way, so DiscardInstaller can
  // still clean up after a failed start, while after a successful one it leaves the files alone.
  bool StartInstaller() override { return m_update && m_update->Start() == kUpdateDone; }
  void DiscardInstaller() override { m_update.reset(); }

 private:
  std::unique_ptr<CSoftwareUpdate> m_update;  // window thread only
};

}  // namespace

std::shared_ptr<CUpdateEngine> CreateSoftwareUpdateEngine() {
  return std::make_shared<CSoftwareUpdateEngine>();
}
