/*
 * Replaces a group of files through a switch file whose presence on disk decides the outcome.
 * Commit drives a CPendingSwitch in a fixed order: write the copy, sync it, move it into place,
 * move the targets, delete the switch file. Recover works from the disk alone, using the names in
 * the switch file and whichever temporary copies still exist.
 */
#include "database/FileSwitch.h"

#include <cstring>
#include <string>

#include "database/EngineBytes.h"
#include "database/EngineFiles.h"

namespace {

std::string NameOf(const CKeelString& path) {
  CKeelString name = GetEngineFileName(path);
  const char* p = name.GetNarrowText();
  return p ? std::string(p) : std::string();
}

// Reads the names of a switch file; false when it is damaged or absent.
bool ReadSwitchNames(const CKeelString& switchPath, std::vector<std::string>* names) {
  CFileInterface file;
  if (!file.OpenForReading(switchPath)) return false;
  int64_t size = file.GetSize();
  uint8_t header[kSwitchHeaderSize];
  if (size < kSwitchHeaderSize || !ReadFileAt(&file, 0, header, kSwitchHeaderSize)) return false;
  if (!CheckSignature(header, "Switch", 1)) return false;
  int32_t count = GetI32LE(header + 54);
  // Dividing the remaining size avoids the overflow that multiplying a huge count could cause: a
  // 298-byte file gives (298 - 58) / 120 = 2, so a count of 3 is refused.
  if (count < 0 || count > (size - kSwitchHeaderSize) / kSwitchNameSize) return false;
  for (int32_t i = 0; i < count; ++i) {
    // The extra zero byte terminates a name that fills all 120 bytes.
    char field[kSwitchNameSize + 1] = {0};
    if (!ReadFileAt(&file, kSwitchHeaderSize + static_cast<int64_t>(i) * kSwitchNameSize, field,
                    kSwitchNameSize))
      return false;
    names->push_back(std::string(field));
  }
  return true;
}

}  // namespace

bool CFileSwitch::Commit(const CKeelString& switchPath, const std::vector<CKeelString>& targets) {
  CPendingSwitch pending(switchPath, targets);
  if (!pending.WriteCopy()) return false;
  if (!pending.SyncCopy()) {
    pending.Abandon();
    return false;
  }
  if (!EngineReplaceFiles({pending.BeginMove()})) {
    pending.Abandon();
    return false;
  }
  // A failed move skips End, so the switch file stays and Recover can finish the remaining moves.
  return EngineReplaceFiles(pending.FileMoves()) && pending.End();
}

CPendingSwitch::CPendingSwitch(const CKeelString& switchPath,
                               const std::vector<CKeelString>& targets)
    : m_switchPath(switchPath), m_targets(targets) {}

bool CPendingSwitch::WriteCopy() {
  std::vector<uint8_t> image(kSwitchHeaderSize + m_targets.size() * kSwitchNameSize, 0);
  PutSignature(image.data(), "Switch", 1);
  PutI32LE(image.data() + 54, static_cast<int32_t>(m_targets.size()));
  // Names are packed before the copy is created, so a refused one leaves nothing on disk.
  for (size_t i = 0; i < m_targets.size(); ++i) {
    if (!PutNameField(image.data() + kSwitchHeaderSize + i * kSwitchNameSize, kSwitchNameSize,
                      NameOf(m_targets[i]).c_str()))
      return false;
  }
  if (!m_copy.Create(GetEngineTempPath(m_switchPath))) {
    m_copy.Abandon();
    return false;
  }
  // Append may only buffer the bytes, so a failed write can surface later, in SyncCopy.
  m_copy.Append(image.data(), static_cast<int32_t>(image.size()));
  return true;
}

bool CPendingSwitch::SyncCopy() { return m_copy.Finish(); }

std::pair<CKeelString, CKeelString> CPendingSwitch::BeginMove() const {
  return {GetEngineTempPath(m_switchPath), m_switchPath};
}

std::vector<std::pair<CKeelString, CKeelString>> CPendingSwitch::FileMoves() const {
  std::vector<std::pair<CKeelString, CKeelString>> moves;
  for (const CKeelString& target : m_targets) {
    CKeelString temp = GetEngineTempPath(target);
    // A target without a copy is skipped and keeps its present file.
    if (EngineFileExists(temp)) moves.push_back({temp, target});
  }
  return moves;
}

bool CPendingSwitch::End() { return EngineDeleteFile(m_switchPath); }

void CPendingSwitch::Abandon() {
  m_copy.Abandon();
  EngineDeleteFile(GetEngineTempPath(m_switchPath));
}

bool CFileSwitch::Recover(const CKeelString& switchPath, const std::vector<CKeelString>& ownFiles) {
  bool ok = true;
  if (EngineFileExists(switchPath)) {
    std::vector<std::string> names;
    if (ReadSwitchNames(switchPath, &names)) {
      for (const std::string& name : names) {
        for (const CKeelString& own : ownFiles) {
          if (NameOf(own) != name) continue;
          CKeelString temp = GetEngineTempPath(own);
          // A missing copy counts as already moved, which lets an interrupted recovery be
          // repeated.
          if (EngineFileExists(temp) && !EngineReplaceFile(temp, own)) ok = false;
        }
      }
    }
    if (ok && !EngineDeleteFile(switchPath)) ok = false;
  }
  // Returning here keeps the copies still waiting to be moved; the clean-up below would delete the
  // new contents they hold.
  if (!ok) return false;
  // No switch pending: any temporary copy is from a rewrite that never finished.
  for (const CKeelString& own : ownFiles) {
    CKeelString temp = GetEngineTempPath(own);
    if (EngineFileExists(temp)) EngineDeleteFile(temp);
  }
  // Asked first, as the others are: a delete of a file that is not there costs the system two
  // look-ups, and an open finds no copy of the switch file nearly every time.
  CKeelString switchTemp = GetEngineTempPath(switchPath);
  if (EngineFileExists(switchTemp)) EngineDeleteFile(switchTemp);
  return true;
}
