#pragma once
// A table's text store: one record per text in its own dictionary ("_textdict") and data file
// ("_textdata"); a row keeps only the text's identifier. Freed text blocks are never reused (no
// "_del" file); deleted texts are reclaimed by compaction.
//
// Text record, little-endian:
//   OFFSET  SIZE  FIELD
//        0     1  1 = the payload is imploded, 0 = plain
//        1     1  reserved, written 0
//        2     8  int64 n: the reserve size of the text's string record (bytes with terminator + 8)
//       10   ...  plain: n bytes starting with the string record; imploded: the implode output
//                 (binary mode, 4,096-byte dictionary) of those n bytes
// The record is 10 + n bytes plain, 10 + the imploded size otherwise. A text is imploded only
// when n > 32 and the imploded form is smaller than n.

#include <cstdint>
#include <utility>
#include <vector>

#include "database/RecordStore.h"
#include "foundation/CompressionManager.h"
#include "foundation/KeelString.h"
#include "foundation/VLStringManager.h"

static const int32_t kTextRecordHeaderSize = 10;
static const int32_t kTextImplodeThreshold = 32;

class CTextManager : public CRecordStore {
 public:
  CTextManager();
  virtual void SetDefaults();

  // The new text's identifier, or -1 when it could not be stored (nothing entered).
  int64_t AddText(const CKeelString& text);
  // The texts of one row, their records in one write and their entries in another; ids
  // receives each identifier, -1 for one not stored. False when any was not stored.
  bool AddTexts(const std::vector<const CKeelString*>& texts, std::vector<int64_t>* ids);
  // The entry's deleted flag is not looked at: a deleted text reads until the next compaction.
  bool ReadText(int64_t id, CKeelString* text);
  // The same read, telling as well whether the entry is live (as TextExists) once it read.
  bool ReadText(int64_t id, CKeelString* text, bool* live);
  // Texts read by several threads side by side (the integrity check's row walk): each brings a
  // reader of its own, which holds what ReadText keeps in the store. Each text reads as
  // ReadText(id, text, &live) would (read is its result); the look-ups take one hold of the lock
  // for them all, the reads one of the data file's after it, and the records are decoded after
  // them with the reader's codec. The caller holds the table's lock, so that no compaction moves
  // a record between its look-up and its read.
  struct TextRead {
    int64_t id = -1;
    CKeelString* text = nullptr;
    bool read = false;
    bool live = false;
  };
  class Reader {
   private:
    friend class CTextManager;
    std::vector<uint8_t> m_records;
    std::vector<uint8_t> m_scratch;
    std::vector<uint8_t> m_plain;
    std::vector<CDataStore::RecordRead> m_reads;
    std::vector<std::pair<int64_t, int64_t>> m_places;  // each text's offset and size in m_records
    CCompressionManager m_compressor;
  };
  void ReadTexts(std::vector<TextRead>* texts, Reader* reader);
  bool DeleteText(int64_t id);
  // DeleteText of each, the dictionary's flags written together (DeleteEntries).
  bool DeleteTexts(const std::vector<int64_t>& ids);
  bool TextExists(int64_t id);

 private:
  CVLStringManager m_codec;
  CCompressionManager m_compressor;
  bool m_bCompress = true;
  std::vector<uint8_t> m_readBuffer;  // ReadText's record, kept between reads (under the lock)
  std::vector<uint8_t> m_plainBuffer;  // and the record's exploded payload

  CTextManager(const CTextManager&) = delete;
  CTextManager& operator=(const CTextManager&) = delete;
};

// Decodes a text record as read from a data file; false when it is damaged (a size the record
// cannot hold, a payload that does not explode). Shared with the integrity check. An imploded
// payload explodes into scratch when one is given (kept by a caller that reads many texts).
bool DecodeTextRecord(CCompressionManager* compressor, const uint8_t* record, int64_t size,
                      CKeelString* text, std::vector<uint8_t>* scratch = nullptr);
// Builds the record of a text into out.
bool EncodeTextRecord(CCompressionManager* compressor, bool compress, const CKeelString& text,
                      std::vector<uint8_t>* out);
