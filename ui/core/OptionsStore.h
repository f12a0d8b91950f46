// The options store: user-interface settings (window positions, pane sizes, texts, numbers,
// flags, lists) as typed entities, each under an option id 0..167, all serialised into one blob.
//
// Blob (little-endian; offsets from the start of the structure named):
//   OFFSET  SIZE  FIELD
//        0     4  format version, int32 = 1
//        4     …  the records of the top-level entities, one after another (normally one user)
// Every record starts with type (int32) and option id (int32). Then, by kind:
//   user (0)                 count n (int32), the name's string slot, n entity records
//   integer (1), Boolean (5) int32 value (Boolean 0 or 1)
//   large integer (2), pane size (6), file time (11)   two int32 (low, high / first, second)
//   string (4)               the text's string slot
//   window position (7)      left, top, width, height (int32)
//   string map (8), project string (9), colour profile (14)   entry count (int32), the entries
//   integer tuple list (10)  entry count (int32), 16 bytes per entry: a, b, c, d
// A string slot holds a length-prefixed string record (foundation/VLStringManager.h) and is
// CVLStringManager::GetRecordSize of the text long; bytes the record leaves are zero.
//
// Reading is bounded by the blob's length: a record, slot, count or entry that reaches past it,
// a negative count, a damaged string record or an unknown version stops the load with false.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/KeelString.h"
#include "foundation/RecursiveLock.h"

class COptionsStore;

constexpr int32_t kOptionsFormatVersion = 1;
constexpr uint32_t kOptionsMaxId = 167;

enum OptionsEntityType : int32_t {
  kOptionsUser = 0,
  kOptionsInteger = 1,
  kOptionsLargeInteger = 2,
  kOptionsString = 4,
  kOptionsBoolean = 5,
  kOptionsPaneSize = 6,
  kOptionsWindowPosition = 7,
  kOptionsStringMap = 8,
  kOptionsProjectString = 9,
  kOptionsIntegerTupleList = 10,
  kOptionsFileTime = 11,
  kOptionsColorProfile = 14,
};

// A read cursor over a blob that never goes past its end.
class COptionsReader {
 public:
  COptionsReader(const uint8_t* data, int32_t size, int32_t offset = 0) : m_data(data), m_size(size), m_offset(offset) {}
  bool ReadBytes(void* destination, int32_t length);
  bool ReadInt32(int32_t* value);
  // A count that must not be negative.
  bool ReadCount(int32_t* count);
  // Reads the int32 at offset + delta without moving.
  bool PeekInt32(int32_t delta, int32_t* value) const;
  // Reads the string record at the cursor and moves past its slot.
  bool ReadStringSlot(CKeelString* text);
  // Reads the string record at the cursor and moves past its footprint; *slot gets its slot.
  bool ReadStringRecord(CKeelString* text, int32_t* slot);
  bool Seek(int32_t offset);
  int32_t GetOffset() const { return m_offset; }
  int32_t GetSize() const { return m_size; }
  bool AtEnd() const { return m_offset >= m_size; }

 private:
  const uint8_t* m_data;
  int32_t m_size;
  int32_t m_offset;
};

// A write cursor over a zeroed buffer that never goes past its end.
class COptionsWriter {
 public:
  COptionsWriter(uint8_t* buffer, int32_t size) : m_buffer(buffer), m_size(size) {}
  bool WriteBytes(const void* source, int32_t length);
  bool WriteInt32(int32_t value);
  // Writes the text's record at the cursor and moves past its slot.
  bool WriteStringSlot(const CKeelString& text);
  // Writes the text's record at the cursor and moves past its footprint.
  bool WriteStringRecord(const CKeelString& text);
  bool Seek(int32_t offset);
  int32_t GetOffset() const { return m_offset; }

 private:
  uint8_t* m_buffer;
  int32_t m_size;
  int32_t m_offset = 0;
};

class COptionsEntityBase {
 public:
  explicit COptionsEntityBase(int32_t type) : m_nType(type) {}
  virtual ~COptionsEntityBase() = default;
  COptionsEntityBase(const COptionsEntityBase&) = delete;
  COptionsEntityBase& operator=(const COptionsEntityBase&) = delete;

  // Bytes of the entity's record in the blob.
  virtual int32_t GetSize() const { return 8; }
  // Reads the record at the reader's cursor and moves past it; false for a damaged record.
  virtual bool Load(COptionsReader* reader);
  // Writes the record at the writer's cursor and moves past it.
  virtual bool Save(COptionsWriter* writer) const;

  int32_t m_nType;
  int32_t m_nOptionId = 1;
  COptionsStore* m_pOwner = nullptr;

 protected:
  bool LoadHeader(COptionsReader* reader);
  bool SaveHeader(COptionsWriter* writer) const;
  void MarkModified();
};

class COptionsEntityInteger : public COptionsEntityBase {
 public:
  COptionsEntityInteger() : COptionsEntityBase(kOptionsInteger) {}
  explicit COptionsEntityInteger(int32_t type) : COptionsEntityBase(type) {}
  int32_t GetSize() const override { return 12; }
  bool Load(COptionsReader* reader) override;
  bool Save(COptionsWriter* writer) const override;
  int32_t m_nValue = 0;
};

class COptionsEntityBoolean : public COptionsEntityInteger {
 public:
  COptionsEntityBoolean() : COptionsEntityInteger(kOptionsBoolean) {}
  bool Load(COptionsReader* reader) override;
};

// Two int32: a 64-bit value (low, high), a pane size (first, second) or a file time.
class COptionsEntityLargeInteger : public COptionsEntityBase {
 public:
  COptionsEntityLargeInteger() : COptionsEntityBase(kOptionsLargeInteger) {}
  explicit COptionsEntityLargeInteger(int32_t type) : COptionsEntityBase(type) {}
  int32_t GetSize() const override { return 16; }
  bool Load(COptionsReader* reader) override;
  bool Save(COptionsWriter* writer) const override;
  int32_t m_nFirst = 0, m_nSecond = 0;
  int64_t GetValue() const { return (int64_t)(((uint64_t)(uint32_t)m_nSecond << 32) | (uint32_t)m_nFirst); }
  void SetValue(int64_t v) {
    m_nFirst = (int32_t)(uint32_t)((uint64_t)v & 0xFFFFFFFFu);
    m_nSecond = (int32_t)(uint32_t)((uint64_t)v >> 32);
  }
};

class COptionsEntityPaneSize : public COptionsEntityLargeInteger {
 public:
  COptionsEntityPaneSize() : COptionsEntityLargeInteger(kOptionsPaneSize) {}
};

class COptionsEntityFileTime : public COptionsEntityLargeInteger {
 public:
  COptionsEntityFileTime();
};

class COptionsEntityString : public COptionsEntityBase {
 public:
  COptionsEntityString() : COptionsEntityBase(kOptionsString) {}
  int32_t GetSize() const override;
  bool Load(COptionsReader* reader) override;
  bool Save(COptionsWriter* writer) const override;
  CKeelString m_text;
};

class COptionsEntityWindowPosition : public COptionsEntityBase {
 public:
  COptionsEntityWindowPosition() : COptionsEntityBase(kOptionsWindowPosition) {}
  int32_t GetSize() const override { return 24; }
  bool Load(COptionsReader* reader) override;
  bool Save(COptionsWriter* writer) const override;
  int32_t m_nLeft = 0, m_nTop = 0, m_nWidth = 0, m_nHeight = 0;
};

class COptionsEntityStringMapEntity {
 public:
  virtual ~COptionsEntityStringMapEntity() = default;
  virtual int32_t GetSize() const;
  virtual bool Write(COptionsWriter* writer) const;
  virtual bool Read(COptionsReader* reader);
  CKeelString m_key, m_value;
  int64_t m_qualifier = 0;
};

class COptionsEntityProjectStringEntity {
 public:
  virtual ~COptionsEntityProjectStringEntity() = default;
  virtual int32_t GetSize() const;
  virtual bool Write(COptionsWriter* writer) const;
  virtual bool Read(COptionsReader* reader);
  CKeelString m_text;
  int32_t m_values[6] = {-1, -1, -1, -1, 0, 0};
};

struct COptionsEntityIntegerTupleEntry {
  int32_t a = 0, b = 0, c = 0, d = 0;
};

class COptionsEntityColorProfileEntry {
 public:
  static constexpr int32_t kBlockSize = 328;
  virtual ~COptionsEntityColorProfileEntry() = default;
  virtual int32_t GetSize() const;
  virtual bool Write(COptionsWriter* writer) const;
  virtual bool Read(COptionsReader* reader);
  CKeelString m_texts[7];
  std::vector<CKeelString> m_further;
  int32_t m_values[4] = {0, 0, 0, 0};
  uint8_t m_blocks[4][60] = {};
  uint8_t m_flags[4] = {1, 1, 1, 1};
};

// The list kinds own their entries.
template <typename Entry>
class COptionsEntityList : public COptionsEntityBase {
 public:
  explicit COptionsEntityList(int32_t type) : COptionsEntityBase(type) {}
  ~COptionsEntityList() override { Clear(); }
  int32_t GetSize() const override {
    int32_t size = 12;
    for (const Entry* e : m_entries) size += e->GetSize();
    return size;
  }
  bool Load(COptionsReader* reader) override {
    int32_t count = 0;
    if (!LoadHeader(reader) || !reader->ReadCount(&count)) return false;
    for (int32_t i = 0; i < count; ++i) {
      Entry* entry = new Entry();
      if (!entry->Read(reader)) {
        delete entry;
        return false;
      }
      m_entries.push_back(entry);
    }
    return true;
  }
  bool Save(COptionsWriter* writer) const override {
    if (!SaveHeader(writer) || !writer->WriteInt32((int32_t)m_entries.size())) return false;
    for (const Entry* e : m_entries)
      if (!e->Write(writer)) return false;
    return true;
  }
  // Deletes every entry; true when there were some.
  virtual bool Clear() {
    const bool had = !m_entries.empty();
    for (Entry* e : m_entries) delete e;
    m_entries.clear();
    return had;
  }
  std::vector<Entry*> m_entries;
};

class COptionsEntityStringMap : public COptionsEntityList<COptionsEntityStringMapEntity> {
 public:
  COptionsEntityStringMap() : COptionsEntityList(kOptionsStringMap) {}
  COptionsEntityStringMapEntity* FindEntry(const CKeelString& key, int64_t qualifier) const;
  bool Clear() override;
};

class COptionsEntityProjectString : public COptionsEntityList<COptionsEntityProjectStringEntity> {
 public:
  COptionsEntityProjectString() : COptionsEntityList(kOptionsProjectString) {}
};

class COptionsEntityColorProfile : public COptionsEntityList<COptionsEntityColorProfileEntry> {
 public:
  COptionsEntityColorProfile() : COptionsEntityList(kOptionsColorProfile) {}
  bool Clear() override;
};

class COptionsEntityIntegerTupleList : public COptionsEntityBase {
 public:
  COptionsEntityIntegerTupleList() : COptionsEntityBase(kOptionsIntegerTupleList) {}
  int32_t GetSize() const override { return 12 + 16 * (int32_t)m_entries.size(); }
  bool Load(COptionsReader* reader) override;
  bool Save(COptionsWriter* writer) const override;
  // False when an entry with the same four values exists.
  bool AddEntry(int32_t a, int32_t b, int32_t c, int32_t d);
  void Clear() { m_entries.clear(); }
  std::vector<COptionsEntityIntegerTupleEntry> m_entries;
};

class COptionsUser : public COptionsEntityBase {
 public:
  COptionsUser() : COptionsEntityBase(kOptionsUser) {}
  ~COptionsUser() override { Clear(); }
  int32_t GetSize() const override;
  bool Load(COptionsReader* reader) override;
  bool Save(COptionsWriter* writer) const override;
  void Clear();
  CKeelString m_userName;
  std::vector<COptionsEntityBase*> m_entities;
};

class COptionsStore {
 public:
  COptionsStore() = default;
  virtual ~COptionsStore();
  COptionsStore(const COptionsStore&) = delete;
  COptionsStore& operator=(const COptionsStore&) = delete;

  // The entity of the id's kind, owned by this store's root when one exists (the root itself for
  // id 0 is not attached); null above 167.
  COptionsEntityBase* CreateEntity(uint32_t optionId);
  // The first of the root's entities with that id; null without a root or when absent.
  COptionsEntityBase* FindEntity(int32_t optionId) const;
  // Writes the blob under the store's name. False, nothing stored, for an empty or nameless
  // store, a failed allocation or an entity that cannot write; the modified flag is cleared.
  bool Save();
  // Reads one record at *offset of the blob and moves past it.
  bool LoadEntity(const uint8_t* data, int32_t size, int32_t* offset);
  bool LoadEntity(COptionsReader* reader);
  // Replaces the store's entities by those of a whole blob. False for a missing or short blob,
  // an unknown version or a damaged record (what was read before it stays).
  bool LoadBlob(const uint8_t* data, int32_t size);

  bool GetWindowPosition(int32_t* left, int32_t* top, int32_t* width, int32_t* height) const;
  bool SetWindowPosition(int32_t left, int32_t top, int32_t width, int32_t height);
  bool GetStatusBarShown(bool* shown) const;
  bool SetStatusBarShown(bool shown);
  bool GetRibbonState1() const;
  bool GetRibbonState2() const;
  bool SetRibbonState1(bool on) { return SetBooleanOption(111, on); }
  bool SetRibbonState2(bool on) { return SetBooleanOption(112, on); }
  bool GetBooleanOption(int32_t optionId) const;
  bool SetBooleanOption(int32_t optionId, bool on);
  bool GetClientString(int64_t qualifier, CKeelString* out) const;
  bool SetClientString(const CKeelString& value, int64_t qualifier);

  COptionsUser* GetRoot() const { return m_pRoot; }
  bool IsModified() const { return m_bModified; }
  void SetModified() { m_bModified = true; }
  bool WasSaved() const { return m_bSaved; }
  const std::vector<COptionsEntityBase*>& GetTopLevelEntities() const { return m_topLevel; }
  void Clear();

  CKeelString m_name;

 protected:
  // The persistence a concrete store supplies.
  virtual bool WriteBlob(const CKeelString& name, const uint8_t* buffer, int32_t size) = 0;
  virtual uint8_t* AllocateBuffer(int32_t size);
  virtual void FreeBuffer(uint8_t* buffer);

  // The root, made (empty, id 0) when a setter needs a place for its entity.
  COptionsUser* EnsureRoot();
  COptionsEntityBase* FindOrCreate(int32_t optionId, int32_t type);
  // Takes the entity out of the root, when it is there, and deletes it.
  void DiscardEntity(COptionsEntityBase* entity);

  bool m_bSaved = false;
  std::vector<COptionsEntityBase*> m_topLevel;
  COptionsUser* m_pRoot = nullptr;
  bool m_bModified = false;
  int32_t m_nUserDepth = 0;  // user records being read
  CRecursiveLock m_lock;
};
