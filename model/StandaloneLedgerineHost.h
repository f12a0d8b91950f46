#pragma once
// CStandaloneLedgerineHost: the host of the finance data model where there is no main window
// (tools, tests, the program before its main frame exists). It keeps the payees in memory as
// the main frame does, with an index by lower-cased name, reads the default check layout from
// section "CheckPrint" of a private-profile configuration file, and counts wait-cursor calls
// instead of showing a cursor.

#include <cstdint>
#include <vector>

#include "foundation/KeelOptimizedMap.h"
#include "foundation/KeelString.h"
#include "model/CheckPrintFormat.h"
#include "model/LedgerineHost.h"

class CLedgerineDatabaseInterface;
class CPayeeEntry;

class CStandaloneLedgerineHost : public CLedgerineHost {
 public:
  // The database is not owned; configPath may be empty (the built-in layout then stands).
  CStandaloneLedgerineHost(CLedgerineDatabaseInterface* database, const CKeelString& configPath);
  ~CStandaloneLedgerineHost() override;

  CKeelString GetPayeeName(int64_t payeeId) override;
  int64_t GetPayeeIdByName(CKeelString name) override;
  void GetPayeeIdsByName(CKeelString name, std::vector<int64_t>* ids) override;
  int64_t GetOrAddPayee(CKeelString name) override;
  void ReloadPayees() override;
  bool LoadDefaultCheckPrintFormat() override;
  const CCheckPrintFormat& GetDefaultCheckPrintFormat() const override { return m_checkFormat; }
  void BeginWaitCursor() override;
  void EndWaitCursor() override;

  int32_t GetPayeeCount() const { return m_payees.GetCount(); }
  // Begin calls not yet ended.
  int32_t GetWaitCursorDepth() const { return m_nWaitDepth; }

 private:
  static int64_t NameKey(const CKeelString& name);
  void AddToMaps(CPayeeEntry* entry);
  void FreePayees();

  CLedgerineDatabaseInterface* m_pDatabase;
  CKeelString m_configPath;
  CKeelOptimizedMap m_payees;        // row identifier -> CPayeeEntry*, owned
  CKeelOptimizedMap m_payeesByName;  // hash of the lower-cased name -> the same entry
  // The payees whose lower-cased name an earlier payee holds in the index; usually none.
  std::vector<CPayeeEntry*> m_namesakes;
  CCheckPrintFormat m_checkFormat;
  int32_t m_nWaitDepth;

  CStandaloneLedgerineHost(const CStandaloneLedgerineHost&) = delete;
  CStandaloneLedgerineHost& operator=(const CStandaloneLedgerineHost&) = delete;
};
