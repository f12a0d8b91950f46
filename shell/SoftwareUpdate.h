// The software update as the about box uses it: ask the update service, download the offered
// installer, verify it and start it.
//
// The installer goes into a new per-user folder of its own. Once downloaded it is opened so that
// nobody can write, rename or delete it (nor rename its folder) until it has been started or
// deleted, and its signature is checked through that open handle: the file that was verified is
// the file that starts. It is accepted only with status 200, the whole body, a plain file name
// and an Authenticode signature that verifies, names kUpdatePublisher and comes through one of
// the publisher's own certificates (GetUpdatePublisherCertificates), none of its chain run out or
// revoked; anything else is reported and the file deleted. The user's "no" deletes it too.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/KeelString.h"
#include "shell/core/UpdateCheck.h"
#include "shell/core/UpdateDownloads.h"
#include "shell/core/UpdateRules.h"

// The signer's name the installer must carry.
extern const char kUpdatePublisher[];
// The longest the question to the update service may hold the calling thread.
const uint32_t kUpdateCheckDeadlineMs = 5000;

// Asks the update service whether a version newer than running exists; returns within
// kUpdateCheckDeadlineMs whatever the network does. True and the offer when there is one; false
// and an empty offer when not, or when the service could not be asked.
bool CheckForUpdate(const CKeelString& running, SUpdateOffer* offer);

class CSoftwareUpdate {
 public:
  // userFolder: the per-user folder the download folder goes under; empty means the program's
  // per-user application-data folder.
  explicit CSoftwareUpdate(const CKeelString& userFolder = CKeelString());
  // Deletes a downloaded installer that was not started.
  ~CSoftwareUpdate();
  CSoftwareUpdate(const CSoftwareUpdate&) = delete;
  CSoftwareUpdate& operator=(const CSoftwareUpdate&) = delete;

  // Downloads the offered installer from the update host and holds it. Earlier downloads are
  // removed first. On failure nothing is left behind.
  EUpdateResult Download(const SUpdateOffer& offer);
  // Checks the held installer's signature; on failure the file is deleted.
  EUpdateResult Verify();
  // Starts the verified installer with the shell. The file stays while it runs; a later update
  // removes it.
  EUpdateResult Start();
  // Deletes the held installer and its folder.
  void Discard();

  // The whole path after the user asked for the update: download, verify, then confirm() (the
  // question to the user), then start. When confirm() says no, the installer is deleted and
  // kUpdateCancelled returned; it is never started without a yes.
  EUpdateResult Apply(const SUpdateOffer& offer, const std::function<bool()>& confirm);

  // The downloaded installer's path; empty when none is held.
  const CKeelString& GetInstallerPath() const { return m_path; }
  // The process of the started installer, for tests; null before Start.
  HANDLE GetInstallerProcess() const { return m_process; }

 private:
  void CloseHandles();

  CKeelString m_userFolder;
  CKeelString m_folder;  // the download's own folder, ending in a separator
  CKeelString m_path;
  HANDLE m_file;         // read-only, shared only with readers
  HANDLE m_folderHandle; // keeps the folder from being renamed or deleted
  HANDLE m_process;
  bool m_verified;
  bool m_started;
};

// The engine the about box asks (CUpdateEngine): CheckForUpdate above, and one CSoftwareUpdate
// for the installer it prepares, starts or discards.
std::shared_ptr<CUpdateEngine> CreateSoftwareUpdateEngine();
