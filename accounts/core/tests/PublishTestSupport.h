#pragma once
// Fixtures for the publishing tests: a fonts folder of copied font files, a font data source that
// serves files' bytes for screen-font names, and a ledger-like table.

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "accounts/core/PDFFontManager.h"
#include "accounts/core/PublishTable.h"
#include "foundation/tests/TempFolder.h"
#include "platform/pdf/tests/PdfTestFiles.h"

namespace publishtest {

inline std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Serves, for a face name, the bytes of the file it was given; the system would read them from
// the font selected into a device context.
class CFileFontData : public CPDFFontDataSource {
 public:
  void Add(const std::string& face, const std::string& path) { m_files[face] = ReadAll(path); }
  bool ReadFontData(const CPDFLogFont& font, std::vector<uint8_t>* data) override {
    ++reads;
    CKeelString face(font.faceName);
    auto it = m_files.find(face.GetNarrowText());
    if (it == m_files.end()) return false;
    *data = it->second;
    return true;
  }
  int reads = 0;

 private:
  std::map<std::string, std::vector<uint8_t>> m_files;
};

inline CPDFLogFont LogFont(const char* face, int32_t height = -14, int32_t weight = 400) {
  CPDFLogFont f;
  f.faceName = face;
  f.height = height;
  f.weight = weight;
  return f;
}

// Columns Date, Payee, Memo, Amount (right, amount), Balance (right, amount).
inline void LedgerColumns(CPublishTableData* table) {
  table->AddColumn("Date");
  table->AddColumn("Payee");
  table->AddColumn("Memo");
  table->AddColumn("Amount", PublishAlignment::kRight, true);
  table->AddColumn("Balance", PublishAlignment::kRight, true);
}

inline std::vector<CKeelString> LedgerRow(int i) {
  char date[16], payee[32], amount[32], balance[32];
  std::snprintf(date, sizeof date, "%02d/%02d/2026", i % 12 + 1, i % 28 + 1);
  std::snprintf(payee, sizeof payee, "Payee%06d", i);
  std::snprintf(amount, sizeof amount, "$%d.%02d", i % 900 + 1, i % 100);
  std::snprintf(balance, sizeof balance, "$%d,%03d.%02d", 10 + i / 1000, i % 1000, i % 100);
  return {date, payee, i % 3 ? "Groceries" : "", amount, balance};
}

}  // namespace publishtest
