#pragma once
// A cursor over a caller's byte buffer that writes and reads one CKeelString at a time as a
// length-prefixed record. The record is part of the text store's files, of query results and of
// the options data:
//
//   OFFSET  SIZE              FIELD (little-endian, no alignment)
//        0  4                 character count n, signed, without the terminator
//        4  1                 wide flag: 1 UTF-16, 0 8-bit
//        5  n+1 or 2(n+1)     the characters and their zero terminator, only when n > 0;
//                             when n = 0, one zero byte
//
// The cursor moves by the record's footprint, n + 8 bytes (8-bit) or 2n + 8 (UTF-16); the last
// two bytes of an 8-bit record and the last byte of a UTF-16 one are never written.
// GetRecordSize, the space to reserve for one record, is never less than the footprint.
//
// The cursor knows how many bytes remain in the buffer: nothing is written or read past them, so
// a damaged count or a missing terminator in data read from disk is refused, not followed.

#include <cstdint>

#include "foundation/KeelString.h"

class CVLStringManager {
 public:
  CVLStringManager();
  virtual ~CVLStringManager();

  // Places the cursor at position, with available bytes from there to the end of the buffer.
  // False, cursor unchanged, for a null position or a negative count.
  bool SetPosition(void* position, int64_t available);

  // Writes the record of text in the text's own width and moves past its footprint. False, with
  // nothing written, when no cursor is set or the footprint does not fit in the bytes left.
  bool WriteString(const CKeelString& text);

  // Reads the record at the cursor into *text: the characters up to their terminator, wide when
  // the wide flag is set. True when the count is at least 1. A count below 1 gives the empty text
  // and false, and the cursor still moves past an empty record's 8 bytes (or to the buffer's end
  // if fewer remain). A record that does not fit in the bytes left, or whose terminator is not
  // zero, is damaged: the empty text, false, and the cursor does not move. So is a missing
  // cursor or a null text.
  bool ReadString(CKeelString* text);

  // The bytes to reserve for the record of text: its size in bytes with the terminator, plus 8.
  static int32_t GetRecordSize(const CKeelString& text);

 private:
  CVLStringManager(const CVLStringManager&) = delete;
  CVLStringManager& operator=(const CVLStringManager&) = delete;

  void Advance(int64_t bytes);

  uint8_t* m_cursor;      // null until SetPosition
  int64_t m_available;    // bytes from the cursor to the end of the caller's buffer
};
