#pragma once
// CKeelString: the system's one string type, passed between modules by value.
//
// A string holds 8-bit text or UTF-16 ("wide") text in one malloc'ed block sized exactly to the
// text and its terminator; there is no spare capacity, so every assignment, append and
// conversion of text allocates a new zero-filled block. Empty text of either width allocates
// nothing: it points at one shared, never-written terminator, and takes a block of its own only
// when something may write into it in place (a writable address handed out, a copy into it). Operations that need the other width convert the
// string in place and it keeps the new width. Wide text becomes 8-bit text through UTF-8 followed
// by MakePlainAscii, so converted text never holds a byte of 0x80 or above; 8-bit text assigned
// directly is kept byte for byte.
//
// Invariants: size counts text plus terminator (1 for empty 8-bit text, 2 for empty wide text,
// 0 when there is no block). Length is size - 1 (8-bit) or size / 2 - 1 (wide). Only Free and a
// failed allocation leave a string without a block; such a string reads as empty and hashes to 0,
// while an ordinary empty string hashes its terminator.
//
// Character classes are the "C" locale's: only ASCII letters change case, only ASCII digits are
// digits, so both builds agree.
//
// A string has no lock; reads convert in place too (GetNarrowText, GetWideText, appends), so a
// shared string needs its owner's lock for reads as well.

#include <cstdint>

// Windows headers define LoadString as LoadStringA or LoadStringW; the class declares all three
// names so that callers compile whichever way the macro is set.
#pragma push_macro("LoadString")
#undef LoadString

class CKeelString {
 public:
  CKeelString();
  CKeelString(const CKeelString& other);
  // A null pointer gives an empty string.
  explicit CKeelString(const CKeelString* other);
  // Takes other's block without copying it; other is left holding no block (an empty string).
  CKeelString(CKeelString&& other) noexcept;
  CKeelString& operator=(CKeelString&& other) noexcept;
  // The zero character gives an empty string.
  explicit CKeelString(char c);
  // A null pointer gives an empty string.
  CKeelString(const char* text);  // NOLINT: implicit on purpose, text passes as CKeelString
  virtual ~CKeelString();

  // --- Storage and assignment (virtual, in this order) ---
  // Refuses a null pointer (false, unchanged); otherwise the string becomes wide.
  virtual bool Assign(const char16_t* text);
  // Refuses a null pointer (false, unchanged); otherwise the string becomes 8-bit, byte for byte.
  virtual bool Assign(const char* text);
  // Frees, then takes a zero-filled 8-bit block of that many bytes (for 1 byte, the shared empty
  // text until it is written). False, with no block, for bytes <= 0 or when memory runs out.
  virtual bool Allocate(int32_t bytes);
  // Releases the block; true when there was one.
  virtual bool Free();
  // False for self-assignment (unchanged). Both empty and of the same width: true, unchanged.
  // Other without a block: this becomes an empty 8-bit string. Otherwise a copy in other's width.
  virtual bool Assign(const CKeelString& other);
  // Converts this string to wide first (even for empty text); false when nothing was appended.
  virtual bool Append(const char16_t* text);
  // Converts this string to 8-bit first; false for a null or empty text.
  virtual bool Append(const char* text);
  // False for an empty other. The result takes the other's width (this string converts first).
  virtual bool Append(const CKeelString& other);

  CKeelString& operator=(const CKeelString& other);
  CKeelString& operator=(const char* text);
  CKeelString& operator=(const char16_t* text);
  CKeelString& operator+=(const char* text);
  CKeelString& operator+=(const CKeelString& other);
  CKeelString operator+(const CKeelString& other) const;
  CKeelString operator+(const char* text) const;

  // Copies text and terminator into the current block without reallocating; false for a null
  // pointer or text longer than the current length. The wide variant makes the string wide only
  // when it copies.
  bool CopyIntoBuffer(const char* text);
  bool CopyIntoBuffer(const char16_t* text);
  // The block's address without conversion; null when there is no block (or when memory runs
  // out as an empty string takes its own block: the writable address is always its own).
  char* GetBuffer();
  const char* GetBuffer() const;
  bool IsWide() const { return m_wide != 0; }
  bool IsEmpty() const { return GetLength() == 0; }

  // --- Formatting and string resources ---
  // printf-style (KeelFormat) into a work area of 4,096 bytes. A null format, empty output, a
  // malformed format or output longer than 4,095 characters leaves the string unchanged and
  // returns false.
  bool Format(const char* format, ...);
  // The format is taken by value. A wide format writes wide text (work area 4,096 units), an
  // 8-bit one 8-bit text (work area 8,192 bytes). An empty format, empty output or output that
  // does not fit leaves the string unchanged and returns false.
  bool Format(CKeelString format, ...);
  // Loads string resource id of module (null: the program's own module) as 8-bit text, at most
  // 4,095 characters. Id 0, a missing or an empty resource: false, unchanged.
  bool LoadString(uint32_t id, void* module = nullptr);
  bool LoadStringA(uint32_t id, void* module = nullptr) { return LoadString(id, module); }
  bool LoadStringW(uint32_t id, void* module = nullptr) { return LoadString(id, module); }

  // --- Width conversion ---
  // False when already wide; each byte becomes the UTF-16 unit of the same value.
  bool ConvertToWide();
  // False when already 8-bit, and false (leaving an empty 8-bit string) for empty text. With
  // blankNonPrintable, control characters other than LF, CR and TAB become spaces first.
  bool ConvertToNarrow(bool blankNonPrintable = true);
  // Reduces 8-bit text to 7-bit ASCII: typographic punctuation becomes its ASCII look-alike, any
  // other byte of 0x80 and above is dropped. True when anything changed; false for wide or empty.
  bool MakePlainAscii();
  // Converts in place, then returns the block; a string without a block gets its terminator first
  // (null only when memory runs out).
  char* GetNarrowText();
  char16_t* GetWideText();

  // --- Length and characters ---
  int32_t GetLength() const;
  int32_t GetByteLength() const;
  bool IsValidIndex(int32_t i) const { return i >= 0 && i < GetLength(); }
  // Lengthens to n characters (text to its first zero, then zeros); false when already n or more.
  bool GrowLength(int32_t n);
  // For direct writes of up to n characters followed by ReleaseBuffer. False for n <= 0.
  bool EnsureLength(int32_t n);
  // Address of character i after GrowLength(i + 1): reading one past the end lengthens the string.
  // CharAt converts a wide string to 8-bit first, WideCharAt an 8-bit string to wide. Null for a
  // negative index or when memory runs out.
  char* CharAt(int32_t i);
  char16_t* WideCharAt(int32_t i);
  // Writes one character at i after GrowLength(i + 1), in the string's width (a wide character
  // makes an 8-bit string wide first). False for a negative index. Size is unchanged until
  // ReleaseBuffer.
  bool SetAt(int32_t i, char c);
  bool SetAt(int32_t i, char16_t c);
  // Shrinks the block to the text up to its first zero character.
  bool ReleaseBuffer();
  // Last character of 8-bit text; for wide text the last unit when it is ASCII; else 0.
  char GetLastChar() const;
  // Ends the text at n (0 <= n < length) in place; false otherwise.
  bool Truncate(int32_t n);
  // Cuts to w characters or pads with spaces to w; false when the length already is w.
  bool SetFixedWidth(int32_t w);

  // --- Search: indexes in characters, -1 when not found or start is not a valid index ---
  int32_t Find(char c, int32_t start = 0) const;
  int32_t FindNoCase(char c, int32_t start = 0) const;
  // For wide strings; -1 for an 8-bit string. The zero character is never found.
  int32_t Find(char16_t c, int32_t start = 0) const;
  // With case an empty text is found at start; ignoring case it is never found. A wide string is
  // searched unit by unit for the bytes of text.
  int32_t Find(const char* text, int32_t start = 0, bool ignoreCase = false) const;
  int32_t FindNoCase(const char* text, int32_t start = 0) const;
  // For wide strings only; an 8-bit string never contains wide text (-1).
  int32_t Find(const char16_t* text, int32_t start = 0, bool ignoreCase = false) const;
  // An 8-bit pattern runs the 8-bit search, a wide pattern the wide one.
  int32_t Find(const CKeelString& pattern, int32_t start = 0) const;
  int32_t FindNoCase(const CKeelString& pattern, int32_t start = 0) const;
  // Non-overlapping occurrences ignoring case; 0 for an empty pattern.
  int32_t CountOccurrencesNoCase(const CKeelString& pattern) const;
  bool ContainsLineBreak() const;
  bool ContainsDigit() const;
  // A character above 0x7F in a wide string; always false for 8-bit text.
  bool ContainsNonAscii() const;

  // --- Replacement, case, trimming ---
  // Replaces every occurrence, left to right; a replacement is never searched again. The string
  // keeps its width: the 8-bit form searches a wide string unit by unit and writes the
  // replacement widened, and the wide form works on wide strings only (false for 8-bit text).
  // False for a null or empty search text, a null replacement, or when nothing was found.
  bool Replace(const char* find, const char* replacement, bool ignoreCase = false);
  bool Replace(const char16_t* find, const char16_t* replacement, bool ignoreCase = false);
  bool MakeUpper();
  bool MakeLower();
  // Remove TAB, LF, CR and space only; false when there were none.
  bool TrimLeft();
  bool TrimRight();
  // Characters first to last inclusive in the same width; last -1 or beyond the end means to the
  // end. An invalid first, or last before first, gives an empty 8-bit string.
  CKeelString Substring(int32_t first, int32_t last = -1) const;

  // --- Comparison ---
  // Same length in characters and the same text; strings of different widths compare after a
  // copy of this one is converted to the other's width. Two empty strings are equal.
  bool operator==(const CKeelString& other) const;
  bool operator!=(const CKeelString& other) const { return !(*this == other); }
  // Unsigned character order; false when either string is empty.
  bool operator>(const CKeelString& other) const;
  bool operator<(const CKeelString& other) const;
  // ASCII case-insensitive comparison: negative, 0 or positive. An empty string sorts first, two
  // empty strings are equal. Neither string is changed.
  int32_t CompareNoCase(const CKeelString& other) const;
  // 0 for a null pointer.
  int32_t CompareNoCase(const char* text) const;

  // --- Numbers, hash, paths ---
  // Splits into the digits from the first digit up to the first character that is not a digit,
  // space, comma or period (read as a non-negative number, saturating at INT64_MAX) and every
  // other non-digit character in order. False for an empty string or null outputs.
  bool SplitNumber(int64_t* number, CKeelString* rest) const;
  // CRC-64 of the block including its terminator; 0 when there is no block. Stored databases
  // depend on this value: never change it.
  int64_t GetHash() const;
  // Appends an 8-bit backslash unless the text already ends in one; true when it appended.
  bool AddTrailingBackslash();

 private:
  // Replace the block with count units of the given width plus a terminator, or append them to
  // the current text (already of that width). The new block is built before the old one is freed,
  // so the source may lie inside this string.
  bool AssignUnits(const void* units, int32_t count, bool wide);
  bool AppendUnits(const void* units, int32_t count, bool wide);
  // Replaces the block with the units of first and then those of second (at least one), of one
  // width; false, unchanged, when they do not fit a block or memory runs out.
  bool AssignJoined(const void* first, int32_t firstCount, const void* second, int32_t secondCount,
                    bool wide);
  // Points this string at the shared empty text of the given width.
  bool BecomeEmpty(bool wide);
  // Before a write in place: replaces the shared empty text with a zero-filled block of the same
  // size. False when there is no block afterwards.
  bool OwnBlock();
  int32_t UnitSize() const { return m_wide != 0 ? 2 : 1; }
  uint32_t UnitAt(int32_t i) const;
  // Index of the first zero character, or the length when there is none.
  int32_t TextEnd() const;

  char* m_buffer;
  int32_t m_size;
  uint8_t m_wide;
};

#pragma pop_macro("LoadString")

// Platform hook behind CKeelString::LoadString: copies resource id of module (null: the program's
// own module) into out, terminated; returns the number of characters, 0 when there is none.
int32_t KeelLoadStringResource(uint32_t id, void* module, char* out, int32_t capacity);

// POSIX builds have no resource section; a test or host registers a table of {id, text} (ended by
// id 0, kept by the caller) that KeelLoadStringResource reads. Windows builds ignore it.
struct KeelStringResource {
  uint32_t id;
  const char* text;
};
void KeelSetStringResourceTable(const KeelStringResource* table);
