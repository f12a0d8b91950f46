#pragma once
// CReadOnlyTextFileManager reads a whole text file into one block, decides its encoding and
// hands out its lines by index; a line's text is decoded on first use. Statement importers and
// the stock-symbol list read their files through it: load, loop over the lines, close.
//
// Encoding: a byte-order mark decides it (table in TextFileReader.cpp); without one the file
// must be plain 7-bit text in its first 100 bytes (printable ASCII, TAB, LF, CR) and is then read
// as 8-bit text, bytes as they stand. UTF-8 is not converted either. UTF-16 lines become wide
// strings; UTF-32 lines become wide strings too (characters beyond U+FFFF as surrogate pairs).
// Lines end at each LF unit of the encoding; a last line without one counts; trailing CR and LF
// units are not part of a line. A trailing partial unit (an odd byte of a UTF-16 file) is ignored.

#include <cstdint>

#include "foundation/CacheMemoryManager.h"
#include "foundation/FileInterface.h"
#include "foundation/KeelString.h"

class CTextFileManager;

class CReadOnlyTextFileLineEntry {
 public:
  CReadOnlyTextFileLineEntry(CTextFileManager* manager, int32_t index, int32_t offset,
                             int32_t length);
  virtual ~CReadOnlyTextFileLineEntry();

  // The line's text; empty for an empty line. The text ends at its first zero character.
  CKeelString GetText();
  int32_t GetIndex() const { return m_index; }
  // In bytes of the file, without the line break.
  int32_t GetByteLength() const { return m_length; }

 private:
  CReadOnlyTextFileLineEntry(const CReadOnlyTextFileLineEntry&);
  CReadOnlyTextFileLineEntry& operator=(const CReadOnlyTextFileLineEntry&);

  CTextFileManager* m_manager;
  int32_t m_length;
  int32_t m_index;
  int32_t m_offset;
  uint8_t m_decoded;
  CKeelString m_text;
};

// LoadFile and LoadBuffer results.
enum TextFileResult {
  kTextFileLoaded = 0,
  kTextFileCannotOpen = 1,
  kTextFileNotText = 2,
  kTextFileEmptyOrNoLines = 3,  // also bad arguments to LoadBuffer
  kTextFileNoPath = 4,          // also a LoadBuffer copy that cannot be made
  kTextFileCannotRead = 5,      // also a file beyond kMaxTextFileSize
};

enum TextFileKind {
  kTextFilePlain = 0,
  kTextFileWithMark = 1,
  kTextFileOther = 2,
};

enum TextFileEncoding {
  kTextEncodingUtf8 = 0,
  kTextEncodingUtf16BigEndian = 1,
  kTextEncodingUtf16LittleEndian = 2,
  kTextEncodingMarkFeFf0000 = 3,  // FE FF 00 00: read as UTF-16 big-endian after the mark
  kTextEncodingUtf32BigEndian = 4,
  kTextEncodingUtf32LittleEndian = 5,
};

// The largest file read: far above any statement file, and low enough that the block and the
// line table of a file made only of line breaks stay a few hundred megabytes.
static const int32_t kMaxTextFileSize = 16 * 1024 * 1024;

class CTextFileManager {
 public:
  CTextFileManager();
  virtual ~CTextFileManager();

  int32_t GetLineCount() const { return m_lineCount; }
  int32_t GetTextKind() const { return m_textKind; }
  int32_t GetEncoding() const { return m_encoding; }
  const CKeelString& GetPath() const { return m_path; }

 protected:
  friend class CReadOnlyTextFileLineEntry;

  // Where a line lies in the block; its entry is made when GetLine first asks for it.
  struct LineSpan {
    int32_t offset;
    int32_t length;
  };

  // The bytes of units from offset, decoded for the kind and encoding.
  CKeelString DecodeLine(int32_t offset, int32_t length) const;
  uint32_t UnitAt(int32_t offset) const;
  int32_t UnitWidth() const;

  CKeelString m_path;
  CFileInterface m_file;  // open only while loading
  CCacheMemoryManager m_memory;
  int32_t m_textKind;
  int32_t m_encoding;
  int32_t m_markLength;
  uint8_t* m_data;
  int32_t m_dataSize;
  LineSpan* m_lines;
  CReadOnlyTextFileLineEntry** m_entries;
  int32_t m_lineCount;
  uint8_t m_cacheDecodedText;
};

class CReadOnlyTextFileManager : public CTextFileManager {
 public:
  CReadOnlyTextFileManager();
  ~CReadOnlyTextFileManager() override;

  // One of TextFileResult. A failed load leaves no lines.
  virtual int32_t LoadFile(const CKeelString& path);
  // Frees the block and the lines; always true.
  virtual bool Close();

 protected:
  virtual int32_t ReadWholeFile();
  virtual void FreeBuffer();
  virtual void ResetState();
  virtual int32_t ParseBuffer();

 public:
  // Null when nothing is loaded or index is outside 0 .. line count - 1. The entry lives until
  // the next load or close.
  virtual CReadOnlyTextFileLineEntry* GetLine(int32_t index);
  // As LoadFile for size bytes at data, which are copied.
  virtual int32_t LoadBuffer(const void* data, int32_t size);

 private:
  void DetectEncoding();
  bool BuildLineTable();
  void FreeLines();
};
