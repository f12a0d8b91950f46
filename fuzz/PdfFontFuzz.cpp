// The PDF writer's font reader on arbitrary font files, as a fonts folder may hold them: a file
// is refused whole or read so that every glyph look-up, advance, box and measurement stays
// inside the file, and text written with it encodes one glyph per character.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/pdf/PdfUsedFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto font = std::make_shared<CPdfFontProgram>();
  CKeelString error;
  if (!font->LoadBytes(data, size, &error)) {
    if (error.IsEmpty()) __builtin_trap();
    return 0;
  }
  if (font->GlyphCount() == 0 || font->UnitsPerEm() < 16) __builtin_trap();
  for (uint32_t c : {0u, 0x20u, 0x41u, 0xE9u, 0x20ACu, 0xFFFFu, 0x1F600u, 0x10FFFFu}) {
    uint16_t glyph = font->GlyphForCodePoint(c);
    if (glyph >= font->GlyphCount()) __builtin_trap();
    font->Advance(glyph);
    int16_t low = 0, high = 0;
    font->GlyphBox(glyph, &low, &high);
  }
  CKeelString text;
  text.Assign(u"Ab \u00e9\u20ac\U0001F600");
  double width = 0, height = 0;
  PdfMeasureText(*font, text, 12, &width, &height);
  if (width < 0 || height < 0) __builtin_trap();
  CPdfUsedFont used(font, 5, 1);
  std::string encoded;
  used.AppendEncoded(text, &encoded);
  // Six characters, the pair of surrogates counting once: "<" + 6 x 4 hex digits + ">".
  if (encoded.size() != 2 + 6 * 4) __builtin_trap();
  if (font->EmbeddableBytes().empty()) __builtin_trap();
  return 0;
}
