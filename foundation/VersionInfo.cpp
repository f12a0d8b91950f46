/*
 * Finds values in a version resource by walking its node tree inside a copy of the block. Load
 * fetches a file's resource and passes it to LoadBlock, which reads the fixed information and the
 * first translation and builds the prefix that QueryString puts before a name. FindValue goes down
 * the tree key by key and relies on ReadNode to refuse a node that overruns its parent. m_bLoaded
 * is set last, so until a load is complete the queries give an empty text or 0.
 */
#include "foundation/VersionInfo.h"

#include <string>

#include "foundation/os/OsModule.h"

namespace {

const uint32_t kNodeHeaderSize = 6;
const uint32_t kFixedInfoSize = 52;            // VS_FIXEDFILEINFO: 13 DWORDs
const uint32_t kProductVersionMsOffset = 16;   // dwProductVersionMS within it

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
uint32_t Align4(uint32_t offset) { return (offset + 3u) & ~3u; }

uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

char AsciiLower(uint32_t c) {
  return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

}  // namespace

// Where the parts of one node lie, as offsets from the start of m_block; they mean nothing once
// the block is replaced.
struct CVersionInfo::Node {
  uint32_t keyOffset;     // first UTF-16 unit of the key
  uint32_t keyUnits;      // without the terminator
  uint32_t valueOffset;
  uint32_t valueBytes;    // clipped to the node
  bool text;
  uint32_t childrenOffset;
  uint32_t end;           // one past the node
};

CVersionInfo::CVersionInfo(void* module) : m_bLoaded(false), m_productVersionMs(0) {
  std::string path;
  if (OsGetModuleFileName(module, &path)) Load(path.c_str());
}

CVersionInfo::~CVersionInfo() {}

void CVersionInfo::Clear() {
  m_bLoaded = false;
  m_block.clear();
  m_stringPrefix = "";
  m_productVersionMs = 0;
}

bool CVersionInfo::Load(CKeelString path) {
  Clear();
  if (path.IsEmpty()) return false;
  std::vector<uint8_t> block;
  if (!OsReadVersionResource(path.GetNarrowText(), &block) || block.empty()) return false;
  return LoadBlock(block.data(), static_cast<int32_t>(block.size()));
}

bool CVersionInfo::LoadBlock(const void* data, int32_t size) {
  Clear();
  if (data == nullptr || size <= 0) return false;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  m_block.assign(bytes, bytes + size);

  Node fixed;
  Node translation;
  // valueBytes is already clipped to the node, so these minimum sizes are what keep the
  // fixed-offset reads below inside the block.
  if (!FindValue("\\", &fixed) || fixed.valueBytes < kFixedInfoSize ||
      !FindValue("\\VarFileInfo\\Translation", &translation) || translation.valueBytes < 4) {
    Clear();
    return false;
  }
  m_productVersionMs = GetU32(&m_block[fixed.valueOffset + kProductVersionMsOffset]);
  const uint8_t* pair = &m_block[translation.valueOffset];
  // Only the first pair is used. Its bytes 09 04 B0 04 read as 0x0409 and 0x04B0 and give
  // "\StringFileInfo\040904b0\".
  m_stringPrefix.Format("\\StringFileInfo\\%04x%04x\\", static_cast<unsigned>(GetU16(pair)),
                        static_cast<unsigned>(GetU16(pair + 2)));
  m_bLoaded = true;
  return true;
}

bool CVersionInfo::ReadNode(uint32_t offset, uint32_t limit, Node* node) const {
  // The order matters: with offset beyond limit the unsigned subtraction would wrap to a huge
  // number and pass.
  if (offset > limit || limit - offset < kNodeHeaderSize) return false;
  const uint8_t* header = &m_block[offset];
  const uint32_t length = GetU16(header);
  const uint32_t valueLength = GetU16(header + 2);
  // A length below the header size is refused also because FindValue steps to the next sibling by
  // this length; a zero would keep it on the same node forever.
  if (length < kNodeHeaderSize || length > limit - offset) return false;
  node->end = offset + length;
  node->text = GetU16(header + 4) == 1;
  node->keyOffset = offset + kNodeHeaderSize;
  uint32_t at = node->keyOffset;
  while (at + 2 <= node->end && GetU16(&m_block[at]) != 0) at += 2;
  if (at + 2 > node->end) return false;  // key without terminator
  node->keyUnits = (at - node->keyOffset) / 2;
  node->valueOffset = Align4(at + 2);
  // Padding after the key can reach past the end of a node without a value; pulling the offset
  // back keeps room from wrapping below zero.
  if (node->valueOffset > node->end) node->valueOffset = node->end;
  // Text lengths count UTF-16 units, so a length of 6 asks for 12 bytes.
  const uint32_t wanted = node->text ? valueLength * 2 : valueLength;
  const uint32_t room = node->end - node->valueOffset;
  node->valueBytes = wanted < room ? wanted : room;
  // This may lie past the end when there are no children; ReadNode then refuses the offset and the
  // search stops.
  node->childrenOffset = Align4(node->valueOffset + node->valueBytes);
  return true;
}

// Walks the path's backslash-separated keys from the root; "\" names the root itself.
bool CVersionInfo::FindValue(const char* path, Node* node) const {
  const uint32_t blockSize = static_cast<uint32_t>(m_block.size());
  if (!ReadNode(0, blockSize, node)) return false;
  const char* segment = path;
  for (;;) {
    while (*segment == '\\') ++segment;
    if (*segment == 0) return true;
    const char* segmentEnd = segment;
    while (*segmentEnd != 0 && *segmentEnd != '\\') ++segmentEnd;
    const uint32_t segmentLength = static_cast<uint32_t>(segmentEnd - segment);

    // Taken before *node is overwritten by the child: siblings are bounded by the parent they
    // share, not by the whole block.
    const uint32_t parentEnd = node->end;
    uint32_t offset = node->childrenOffset;
    bool found = false;
    Node child;
    while (!found && ReadNode(offset, parentEnd, &child)) {
      if (child.keyUnits == segmentLength) {
        found = true;
        for (uint32_t i = 0; i < segmentLength && found; ++i) {
          const uint32_t unit = GetU16(&m_block[child.keyOffset + 2 * i]);
          // Units from 0x80 up must be ruled out first, because AsciiLower keeps only the low
          // byte: 0x0161 would pass for 'a' (0x61).
          found = unit < 0x80 && AsciiLower(unit) == AsciiLower(static_cast<uint8_t>(segment[i]));
        }
      }
      offset = Align4(child.end);
    }
    if (!found) return false;
    *node = child;
    segment = segmentEnd;
  }
}

CKeelString CVersionInfo::QueryString(CKeelString name) const {
  if (!m_bLoaded || name.IsEmpty()) return CKeelString();
  CKeelString path(m_stringPrefix);
  path.Append(name);
  Node node;
  if (!FindValue(path.GetNarrowText(), &node) || !node.text) return CKeelString();
  std::u16string units;
  // Ends at the first zero unit or at the clipped end of the value, so a string without a
  // terminator is still read within its node.
  for (uint32_t at = node.valueOffset; at + 2 <= node.valueOffset + node.valueBytes; at += 2) {
    const uint16_t unit = GetU16(&m_block[at]);
    if (unit == 0) break;
    units.push_back(static_cast<char16_t>(unit));
  }
  CKeelString value;
  if (units.empty()) return value;
  value.Assign(units.c_str());
  value.ConvertToNarrow(true);
  return value;
}

CKeelString CVersionInfo::GetProductVersion() const { return QueryString("ProductVersion"); }

int32_t CVersionInfo::GetProductMajorVersion() const {
  // The major number is the high half: 0x000A0002 gives 10.
  return m_bLoaded ? static_cast<int32_t>(m_productVersionMs >> 16) : 0;
}
