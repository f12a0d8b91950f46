// Helvetica as a standard PDF font: its advance widths for the WinAnsi codes 0x20..0xFF (in
// thousandths of the size, as the font's published metrics give them) and rough glyph boxes,
// enough to measure a line and its height. Readers draw the font themselves; nothing is embedded.

#include <cstring>

#include "platform/pdf/PdfFontProgram.h"
#include "platform/pdf/PdfUsedFont.h"

namespace {

const uint16_t kFirstCode = 0x20;
// Advances of the WinAnsi codes 0x20..0xFF; the five codes WinAnsi leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) and 0x7F are never written and carry the width of "?".
const uint16_t kHelveticaWidths[224] = {
    // 0x20: space ! " # $ % & ' ( ) * + , - . /
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,
    // 0x30: 0-9 : ; < = > ?
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,
    // 0x40: @ A-O
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
    // 0x50: P-Z [ \ ] ^ _
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,
    // 0x60: ` a-o
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    // 0x70: p-z { | } ~ (0x7F)
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584, 556,
    // 0x80: Euro, -, quotesinglbase, florin, quotedblbase, ellipsis, dagger, daggerdbl,
    // circumflex, perthousand, Scaron, guilsinglleft, OE, -, Zcaron, -
    556, 556, 222, 556, 333, 1000, 556, 556, 333, 1000, 667, 333, 1000, 556, 611, 556,
    // 0x90: -, quoteleft, quoteright, quotedblleft, quotedblright, bullet, endash, emdash,
    // tilde, trademark, scaron, guilsinglright, oe, -, zcaron, Ydieresis
    556, 222, 222, 333, 333, 350, 556, 1000, 333, 1000, 500, 333, 944, 556, 500, 667,
    // 0xA0: nbsp, exclamdown, cent, sterling, currency, yen, brokenbar, section, dieresis,
    // copyright, ordfeminine, guillemotleft, logicalnot, soft hyphen, registered, macron
    278, 333, 556, 556, 556, 556, 260, 556, 333, 737, 370, 556, 584, 333, 737, 333,
    // 0xB0: degree, plusminus, two, three superior, acute, mu, paragraph, periodcentered,
    // cedilla, onesuperior, ordmasculine, guillemotright, the three fractions, questiondown
    400, 584, 333, 333, 333, 556, 537, 278, 333, 333, 365, 556, 834, 834, 834, 611,
    // 0xC0: A grave .. A ring, AE, C cedilla, E grave .. E dieresis, I grave .. I dieresis
    667, 667, 667, 667, 667, 667, 1000, 722, 667, 667, 667, 667, 278, 278, 278, 278,
    // 0xD0: Eth, N tilde, O grave .. O dieresis, multiply, O slash, U grave .. U dieresis,
    // Y acute, Thorn, germandbls
    722, 722, 778, 778, 778, 778, 778, 584, 778, 722, 722, 722, 722, 667, 667, 611,
    // 0xE0: a grave .. a ring, ae, c cedilla, e grave .. e dieresis, i grave .. i dieresis
    556, 556, 556, 556, 556, 556, 889, 500, 556, 556, 556, 556, 278, 278, 278, 278,
    // 0xF0: eth, n tilde, o grave .. o dieresis, divide, o slash, u grave .. u dieresis,
    // y acute, thorn, y dieresis
    556, 556, 556, 556, 556, 556, 556, 584, 611, 556, 556, 556, 556, 500, 556, 500};

// A rough box by the kind of character: what a line's height needs, not the outlines.
void Box(uint8_t code, int16_t* low, int16_t* high) {
  *low = 0;
  *high = 718;
  if (code == ' ' || code == 0xA0) {
    *high = 0;
  } else if (std::strchr("gpqy", code) != nullptr) {
    *low = -218;
    *high = 538;
  } else if (code == 'j') {
    *low = -210;
  } else if (std::strchr("acemnorsuvwxz", code) != nullptr) {
    *high = 538;
  } else if (std::strchr("()[]{}|", code) != nullptr) {
    *low = -207;
    *high = 733;
  } else if (code == ',' || code == ';') {
    *low = -147;
    *high = code == ',' ? 106 : 512;
  } else if (code == '.') {
    *high = 106;
  } else if (code == '-' || code == 0xAD) {
    *low = 232;
    *high = 322;
  } else if (code == '_') {
    *low = -225;
    *high = -125;
  } else if (code >= 0xC0 && code <= 0xDE) {
    *high = 929;  // capitals with an accent
  } else if (code >= 0xDF) {
    *low = code == 0xFD || code == 0xFF ? -214 : 0;
    *high = 734;
  }
}

}  // namespace

void CPdfFontProgram::LoadStandardHelvetica() {
  m_data.clear();
  m_tables.clear();
  m_embeddable.clear();
  m_supplementary.clear();
  m_loca.clear();
  m_glyf = Table();
  m_standard = true;
  m_cff = false;
  m_unitsPerEm = 1000;
  m_glyphCount = 256;
  m_box[0] = -166;
  m_box[1] = -225;
  m_box[2] = 1000;
  m_box[3] = 931;
  m_ascent = 718;
  m_descent = -207;
  m_capHeight = 718;
  m_weight = 400;
  m_italicAngle = 0;
  m_fixedPitch = false;
  m_postScriptName = "Helvetica";
  m_advances.assign(m_glyphCount, kHelveticaWidths['?' - kFirstCode]);
  m_standardLow.assign(m_glyphCount, 0);
  m_standardHigh.assign(m_glyphCount, 0);
  // Every character WinAnsi has maps to its code; any other shows as "?".
  m_bmp.assign(0x10000, static_cast<uint16_t>('?'));
  std::vector<uint32_t> codePoints;
  for (uint32_t code = kFirstCode; code <= 0xFF; ++code) {
    m_advances[code] = kHelveticaWidths[code - kFirstCode];
    Box(static_cast<uint8_t>(code), &m_standardLow[code], &m_standardHigh[code]);
    const char byte[2] = {static_cast<char>(code), 0};
    PdfTextCodePoints(CKeelString(byte), &codePoints);
    // The program's 8-bit text is Windows-1252, which is WinAnsi: the byte's character is the
    // code's. The unassigned bytes read as "?" and map nothing.
    if (codePoints.size() == 1 && (codePoints[0] != '?' || code == '?') && codePoints[0] < 0x10000) {
      m_bmp[codePoints[0]] = static_cast<uint16_t>(code);
    }
  }
}
