#pragma once
// Shared pieces of the engine's tests: a fresh folder per test, whole-file reads and writes
// through the OS layer, and a clock the test moves by hand.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "database/EngineClock.h"
#include "database/IndexManager.h"
#include "foundation/KeelString.h"

class CTestFolder {
 public:
  CTestFolder();
  ~CTestFolder();
  // The folder path with a trailing separator, and a file in it.
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + name; }
  CKeelString KeelFile(const std::string& name) const { return CKeelString(File(name).c_str()); }
  std::vector<std::string> List() const;

 private:
  std::string m_path;
};

// Reading needs the file closed by the engine, which holds its files without sharing.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes);
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool FileThere(const std::string& path);
int64_t SizeOf(const std::string& path);

// Little-endian field builders for golden images.
void AppendI32(std::vector<uint8_t>* out, int32_t v);
void AppendI64(std::vector<uint8_t>* out, int64_t v);
void AppendText(std::vector<uint8_t>* out, const char* text, size_t field);
int32_t I32At(const std::vector<uint8_t>& bytes, size_t at);
int64_t I64At(const std::vector<uint8_t>& bytes, size_t at);

// Timer threads read it while the test moves it.
class CFakeClock : public CEngineClock {
 public:
  int64_t Now() const override { return m_now.load(); }
  void Advance(int64_t seconds) { m_now += seconds * kFileTimeUnitsPerSecond; }
  std::atomic<int64_t> m_now{130000000000000000LL};
};

// Every index of the process gives its maps up after this many appends while it lives.
class CAppendsBeforeUnloadScope {
 public:
  explicit CAppendsBeforeUnloadScope(int64_t appends, bool alsoTheRowsHeld = false)
      : m_nSaved(CIndexManager::GetAppendsBeforeUnload()),
        m_bSavedAlsoRows(CIndexManager::GetAppendsBeforeUnloadAlsoTheRowsHeld()) {
    CIndexManager::SetAppendsBeforeUnload(appends, alsoTheRowsHeld);
  }
  ~CAppendsBeforeUnloadScope() { CIndexManager::SetAppendsBeforeUnload(m_nSaved, m_bSavedAlsoRows); }

 private:
  int64_t m_nSaved;
  bool m_bSavedAlsoRows;
};

// One short pause of a polling loop that waits for a timer thread.
void WaitBriefly();

// The rest of the test program's argument that starts with prefix, empty without one: how a
// test that starts this program again as a child tells the child what to do.
std::string TestArgument(const char* prefix);
