/*
 * Turns a metafile into a list of texts with position and font: ReadMetafileTexts walks the
 * records without playing them, and the callback keeps the current font in a Recording that each
 * later text copies from.
 */
#pragma once
// The texts drawn into an enhanced metafile, read back record by record with the font each was
// drawn in: the check printing tests print into metafiles and compare what landed there.

#include <windows.h>

#include <string>
#include <vector>

struct DrawnText {
  std::wstring text;
  LONG x, y;
  LONG fontHeight, escapement;
};

// The font fields carry over from record to record and are 0 until a font is created.
struct Recording {
  std::vector<DrawnText> texts;
  LONG fontHeight = 0, escapement = 0;
};

inline int CALLBACK CollectMetafileText(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
  Recording* r = reinterpret_cast<Recording*>(data);
  if (record->iType == EMR_EXTCREATEFONTINDIRECTW) {
    const EMREXTCREATEFONTINDIRECTW* font = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record);
    r->fontHeight = font->elfw.elfLogFont.lfHeight;
    r->escapement = font->elfw.elfLogFont.lfEscapement;
  } else if (record->iType == EMR_EXTTEXTOUTW || record->iType == EMR_EXTTEXTOUTA) {
    const EMREXTTEXTOUTW* out = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
    DrawnText drawn;
    const BYTE* base = reinterpret_cast<const BYTE*>(record);
    if (record->iType == EMR_EXTTEXTOUTW) {
      // The offset counts bytes from the start of the record, the length counts characters, so no
      // terminator is relied on.
      drawn.text.assign(reinterpret_cast<const wchar_t*>(base + out->emrtext.offString), out->emrtext.nChars);
    } else {
      const char* s = reinterpret_cast<const char*>(base + out->emrtext.offString);
      // Widens byte by byte, without a code page.
      drawn.text.assign(s, s + out->emrtext.nChars);
    }
    drawn.x = out->emrtext.ptlReference.x;
    drawn.y = out->emrtext.ptlReference.y;
    drawn.fontHeight = r->fontHeight;
    drawn.escapement = r->escapement;
    r->texts.push_back(drawn);
  }
  // A zero would stop the enumeration.
  return 1;
}

inline Recording ReadMetafileTexts(HENHMETAFILE metafile) {
  Recording recording;
  EnumEnhMetaFile(nullptr, metafile, CollectMetafileText, &recording, nullptr);
  return recording;
}
