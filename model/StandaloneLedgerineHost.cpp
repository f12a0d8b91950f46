/*
 * Keeps the payees in memory and answers lookups by identifier and by name from indexes that share
 * the same entry objects. m_payees owns the entries, while m_payeesByName and m_namesakes only
 * point at them, so AddToMaps and FreePayees change all three together. The constructor loads
 * nothing: the payees arrive through ReloadPayees, and GetOrAddPayee adds one more once the
 * database has stored it.
 */
#include "model/StandaloneLedgerineHost.h"

#include "model/CheckPrintProfile.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/PayeeEntry.h"
#include "model/PrivateProfileFile.h"

CStandaloneLedgerineHost::CStandaloneLedgerineHost(CLedgerineDatabaseInterface* database,
                                                   const CKeelString& configPath)
    : m_pDatabase(database), m_configPath(configPath), m_nWaitDepth(0) {}

CStandaloneLedgerineHost::~CStandaloneLedgerineHost() { FreePayees(); }

// Lower-cased before hashing, so "Rent" and "RENT" share a key. Different names can share one too,
// which is why GetPayeeIdByName compares the names as well.
int64_t CStandaloneLedgerineHost::NameKey(const CKeelString& name) {
  CKeelString lower(name);
  lower.MakeLower();
  return lower.GetHash();
}

CKeelString CStandaloneLedgerineHost::GetPayeeName(int64_t payeeId) {
  const CPayeeEntry* entry = static_cast<const CPayeeEntry*>(m_payees.Lookup(payeeId));
  return entry != nullptr ? entry->Name : CKeelString();
}

int64_t CStandaloneLedgerineHost::GetPayeeIdByName(CKeelString name) {
  if (name.IsEmpty()) return -1;
  const CPayeeEntry* entry = static_cast<const CPayeeEntry*>(m_payeesByName.Lookup(NameKey(name)));
  // The index is a hash; the name itself must match too.
  if (entry == nullptr || entry->Name.CompareNoCase(name) != 0) return -1;
  return entry->ID;
}

// Appends to ids without clearing it: first the payee that holds the index, then the namesakes in
// the order they were added.
void CStandaloneLedgerineHost::GetPayeeIdsByName(CKeelString name, std::vector<int64_t>* ids) {
  if (name.IsEmpty()) return;
  const int64_t key = NameKey(name);
  const CPayeeEntry* entry = static_cast<const CPayeeEntry*>(m_payeesByName.Lookup(key));
  if (entry == nullptr) return;
  ids->push_back(entry->ID);
  for (const CPayeeEntry* namesake : m_namesakes) {
    if (NameKey(namesake->Name) == key) ids->push_back(namesake->ID);
  }
}

int64_t CStandaloneLedgerineHost::GetOrAddPayee(CKeelString name) {
  if (name.IsEmpty()) return -1;
  const int64_t existing = GetPayeeIdByName(name);
  // Without a database an unknown name cannot be added and gives -1.
  if (existing != -1 || m_pDatabase == nullptr) return existing;
  int64_t id = -1;
  if (!m_pDatabase->AddPayee(name, &id)) return -1;
  CPayeeEntry* entry = new CPayeeEntry;
  entry->ID = id;
  entry->Name = name;
  AddToMaps(entry);
  return id;
}

void CStandaloneLedgerineHost::ReloadPayees() {
  FreePayees();
  if (m_pDatabase == nullptr) return;
  CKeelOptimizedMap loaded;
  m_pDatabase->LoadPayees(&loaded);
  for (void* v = loaded.GetFirst(); v != nullptr; v = loaded.GetNext()) {
    AddToMaps(static_cast<CPayeeEntry*>(v));
  }
  // Empties the temporary map only; its entries were handed over to AddToMaps.
  loaded.RemoveAll();
}

// Takes ownership in either case: an entry whose identifier m_payees refuses is deleted here, so a
// caller must not use the pointer afterwards.
void CStandaloneLedgerineHost::AddToMaps(CPayeeEntry* entry) {
  if (!m_payees.Add(entry->ID, entry)) {
    delete entry;
    return;
  }
  // The first payee of a name keeps the name, as a lookup finds the newest node of a key.
  const int64_t key = NameKey(entry->Name);
  if (m_payeesByName.Lookup(key) == nullptr) {
    m_payeesByName.Add(key, entry);
  } else {
    m_namesakes.push_back(entry);
  }
}

void CStandaloneLedgerineHost::FreePayees() {
  // Deletes through the owning map alone, as the other two containers point at the same entries
  // and would free them twice.
  for (void* v = m_payees.GetFirst(); v != nullptr; v = m_payees.GetNext()) {
    delete static_cast<CPayeeEntry*>(v);
  }
  m_payees.RemoveAll();
  m_payeesByName.RemoveAll();
  m_namesakes.clear();
}

bool CStandaloneLedgerineHost::LoadDefaultCheckPrintFormat() {
  CPrivateProfileFile profile;
  // Without a path, or when the load fails, the profile is empty and is still passed on.
  if (!m_configPath.IsEmpty()) profile.Load(m_configPath);
  return LoadCheckPrintFormatFromProfile(profile, &m_checkFormat);
}

void CStandaloneLedgerineHost::BeginWaitCursor() { ++m_nWaitDepth; }

void CStandaloneLedgerineHost::EndWaitCursor() {
  // An End without its Begin is ignored, so the depth never falls below 0.
  if (m_nWaitDepth > 0) --m_nWaitDepth;
}
