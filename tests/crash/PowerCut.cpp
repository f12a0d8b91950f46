/*
 * Keeps an undo and redo record of unflushed file changes and uses it to build the state after the
 * cut. Each hook takes the mutex, records what it needs and counts the change; a flush discards
 * its file's record. When the count matches, Cut rebuilds the files and exits with the mutex still
 * held, so no other thread gets through a hook meanwhile.
 */
#include "tests/crash/PowerCut.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

CPowerCut::CPowerCut(uint64_t seed, int64_t cutAt)
    : m_random(seed), m_nCutAt(cutAt), m_bTrace(std::getenv("CRASH_TRACE") != nullptr) {}

CPowerCut::~CPowerCut() {
  if (OsGetFileFaultHook() == this) OsSetFileFaultHook(nullptr);
  for (auto& entry : m_files) close(entry.second.fd);
}

void CPowerCut::Install() { OsSetFileFaultHook(this); }

// Finds the file by device and inode, since a descriptor number may be reused and a path may
// change. The descriptor held in the entry also keeps the inode from being reused while the entry
// exists.
CPowerCut::Unflushed* CPowerCut::Track(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return nullptr;
  Unflushed& file = m_files[FileKey(st.st_dev, st.st_ino)];
  if (file.fd < 0) {
    // A description of our own, which takes no lock and stays usable after the engine closes
    // its descriptor.
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    file.fd = open(link.c_str(), O_RDWR | O_CLOEXEC);
    if (file.fd < 0) std::_Exit(5);
  }
  return &file;
}

// Must run before the change reaches the file. For 50 bytes written at offset 80 of a 100-byte
// file, before holds bytes 80 to 99, sizeBefore is 100 and after holds all 50. A write starting at
// or past the end saves no old bytes.
void CPowerCut::Record(int fd, int64_t offset, const void* data, uint32_t size,
                       bool truncation) {
  Unflushed* file = Track(fd);
  if (!file) return;
  struct stat st;
  if (fstat(file->fd, &st) != 0) std::_Exit(5);
  Change change;
  change.offset = truncation ? 0 : offset;
  change.sizeBefore = st.st_size;
  change.truncation = truncation;
  int64_t end = truncation ? st.st_size : std::min<int64_t>(offset + size, st.st_size);
  if (end > change.offset) {
    change.before.resize(static_cast<size_t>(end - change.offset));
    if (pread(file->fd, change.before.data(), change.before.size(), change.offset) !=
        static_cast<ssize_t>(change.before.size()))
      std::_Exit(5);
  }
  if (!truncation) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    change.after.assign(bytes, bytes + size);
  }
  file->changes.push_back(std::move(change));
}

// Call with m_mutex held. The first change counts as 1, so a cutAt of 0 or less does not match.
bool CPowerCut::CountChange() { return ++m_nChanges == m_nCutAt; }

void CPowerCut::BeforeWrite(int fd, int64_t offset, const void* data, uint32_t size) {
  std::lock_guard<std::mutex> guard(m_mutex);
  Record(fd, offset, data, size, false);
  // The write is already recorded, so Rebuild decides its fate too, although the engine never gets
  // to perform it.
  if (CountChange()) Cut();
}

void CPowerCut::BeforeTruncate(int fd) {
  std::lock_guard<std::mutex> guard(m_mutex);
  Record(fd, 0, nullptr, 0, true);
  if (CountChange()) Cut();
}

void CPowerCut::AfterFlush(int fd) {
  std::lock_guard<std::mutex> guard(m_mutex);
  struct stat st;
  if (fstat(fd, &st) == 0) {
    auto it = m_files.find(FileKey(st.st_dev, st.st_ino));
    if (it != m_files.end()) {
      close(it->second.fd);
      m_files.erase(it);
    }
  }
  if (CountChange()) Cut();
}

void CPowerCut::BeforeReplace(const char* source, const char* target) {
  std::lock_guard<std::mutex> guard(m_mutex);
  if (!CountChange()) return;
  // Rebuild works through descriptors, so it reaches the same files whether or not this rename
  // happened.
  if (m_random() % 2 == 0) rename(source, target);
  Cut();
}

void CPowerCut::BeforeDelete(const char* path) {
  std::lock_guard<std::mutex> guard(m_mutex);
  if (CountChange()) Cut();
}

void CPowerCut::Cut() {
  if (m_bTrace) fprintf(stderr, "power cut at change %lld\n", static_cast<long long>(m_nChanges));
  for (auto& entry : m_files) Rebuild(&entry.second);
  std::_Exit(kPowerCutExitCode);
}

void CPowerCut::Rebuild(Unflushed* file) {
  if (m_bTrace) {
    char name[512] = {0};
    std::string link = "/proc/self/fd/" + std::to_string(file->fd);
    readlink(link.c_str(), name, sizeof(name) - 1);
    fprintf(stderr, "file %s: %zu changes\n", name, file->changes.size());
  }
  // Back to the last flush, newest change first...
  for (auto it = file->changes.rbegin(); it != file->changes.rend(); ++it) {
    if (!it->before.empty() &&
        pwrite(file->fd, it->before.data(), it->before.size(), it->offset) < 0)
      std::_Exit(5);
    // Restoring the size after the bytes undoes growth as well as truncation.
    if (ftruncate(file->fd, it->sizeBefore) != 0) std::_Exit(5);
  }
  // ...then forward again, each change kept, lost or cut short.
  for (const Change& change : file->changes) {
    uint64_t fate = m_random() % 3;
    if (m_bTrace)
      fprintf(stderr, "  %s at %lld, %zu bytes: %s\n", change.truncation ? "truncation" : "write",
              static_cast<long long>(change.offset), change.after.size(),
              fate == 0 ? "lost" : fate == 1 ? "kept" : "cut short");
    if (fate == 0) continue;
    if (change.truncation) {
      if (ftruncate(file->fd, 0) != 0) std::_Exit(5);
      continue;
    }
    size_t length = change.after.size();
    // Leaves 0 to length - 1 bytes, so a write cut short loses at least one. A truncation has no
    // partial form and is carried out in full.
    if (fate == 2 && length > 0) length = static_cast<size_t>(m_random() % length);
    if (length > 0 && pwrite(file->fd, change.after.data(), length, change.offset) < 0)
      std::_Exit(5);
  }
}
