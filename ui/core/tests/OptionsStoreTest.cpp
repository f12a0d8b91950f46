#include "ui/core/OptionsStore.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A store that keeps the blob it was asked to write.
class MemoryStore : public COptionsStore {
 public:
  std::vector<uint8_t> blob;
  int writes = 0;
  bool failAllocation = false;

 protected:
  bool WriteBlob(const CKeelString&, const uint8_t* buffer, int32_t size) override {
    ++writes;
    blob.assign(buffer, buffer + size);
    return true;
  }
  uint8_t* AllocateBuffer(int32_t size) override {
    return failAllocation ? nullptr : COptionsStore::AllocateBuffer(size);
  }
};

std::vector<uint8_t> Int32s(std::initializer_list<int32_t> values) {
  std::vector<uint8_t> out;
  for (int32_t v : values)
    for (int i = 0; i < 4; ++i) out.push_back((uint8_t)((uint32_t)v >> (8 * i)));
  return out;
}

std::vector<uint8_t> SavedBlob(MemoryStore* store) {
  store->m_name = "options";
  EXPECT_TRUE(store->Save());
  return store->blob;
}

}  // namespace

TEST(OptionsStore, FactoryKindsByOptionId) {
  MemoryStore store;
  struct Case {
    uint32_t id;
    int32_t type;
  } cases[] = {{0, kOptionsUser}, {1, kOptionsWindowPosition}, {12, kOptionsLargeInteger},
               {13, kOptionsPaneSize}, {14, kOptionsString}, {15, kOptionsProjectString},
               {24, kOptionsBoolean}, {28, kOptionsIntegerTupleList}, {37, kOptionsInteger},
               {80, kOptionsStringMap}, {53, kOptionsFileTime}, {91, kOptionsColorProfile},
               {167, kOptionsWindowPosition}, {166, kOptionsInteger}, {111, kOptionsBoolean}};
  for (const Case& c : cases) {
    COptionsEntityBase* e = store.CreateEntity(c.id);
    ASSERT_NE(nullptr, e) << c.id;
    EXPECT_EQ(c.type, e->m_nType) << c.id;
    EXPECT_EQ((int32_t)c.id, e->m_nOptionId);
    EXPECT_EQ(&store, e->m_pOwner);
    delete e;  // no root: nothing holds them
  }
  EXPECT_EQ(nullptr, store.CreateEntity(168));
  COptionsEntityBase* flag = store.CreateEntity(24);
  EXPECT_EQ(0, ((COptionsEntityBoolean*)flag)->m_nValue);
  delete flag;
}

TEST(OptionsStore, WindowPositionBlobByteForByte) {
  MemoryStore store;
  ASSERT_TRUE(store.SetWindowPosition(10, 20, 675, 550));
  EXPECT_TRUE(store.IsModified());
  std::vector<uint8_t> blob = SavedBlob(&store);
  EXPECT_FALSE(store.IsModified());
  // Version; user header, count 1; the empty name's 9-byte slot; the window position record.
  std::vector<uint8_t> expected = Int32s({1, 0, 0, 1});
  const uint8_t emptyName[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  expected.insert(expected.end(), emptyName, emptyName + 9);
  std::vector<uint8_t> position = Int32s({7, 1, 10, 20, 675, 550});
  expected.insert(expected.end(), position.begin(), position.end());
  ASSERT_EQ(49u, blob.size());
  EXPECT_EQ(expected, blob);
}

TEST(OptionsStore, EveryKindSurvivesARoundTrip) {
  MemoryStore store;
  store.SetWindowPosition(-1920, 40, 800, 600);  // a monitor left of the primary one
  store.SetStatusBarShown(false);
  store.SetRibbonState1(true);
  store.SetClientString("toolbar layout", 0x100000002LL);
  CKeelString wide;
  wide.Assign(u"r\u00e9sum\u00e9");
  store.SetClientString(wide, 7);
  ((COptionsEntityString*)store.CreateEntity(14))->m_text = "C:\\Books";
  ((COptionsEntityLargeInteger*)store.CreateEntity(12))->SetValue(-5000000000LL);
  ((COptionsEntityIntegerTupleList*)store.CreateEntity(28))->AddEntry(1, 2, 3, 4);
  COptionsEntityProjectStringEntity* project = new COptionsEntityProjectStringEntity();
  project->m_text = "project";
  ((COptionsEntityProjectString*)store.CreateEntity(15))->m_entries.push_back(project);
  COptionsEntityColorProfileEntry* colours = new COptionsEntityColorProfileEntry();
  colours->m_texts[0] = "first";
  colours->m_texts[6] = "seventh";
  colours->m_further = {CKeelString("more"), CKeelString("")};
  colours->m_values[2] = 42;
  colours->m_blocks[3][59] = 9;
  ((COptionsEntityColorProfile*)store.CreateEntity(91))->m_entries.push_back(colours);

  std::vector<uint8_t> blob = SavedBlob(&store);
  MemoryStore loaded;
  ASSERT_TRUE(loaded.LoadBlob(blob.data(), (int32_t)blob.size()));
  int32_t l = 0, t = 0, w = 0, h = 0;
  ASSERT_TRUE(loaded.GetWindowPosition(&l, &t, &w, &h));
  EXPECT_EQ(-1920, l);
  EXPECT_EQ(600, h);
  bool shown = true;
  ASSERT_TRUE(loaded.GetStatusBarShown(&shown));
  EXPECT_FALSE(shown);
  EXPECT_TRUE(loaded.GetRibbonState1());
  EXPECT_TRUE(loaded.GetRibbonState2());  // never set: its default
  CKeelString text;
  ASSERT_TRUE(loaded.GetClientString(0x100000002LL, &text));
  EXPECT_EQ(CKeelString("toolbar layout"), text);
  ASSERT_TRUE(loaded.GetClientString(7, &text));
  EXPECT_EQ(wide, text);
  EXPECT_FALSE(loaded.GetClientString(2, &text));
  EXPECT_EQ(CKeelString("C:\\Books"), ((COptionsEntityString*)loaded.FindEntity(14))->m_text);
  EXPECT_EQ(-5000000000LL, ((COptionsEntityLargeInteger*)loaded.FindEntity(12))->GetValue());
  COptionsEntityColorProfileEntry* c = ((COptionsEntityColorProfile*)loaded.FindEntity(91))->m_entries.at(0);
  EXPECT_EQ(CKeelString("seventh"), c->m_texts[6]);
  ASSERT_EQ(2u, c->m_further.size());
  EXPECT_EQ(CKeelString("more"), c->m_further[0]);
  EXPECT_EQ(42, c->m_values[2]);
  EXPECT_EQ(9, c->m_blocks[3][59]);
  EXPECT_EQ(-1, ((COptionsEntityProjectString*)loaded.FindEntity(15))->m_entries.at(0)->m_values[0]);
  // Saved again, the blob is the same.
  EXPECT_EQ(blob, SavedBlob(&loaded));
}

TEST(OptionsStore, AccessorsWithoutARootGiveTheirDefaults) {
  MemoryStore store;
  int32_t left = 77;
  EXPECT_FALSE(store.GetWindowPosition(&left, nullptr, nullptr, nullptr));
  EXPECT_EQ(77, left);
  bool shown = true;
  EXPECT_FALSE(store.GetStatusBarShown(&shown));
  EXPECT_FALSE(store.GetRibbonState1());
  EXPECT_TRUE(store.GetRibbonState2());
  EXPECT_TRUE(store.GetBooleanOption(120));
  EXPECT_FALSE(store.SetClientString("", 0));
  store.m_name = "options";
  EXPECT_FALSE(store.Save());  // nothing to store
  EXPECT_EQ(0, store.writes);
  EXPECT_FALSE(store.SetBooleanOption(168, true));
  EXPECT_FALSE(store.SetBooleanOption(1, true));  // a window position, not a flag
}

// A setter refused for an id of another kind, and a load refused for a record of the wrong
// kind, leave nothing in the store: the next save writes only what was set.
TEST(OptionsStore, RefusedSettersAndRecordsLeaveNoEntityBehind) {
  MemoryStore store;
  EXPECT_FALSE(store.SetBooleanOption(1, true));  // a window position
  EXPECT_FALSE(store.SetBooleanOption(14, true));  // a string
  EXPECT_EQ(nullptr, store.GetRoot());
  store.m_name = "options";
  EXPECT_FALSE(store.Save());  // still nothing to store
  ASSERT_TRUE(store.SetStatusBarShown(true));
  EXPECT_FALSE(store.SetBooleanOption(80, false));  // the string map
  std::vector<uint8_t> expected = Int32s({1, 0, 0, 1});
  expected.insert(expected.end(), 9, 0);
  std::vector<uint8_t> flag = Int32s({5, 24, 1});
  expected.insert(expected.end(), flag.begin(), flag.end());
  EXPECT_EQ(expected, SavedBlob(&store));

  // The flag's record claims to be a window position: the load stops there and keeps no
  // entity for option 24.
  std::vector<uint8_t> wrongKind = expected;
  wrongKind[25] = 7;
  MemoryStore loaded;
  EXPECT_FALSE(loaded.LoadBlob(wrongKind.data(), (int32_t)wrongKind.size()));
  EXPECT_EQ(nullptr, loaded.FindEntity(24));
  ASSERT_NE(nullptr, loaded.GetRoot());
  EXPECT_TRUE(loaded.GetRoot()->m_entities.empty());
}

TEST(OptionsStore, SaveStoresNothingWhenNamelessOrOutOfMemory) {
  MemoryStore store;
  store.SetStatusBarShown(true);
  EXPECT_FALSE(store.Save());
  store.m_name = "options";
  store.failAllocation = true;
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(0, store.writes);
}

TEST(OptionsStore, TupleListRefusesDuplicates) {
  MemoryStore store;
  store.SetStatusBarShown(true);
  COptionsEntityIntegerTupleList* list = (COptionsEntityIntegerTupleList*)store.CreateEntity(28);
  EXPECT_TRUE(list->AddEntry(1, 2, 3, 4));
  EXPECT_FALSE(list->AddEntry(1, 2, 3, 4));
  // A blob holding the same tuple twice does not load; two different ones do.
  const std::vector<uint8_t> blob = SavedBlob(&store);
  for (int32_t first : {5, 1}) {
    std::vector<uint8_t> grown = blob;
    std::vector<uint8_t> second = Int32s({first, 2, 3, 4});
    grown.insert(grown.end(), second.begin(), second.end());
    grown[grown.size() - 16 - 16 - 4] = 2;  // the list's count
    MemoryStore loaded;
    EXPECT_EQ(first == 5, loaded.LoadBlob(grown.data(), (int32_t)grown.size()));
  }
}

// Damaged blobs: every one is refused without reading past its end (the sanitizers watch).
TEST(OptionsStore, ReaderIsBoundedAndRefusesDamage) {
  MemoryStore store;
  store.SetWindowPosition(1, 2, 3, 4);
  store.SetClientString("layout", 5);
  const std::vector<uint8_t> good = SavedBlob(&store);
  {
    MemoryStore loaded;
    ASSERT_TRUE(loaded.LoadBlob(good.data(), (int32_t)good.size()));
  }
  // Every cut blob fails (the version alone is an empty store), each read checked against the length.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + (long)n);
    MemoryStore loaded;
    EXPECT_EQ(n == 4, loaded.LoadBlob(cut.empty() ? nullptr : cut.data(), (int32_t)n)) << n;
  }
  struct Patch {
    size_t offset;
    int32_t value;
    const char* what;
  } patches[] = {
      {0, 2, "unknown version"},
      {12, -1, "negative entity count"},
      {12, 0x7FFFFFFF, "count beyond the blob"},
      {16, -5, "negative name length"},
      {16, 0x40000000, "name longer than the blob"},
      {25, 5, "type that does not match its id"},
      {29, 9999, "id above the last"},
  };
  for (const Patch& p : patches) {
    std::vector<uint8_t> bad = good;
    std::vector<uint8_t> v = Int32s({p.value});
    std::copy(v.begin(), v.end(), bad.begin() + (long)p.offset);
    MemoryStore loaded;
    EXPECT_FALSE(loaded.LoadBlob(bad.data(), (int32_t)bad.size())) << p.what;
  }
  // A negative entry count in the string map.
  std::vector<uint8_t> bad = good;
  ASSERT_EQ(99u, good.size());  // ... the string map at 49: header, count at 57, one 38-byte entry
  const size_t mapCount = 57;
  std::vector<uint8_t> v = Int32s({-3});
  std::copy(v.begin(), v.end(), bad.begin() + (long)mapCount);
  MemoryStore loaded;
  EXPECT_FALSE(loaded.LoadBlob(bad.data(), (int32_t)bad.size()));
  // Users nested in users are refused rather than followed as deep as the blob goes.
  std::vector<uint8_t> nested = Int32s({1});
  for (int i = 0; i < 1000; ++i) {
    std::vector<uint8_t> user = Int32s({0, 0, 1});
    nested.insert(nested.end(), user.begin(), user.end());
    for (int k = 0; k < 9; ++k) nested.push_back(0);
  }
  MemoryStore deep;
  EXPECT_FALSE(deep.LoadBlob(nested.data(), (int32_t)nested.size()));
}
