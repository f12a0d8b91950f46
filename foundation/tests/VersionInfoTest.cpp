/*
 * Builds version resources in memory and checks what CVersionInfo reads from them. MakeString and
 * MakeBlock nest nodes made by MakeNode into a tree: the fixed data at the root, one string table,
 * and optionally the translation that names this table. The tests load the block whole, without
 * its translation, cut short and with single bytes damaged, and also try a missing file and a
 * program that has no version data.
 */
#include "foundation/VersionInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds version-resource nodes the way resource compilers lay them out.
std::vector<uint8_t> MakeNode(const std::u16string& key, bool text,
                              const std::vector<uint8_t>& value, uint16_t valueLength,
                              const std::vector<std::vector<uint8_t>>& children) {
  // The first six bytes are the node's length, value length and type, filled in at the end because
  // the length is known only after the children are in.
  std::vector<uint8_t> node(6, 0);
  auto put16 = [&node](uint16_t v) {
    node.push_back(static_cast<uint8_t>(v));
    node.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto pad = [&node] {
    while (node.size() % 4 != 0) node.push_back(0);
  };
  for (char16_t c : key) put16(c);
  put16(0);
  // The value starts on a 4-byte boundary: the key Translation ends at 6 + 22 + 2 = 30, so two
  // zero bytes bring it to 32.
  pad();
  node.insert(node.end(), value.begin(), value.end());
  for (const std::vector<uint8_t>& child : children) {
    // Padding goes before each child and not after the last, so a node's length leaves out the gap
    // to its next sibling.
    pad();
    node.insert(node.end(), child.begin(), child.end());
  }
  node[0] = static_cast<uint8_t>(node.size());
  node[1] = static_cast<uint8_t>(node.size() >> 8);
  node[2] = static_cast<uint8_t>(valueLength);
  node[3] = static_cast<uint8_t>(valueLength >> 8);
  node[4] = text ? 1 : 0;
  return node;
}

std::vector<uint8_t> MakeString(const std::u16string& key, const std::u16string& text) {
  std::vector<uint8_t> value;
  for (char16_t c : text) {
    value.push_back(static_cast<uint8_t>(c));
    value.push_back(static_cast<uint8_t>(c >> 8));
  }
  value.push_back(0);
  value.push_back(0);
  return MakeNode(key, true, value, static_cast<uint16_t>(text.size() + 1), {});
}

// Product version 7.3 (most significant word 0x00070003), English US, Unicode code page.
std::vector<uint8_t> MakeBlock(bool withTranslation) {
  std::vector<uint8_t> fixed(52, 0);
  const uint8_t signature[] = {0xBD, 0x04, 0xEF, 0xFE};
  std::copy(signature, signature + 4, fixed.begin());
  // Offset 16 holds the high half of the product version, low byte first: 03 00 07 00 reads as
  // 0x00070003.
  fixed[16] = 0x03;
  fixed[18] = 0x07;
  std::vector<std::vector<uint8_t>> sections;
  sections.push_back(MakeNode(
      u"StringFileInfo", true, {}, 0,
      {MakeNode(u"040904B0", true, {}, 0,
                {MakeString(u"CompanyName", u"Ledgerine"),
                 MakeString(u"ProductVersion", u"7.3.0.12")})}));
  if (withTranslation) {
    // The value bytes are language 0x0409 and code page 0x04B0, which together spell the table key
    // 040904B0.
    sections.push_back(MakeNode(u"VarFileInfo", true, {}, 0,
                                {MakeNode(u"Translation", false, {0x09, 0x04, 0xB0, 0x04}, 4,
                                          {})}));
  }
  return MakeNode(u"VS_VERSION_INFO", false, fixed, 52, sections);
}

}  // namespace

TEST(VersionInfo, ReadsStringsAndTheMajorVersionOfTheFirstTranslation) {
  const std::vector<uint8_t> block = MakeBlock(true);
  CVersionInfo info(nullptr);
  ASSERT_TRUE(info.LoadBlock(block.data(), static_cast<int32_t>(block.size())));
  EXPECT_TRUE(info.GetProductVersion() == "7.3.0.12");
  EXPECT_EQ(info.GetProductMajorVersion(), 7);
  EXPECT_TRUE(info.QueryString("companyname") == "Ledgerine");  // keys ignore case
  EXPECT_TRUE(info.QueryString("Comments").IsEmpty());
  EXPECT_TRUE(info.QueryString("").IsEmpty());
}

TEST(VersionInfo, NothingLoadedAnswersEmptyAndZero) {
  const std::vector<uint8_t> noTranslation = MakeBlock(false);
  CVersionInfo info(nullptr);
  // Without a translation the load fails even though the string table is there.
  EXPECT_FALSE(info.LoadBlock(noTranslation.data(), static_cast<int32_t>(noTranslation.size())));
  EXPECT_FALSE(info.Load(""));
  EXPECT_FALSE(info.Load("no such folder/no such file.exe"));
  EXPECT_FALSE(info.IsLoaded());
  EXPECT_TRUE(info.GetProductVersion().IsEmpty());
  EXPECT_EQ(info.GetProductMajorVersion(), 0);
}

// The test program carries no version resource.
TEST(VersionInfo, ProgramWithoutAVersionResource) {
  CVersionInfo info(nullptr);
  EXPECT_FALSE(info.IsLoaded());
  EXPECT_EQ(info.GetProductMajorVersion(), 0);
  EXPECT_TRUE(info.GetProductVersion().IsEmpty());
}

// Every cut of the block and every damaged length stays inside the block.
TEST(VersionInfo, DamagedBlocksAreReadWithinTheirBounds) {
  const std::vector<uint8_t> block = MakeBlock(true);
  // A cut block may load or be refused; after a load the version is queried too, so that the
  // lookup also runs over the shortened data.
  for (size_t cut = 1; cut < block.size(); ++cut) {
    CVersionInfo info(nullptr);
    if (info.LoadBlock(block.data(), static_cast<int32_t>(cut))) info.GetProductVersion();
  }
  for (size_t at = 0; at < block.size(); ++at) {
    std::vector<uint8_t> damaged = block;
    // One byte is changed per round in a fresh copy. In the high byte of a length it claims at
    // least 0xFF00 bytes, far more than the block has.
    damaged[at] = 0xFF;
    CVersionInfo info(nullptr);
    if (info.LoadBlock(damaged.data(), static_cast<int32_t>(damaged.size()))) {
      info.GetProductVersion();
    }
  }
}

#ifdef _WIN32
TEST(VersionInfo, ReadsASystemLibrary) {
  CVersionInfo info(nullptr);
  ASSERT_TRUE(info.Load("c:\\windows\\system32\\kernel32.dll"));
  EXPECT_GT(info.GetProductMajorVersion(), 0);
  EXPECT_FALSE(info.GetProductVersion().IsEmpty());
}
#endif
