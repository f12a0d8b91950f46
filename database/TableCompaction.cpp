#include "database/TableManager.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "database/EngineError.h"
#include "database/EngineLock.h"
#include "database/SideBySide.h"
#include "database/StoreCompaction.h"

CTableManager::Compaction::Compaction(CTableManager* table) : m_table(table) {}

CTableManager::Compaction::~Compaction() { Abandon(); }

bool CTableManager::Compaction::Begin() {
  CTableManager* table = m_table;
  CEngineLockScope lock(table->m_lock);
  if (m_bBegun || table->m_bFatal || !table->IsOpen()) return false;
  // Nothing to drop: nothing to flush or to copy.
  CDictionaryManager& dictionary = table->m_dictionary;
  if (dictionary.GetEntryCount() == 0 || !dictionary.HasDeletedEntries()) return false;
  // The indexes are synced with the flush. Which are open is asked here, before anything may
  // load the others beside the copies.
  m_syncs.clear();
  table->AddIndexSyncs(&m_syncs);
  m_rows.reset(new CStoreCompaction(&dictionary, &table->m_data,
                                    table->GetCompanionFilePath("_switch"),
                                    table->m_pending.GetRecordSize()));
  m_texts.reset(new CStoreCompaction(&table->m_texts.GetDictionary(),
                                     &table->m_texts.GetDataStore(),
                                     table->m_texts.GetSwitchFileName(), 0));
  m_bBegun = true;
  m_bFlushed = false;
  m_bCopied = false;
  return true;
}

// A compaction ends the checkpoint it needs and shares that checkpoint's waits: the copies of
// the rows and of the texts are written and synced (each with its switch file's copy) beside
// the flush that makes the rows durable, since no copy counts before its switch. The releases
// that waited for the rows follow the flush, and their syncs are the only wait of their own;
// the copy of the texts already leaves out the texts they release. Only then does the marker
// go, since a copy may replace files that it covered; it goes at once, as a checkpoint's does,
// so that the switch after an integrity check's row walk does not wait for it (nothing is
// written between the two). The two switches follow together. The text store is compacted
// only with the rows, as a switch of its own: a stop between the two switches leaves the rows
// and the texts each old or new, and the rows name the same texts either way.
void CTableManager::Compaction::Copy() {
  if (!m_bBegun || m_bFlushed) return;
  CStoreCompaction* rows = m_rows.get();
  CStoreCompaction* texts = m_texts.get();
  std::vector<int64_t> released = m_table->m_deferredTexts;
  std::sort(released.begin(), released.end());
  // The copies read what the flush writes out and change nothing that it writes; the two
  // stores share no file.
  ECompactResult rowsPrepared = kCompactFailed;
  std::vector<std::function<bool()>> later;
  RunSideBySide({[rows, &rowsPrepared] {
                   rowsPrepared = rows->Prepare();
                   if (rowsPrepared == kCompactDone) SyncCompactions({rows}, {});
                   return true;
                 },
                 [texts, &released] {
                   // A text store with nothing to drop has nothing to copy.
                   if (texts->Prepare(released) == kCompactDone) SyncCompactions({texts}, {});
                   return true;
                 },
                 [this, &later] {
                   // The indexes are synced with the stores, as any checkpoint syncs them.
                   m_bFlushed = m_table->FlushStores(&later, m_syncs);
                   return true;
                 }});
  // Deferred releases name blocks of the file that compaction replaces, and the log's records
  // places in it: the compaction is a checkpoint of its own, whose releases wait for the rows.
  const bool freed = m_bFlushed && m_table->ReleaseDeferredUnsynced();
  if (rowsPrepared != kCompactDone || !rows->IsPrepared() || !freed) {
    rows->Abandon();
    texts->Abandon();
    return;
  }
  CDictionaryManager* textDictionary = &m_table->m_texts.GetDictionary();
  CDataStore* textData = &m_table->m_texts.GetDataStore();
  later.push_back([textDictionary] { return textDictionary->FlushBesideReaders(); });
  later.push_back([textData] { return textData->FlushBesideReaders(); });
  const bool flushed = RunSideBySide(later);
  m_bCopied = flushed && rows->IsPrepared() && m_table->EndUnflushed();
}

bool CTableManager::Compaction::Finish() {
  if (!m_bBegun) return false;
  CTableManager* table = m_table;
  CEngineLockScope lock(table->m_lock);
  if (!m_bCopied) {
    Abandon();
    return false;
  }
  m_bBegun = false;
  const std::vector<ECompactResult> results = SwitchTogether({m_rows.get(), m_texts.get()});
  table->m_texts.NoteCompaction(results[1]);
  if (results[0] == kCompactSwitchFailed) {
    table->m_bFatal = true;
    table->m_nLastError = kEngineErrorSwitchFailed;
    return false;
  }
  return results[0] == kCompactDone;
}

void CTableManager::Compaction::Abandon() {
  if (!m_bBegun) return;
  m_bBegun = false;
  m_rows->Abandon();
  m_texts->Abandon();
  // The releases made durable as any checkpoint makes them; a flush that failed is left as it
  // failed.
  if (m_bFlushed) m_table->Checkpoint();
}
