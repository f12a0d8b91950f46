// Reads the compiled help file the way the system's help viewer does: through the system's
// storage of compiled HTML (itss.dll), with the context map of the file (#IVB, pairs of a context
// number and an offset into #STRINGS, where the name of the topic's page stands).
#pragma once

#include <windows.h>
#include <ole2.h>

#include <map>
#include <string>

namespace help {

class CompiledHelp {
 public:
  CompiledHelp() = default;
  ~CompiledHelp();
  CompiledHelp(const CompiledHelp&) = delete;
  CompiledHelp& operator=(const CompiledHelp&) = delete;

  // False when the file is missing or is no compiled help file.
  bool Open(const std::wstring& path);
  // The file of the archive ("/topic_1009.htm", "/images/ledger.png"); false when it is absent.
  bool Read(const std::string& name, std::string* out) const;
  bool Has(const std::string& name) const;
  // The context numbers of the file's map, each with the page it opens ("topic_1009.htm").
  const std::map<int, std::string>& ContextMap() const { return m_map; }

 private:
  bool ReadMap();
  IStorage* m_root = nullptr;
  std::map<int, std::string> m_map;
};

}  // namespace help
