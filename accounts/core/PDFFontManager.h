#pragma once
// CPDFFontManager: finds, for a font used on screen, the font file that holds the same font, so
// that a PDF can embed it. The match is by content: the font data the system hands out for a
// screen font is, for the usual single-font files, the whole file, so its CRC-64 equals that of
// the file on disk. Names are never compared; a font whose data differ from every file of the
// folder is not found.
//
// The fonts folder is hashed once per run (a file keeps its hash while its size is unchanged);
// font data are read once per registered font.

#include <cstdint>
#include <map>
#include <vector>

#include "foundation/KeelOptimizedMap.h"
#include "foundation/KeelString.h"

class CPDFInterface;
class CPDFFont;

// The parts of a screen font (a LOGFONT) the manager needs.
struct CPDFLogFont {
  CKeelString faceName;
  int32_t height = 0;
  int32_t weight = 400;
  bool italic = false;
};

// Gives the whole font data of a screen font as the system has it (on Windows: the font
// selected into a device context, GetFontData of table 0 from offset 0).
class CPDFFontDataSource {
 public:
  virtual ~CPDFFontDataSource() {}
  virtual bool ReadFontData(const CPDFLogFont& font, std::vector<uint8_t>* data) = 0;
};

class CPDFFontManager {
 public:
  // Files are read in pieces of at most this many bytes.
  static const int32_t kReadPieceSize = 10240000;

  explicit CPDFFontManager(CPDFInterface* owner);
  virtual ~CPDFFontManager();

  // Empties the map of font files, remembers the source, and hashes every file of the fonts
  // folder whose name holds ".ttf" or ".otf" (any case) after its first character; for each hash
  // the first path (in name order) stays. False without an owner or when the folder cannot be
  // listed.
  bool RegisterSystemFonts(CPDFFontDataSource* source);
  // CRC-64 of the file's bytes; all ones (-1) for an empty path, a file that cannot be opened or
  // an empty file.
  static int64_t CalculateFileCrc64(const CKeelString& path);
  // The loaded font whose file holds the screen font's data; null without an owner, a face name,
  // a source, registered files or a match. A found font is also remembered under its name
  // ("Face", then " Bold" above weight 400, then " Italic").
  CPDFFont* FontForLogFont(const CPDFLogFont& font);
  // FontForLogFont, stored under the caller's key when that key is new; true when stored.
  bool RegisterFont(const CPDFLogFont& font, int64_t key);
  // The font registered under the key; null when none is.
  CPDFFont* FontForKey(int64_t key) const;
  CPDFFont* FontForName(const CKeelString& name) const;
  int32_t GetFontFileCount() const { return static_cast<int32_t>(m_filesByContent.size()); }
  void ClearAll();

 private:
  CPDFInterface* m_owner;
  CPDFFontDataSource* m_source;
  std::map<int64_t, CKeelString> m_filesByContent;  // CRC-64 of a file -> its full path
  CKeelOptimizedMap m_fontsByName;                  // hash of the name text -> CPDFFont*
  CKeelOptimizedMap m_fontsByKey;                   // caller's key -> CPDFFont*
};
