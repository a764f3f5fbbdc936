/*
 * Packs named byte strings with BundleWriter, opens the result with Bundle from a file or from
 * memory, and checks that the same bytes come back. Most tests build an Entries list, pass it
 * through WriterOf and compare by ExpectContents or direct reads. The damage tests instead patch
 * header fields or data in the raw archive with Get32, Get16 and Put32, which leave its length
 * alone so the offsets stay valid. Failures are expected as a null pointer, nullopt or false plus
 * one logged error, so each LogCapture must start just before the calls whose errors it counts.
 */
#include "engine/bundle/bundle.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/store/temp_dir.h"

namespace eng {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using Entries = std::vector<std::pair<std::string, std::string>>;

// The generator is seeded, so the same n and seed give the same bytes on every run. The bytes
// hardly compress, which the size bound in the round-trip test relies on.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xff);
  return s;
}

Entries SampleEntries() {
  std::string zeros_and_all;
  // Multiples of three become NUL and the rest keep their low byte: 0, 1, 2, 0, 4, 5, 0 and so on.
  // The embedded NULs would cut the content short wherever it was handled as a C string.
  for (int i = 0; i < 4096; i++) zeros_and_all += static_cast<char>(i % 3 == 0 ? 0 : i & 0xff);
  // The list covers an empty entry, UTF-8 names with two-, three- and four-byte characters, and
  // one entry that deflates well beside one that does not. Its order matters, since ExpectContents
  // compares names in sequence.
  return {
      {"hello.txt", "Hello, bundle!\n"},
      {"bin/zeros.dat", zeros_and_all},
      {"empty.txt", ""},
      {"niveaux/\xC3\xA9t\xC3\xA9.txt", "summer"},
      {"\xE6\x97\xA5\xE6\x9C\xAC/\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.json", "{}"},
      {"emoji \xF0\x9F\x8E\xB2.txt", "dice"},
      {"big/compressible.txt", std::string(1 << 20, 'a')},
      {"big/random.bin", RandomBytes(300000, 7)},
  };
}

BundleWriter WriterOf(const Entries& entries) {
  BundleWriter writer;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and compiles only in
  // functions returning void.
  for (const auto& [name, bytes] : entries) EXPECT_TRUE(writer.Add(name, bytes)) << name;
  return writer;
}

// Names are compared as an ordered list, so a bundle must report its assets in the order they were
// added. The ASSERT inside ends only this helper; the calling test carries on.
void ExpectContents(const Bundle& bundle, const Entries& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.first);
  EXPECT_EQ(bundle.AssetNames(), names);
  for (const auto& [name, bytes] : entries) {
    EXPECT_TRUE(bundle.Has(name)) << name;
    std::optional<std::string> got = bundle.Read(name);
    ASSERT_TRUE(got.has_value()) << name;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing up to a megabyte of binary; the
    // sizes are reported instead.
    EXPECT_TRUE(*got == bytes) << name << ": " << got->size() << " bytes instead of " << bytes.size();
  }
}

TEST(BundleTest, RoundTripsThroughFileAndMemory) {
  TempDir dir;
  const Entries entries = SampleEntries();
  const BundleWriter writer = WriterOf(entries);
  const std::string path = dir.File("levels.zip");
  ASSERT_TRUE(writer.Write(path));
  // Deflated: the megabyte of one letter shrinks to almost nothing.
  EXPECT_LT(ReadBytes(path).size(), 300000u + 60000u);

  LogCapture log;
  std::unique_ptr<Bundle> from_file = Bundle::OpenFile(path);
  ASSERT_NE(from_file, nullptr);
  // A bundle from a file is named after the file without folder and extension, so ".../levels.zip"
  // gives "levels". One from memory takes the name passed in.
  EXPECT_EQ(from_file->Name(), "levels");
  ExpectContents(*from_file, entries);

  std::optional<std::string> bytes = writer.WriteMemory();
  ASSERT_TRUE(bytes.has_value());
  // Byte equality holds only while nothing that varies between calls, such as the time of writing,
  // gets into the archive. The writer is const and is used three times here, so writing must not
  // use up its entries.
  EXPECT_TRUE(*bytes == ReadBytes(path)) << "file and memory archives differ";
  EXPECT_TRUE(*writer.WriteMemory() == *bytes) << "the same entries gave other bytes";
  std::unique_ptr<Bundle> from_memory = Bundle::OpenMemory(*bytes, "download");
  ASSERT_NE(from_memory, nullptr);
  EXPECT_EQ(from_memory->Name(), "download");
  ExpectContents(*from_memory, entries);
  EXPECT_EQ(log.Errors(), 0) << log.Text();
}

TEST(BundleTest, EmptyBundleIsAValidArchive) {
  TempDir dir;
  BundleWriter writer;
  // By default libzip leaves no file behind when it closes an archive without entries, so this
  // case cannot rest on zip_close alone.
  ASSERT_TRUE(writer.Write(dir.File("none.zip")));
  std::unique_ptr<Bundle> from_file = Bundle::OpenFile(dir.File("none.zip"));
  ASSERT_NE(from_file, nullptr);
  EXPECT_TRUE(from_file->AssetNames().empty());
  std::unique_ptr<Bundle> from_memory = Bundle::OpenMemory(*writer.WriteMemory());
  ASSERT_NE(from_memory, nullptr);
  EXPECT_TRUE(from_memory->AssetNames().empty());
}

TEST(BundleTest, WriterReplacesRepeatedNamesAndRejectsBadOnes) {
  BundleWriter writer;
  EXPECT_TRUE(writer.Add("a.txt", "first"));
  EXPECT_TRUE(writer.Add("b.txt", "b"));
  // A repeated name keeps its first position and takes the newest bytes, so the final order is
  // a.txt with "second", then b.txt.
  EXPECT_TRUE(writer.Add("a.txt", "second"));
  // The explicit length 8 keeps the part after the NUL. Without it the string would end at "nul",
  // which is an ordinary name.
  for (const std::string& bad : {std::string(), std::string("folder/"), std::string("nul\0byte", 8)}) {
    LogCapture log;
    EXPECT_FALSE(writer.Add(bad, "x"));
    EXPECT_EQ(log.Errors(), 1);
  }
  // Three accepted calls used two names, and the three refused ones must leave nothing behind.
  EXPECT_EQ(writer.Count(), 2u);
  std::unique_ptr<Bundle> bundle = Bundle::OpenMemory(*writer.WriteMemory());
  ASSERT_NE(bundle, nullptr);
  ExpectContents(*bundle, {{"a.txt", "second"}, {"b.txt", "b"}});
}

// The archive is made with libzip directly because BundleWriter refuses names ending in a slash,
// so it cannot produce a folder entry.
TEST(BundleTest, FoldersAreNotAssets) {
  TempDir dir;
  const std::string path = dir.File("folders.zip");
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(archive, nullptr);
  ASSERT_GE(zip_dir_add(archive, "levels", ZIP_FL_ENC_UTF_8), 0);
  // With a last argument of 0, zip_source_buffer neither copies nor frees the buffer, so it must
  // live until zip_close. The length 3 leaves out the terminating NUL.
  static const char kText[] = "one";
  ASSERT_GE(zip_file_add(archive, "levels/1.txt", zip_source_buffer(archive, kText, 3, 0), 0), 0);
  // libzip writes the file only at this call, so it has to come before OpenFile.
  ASSERT_EQ(zip_close(archive), 0);

  std::unique_ptr<Bundle> bundle = Bundle::OpenFile(path);
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->AssetNames(), std::vector<std::string>{"levels/1.txt"});
  EXPECT_FALSE(bundle->Has("levels/"));
  EXPECT_EQ(bundle->Read("levels/1.txt"), "one");
}

TEST(BundleTest, MissingEntryIsAnErrorAndNamesAreExact) {
  std::unique_ptr<Bundle> bundle =
      Bundle::OpenMemory(*WriterOf({{"Hello.txt", "hi"}}).WriteMemory(), "greetings");
  ASSERT_NE(bundle, nullptr);
  // The names miss in different ways: absent, wrong case, no extension, empty. Has and Read want
  // the exact name, unlike Find.
  for (const char* name : {"missing.txt", "hello.txt", "Hello", ""}) {
    LogCapture log;
    EXPECT_FALSE(bundle->Has(name)) << name;
    EXPECT_EQ(bundle->Read(name), std::nullopt) << name;
    // The count spans both calls above, so Has and Read together may log just one error for a
    // miss.
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(log.Contains("greetings") && log.Contains("'" + std::string(name) + "'")) << log.Text();
  }
  EXPECT_EQ(bundle->Read("Hello.txt"), "hi");
}

TEST(BundleTest, CorruptOrMissingArchiveGivesNullAndTheReason) {
  TempDir dir;
  const std::string good = *WriterOf(SampleEntries()).WriteMemory();
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // nullopt: no file at all
    const char* reason;                // part of libzip's reason, or "" when not pinned down
  };
  // Cutting five bytes leaves the end record incomplete, while cutting the first 100 makes every
  // stored offset point 100 bytes too far. An empty reason passes for any text, because every
  // string contains "".
  const Case cases[] = {
      {"missing", std::nullopt, "No such file"},
      {"empty", std::string(), "empty"},
      {"garbage", RandomBytes(5000, 3), "Not a zip archive"},
      {"text", std::string("PK but not really a zip"), "Not a zip archive"},
      {"truncated to half", good.substr(0, good.size() / 2), ""},
      {"end record cut", good.substr(0, good.size() - 5), ""},
      {"start cut", good.substr(100), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(std::string(c.name) + ".zip");
    // Without bytes no file is written, so OpenFile meets a path that does not exist, and the
    // memory half below is skipped.
    if (c.bytes) WriteBytes(path, *c.bytes);
    {
      LogCapture log;
      EXPECT_EQ(Bundle::OpenFile(path), nullptr);
      EXPECT_EQ(log.Errors(), 1);
      EXPECT_TRUE(log.Contains("'" + path + "': ")) << log.Text();
      EXPECT_TRUE(log.Contains(c.reason)) << log.Text();
    }
    if (c.bytes) {
      LogCapture log;
      EXPECT_EQ(Bundle::OpenMemory(*c.bytes, c.name), nullptr);
      EXPECT_EQ(log.Errors(), 1);
      EXPECT_TRUE(log.Contains(std::string("memory:") + c.name + "': ")) << log.Text();
      EXPECT_TRUE(log.Contains(c.reason)) << log.Text();
    }
  }
}

// Reads four little-endian bytes from the highest down: 50 4b 03 04 builds up 0x04, 0x0403,
// 0x04034b, 0x04034b50. The cast to unsigned char stops bytes from 0x80 up being sign-extended
// into the higher bits. The caller must make sure that at + 3 lies inside the string.
uint32_t Get32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; i--) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}
// Little-endian like Get32: the bytes 09 00 give 9, the length of "first.txt".
uint16_t Get16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1])
                                                                       << 8);
}
// The inverse of Get32. It overwrites four existing bytes and never grows the string.
void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

TEST(BundleTest, DamagedEntryDataIsAnErrorOthersStillRead) {
  const Entries entries = {{"first.txt", std::string(5000, 'x') + "first"}, {"second.txt", "second"}};
  const std::string good = *WriterOf(entries).WriteMemory();
  ASSERT_EQ(Get32(good, 0), 0x04034b50u);  // the first entry's local header opens the archive
  // A local header has 30 fixed bytes, followed by the name and an extra field whose lengths stand
  // at 26 and 28. For "first.txt" with no extra field the data would start at 39.
  const size_t data = 30 + Get16(good, 26) + Get16(good, 28);
  // This is the compressed size, which the local header holds only if the writer fills it in there
  // rather than in a descriptor after the data.
  const uint32_t packed = Get32(good, 18);
  // The first central directory record describes the first entry. The search relies on these four
  // bytes not turning up earlier, in the compressed data.
  const size_t central = good.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);

  std::string bad_crc = good;  // the same checksum in both headers, so only the data disagrees
  // XOR with a nonzero constant always gives a value different from the correct checksum.
  Put32(bad_crc, 14, Get32(good, 14) ^ 0x5a5a5a5au);
  Put32(bad_crc, central + 16, Get32(good, 14) ^ 0x5a5a5a5au);
  std::string bad_stream = good;
  // Deflate reads the lowest bits first, so 0xff announces a block of the reserved type 3 and
  // inflating fails at once.
  for (size_t i = data; i < data + packed; i++) bad_stream[i] = '\xff';

  const std::pair<const char*, std::string> cases[] = {{"checksum", bad_crc}, {"inflate", bad_stream}};
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    // Opening still succeeds, because the directory is intact and the damage shows only when the
    // entry is read.
    std::unique_ptr<Bundle> bundle = Bundle::OpenMemory(bytes, name);
    ASSERT_NE(bundle, nullptr);
    LogCapture log;
    EXPECT_EQ(bundle->Read("first.txt"), std::nullopt);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(log.Contains("'first.txt'")) << log.Text();
    EXPECT_EQ(bundle->Read("second.txt"), "second");
  }
  // The loop checks only what both kinds of damage share; here the message for the checksum case
  // must also mention the CRC.
  LogCapture log;
  std::unique_ptr<Bundle> crc_bundle = Bundle::OpenMemory(bad_crc);
  ASSERT_NE(crc_bundle, nullptr);
  crc_bundle->Read("first.txt");
  EXPECT_TRUE(log.Contains("CRC")) << log.Text();
}

// A small archive can be made to inflate to gigabytes: entries are read against a limit, counting
// what really inflates, whatever their headers claim. A small limit shows it in a small archive.
TEST(BundleTest, EntriesPastTheLimitOrTheirClaimedSizeAreRefused) {
  const std::string big(1 << 20, 'a');  // deflates to about a kilobyte
  const Entries entries = {{"big.txt", big}, {"small.txt", "small"}};
  const std::string good = *WriterOf(entries).WriteMemory();
  // The whole archive is far below the 64 KB limit used below, so a refusal can only come from the
  // entry's own size.
  ASSERT_LT(good.size(), 8u * 1024);
  const size_t central = good.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  // Confirms that offset 22 holds the uncompressed size, here 1048576, before claiming()
  // overwrites it.
  ASSERT_EQ(Get32(good, 22), big.size()) << "the first entry's stated size, in its local header";
  auto claiming = [&](uint32_t size) {  // both headers agree, as a made archive's would
    std::string bytes = good;
    Put32(bytes, 22, size);
    Put32(bytes, central + 24, size);
    return bytes;
  };
  // The first case states its true size, 1048576, against a limit of 64 * 1024 = 65536, and the
  // message must give both numbers. The other two lie about the size, and any message naming the
  // entry will do.
  const struct {
    const char* name;
    std::string archive;
    uint64_t limit;
    const char* error;
  } cases[] = {
      {"over the limit", good, 64 * 1024, "entry claims 1048576 bytes, more than 65536 bytes"},
      {"claims less than it inflates to", claiming(100), Bundle::kDefaultAssetLimit, "'big.txt'"},
      {"claims more than it inflates to", claiming(50u << 20), Bundle::kDefaultAssetLimit, "'big.txt'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Bundle> bundle = Bundle::OpenMemory(c.archive, c.name);
    ASSERT_NE(bundle, nullptr);
    // The limit is set after opening and applies to each read, so the 5-byte entry still passes.
    bundle->SetAssetLimit(c.limit);
    LogCapture log;
    EXPECT_EQ(bundle->Read("big.txt"), std::nullopt);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(log.Contains(c.error)) << log.Text();
    EXPECT_EQ(bundle->Read("small.txt"), "small") << "the other entries still read";
  }
  std::unique_ptr<Bundle> bundle = Bundle::OpenMemory(good, "at the limit");
  ASSERT_NE(bundle, nullptr);
  // The limit is inclusive: 1048576 bytes are read under a limit of 1048576.
  bundle->SetAssetLimit(big.size());
  EXPECT_EQ(bundle->Read("big.txt"), big) << "an entry of exactly the limit reads";
}

// An exact name wins. Otherwise the earliest entry that matches without regard to case is taken,
// either by its whole name or with its last extension dropped. Only the stored name loses an
// extension, so "readme.txt" does not find "readme".
TEST(BundleTest, FindMatchesCaseAndExtensionLoosely) {
  const Entries entries = {
      {"Level_1.txt", "1t"}, {"Level_1.png", "1p"}, {"levels/Level_2.json", "2"},
      {"Music.OGG", "m"},    {"readme", "r"},       {"a.tar.gz", "a"},
      {".hidden", "h"},      {"dup.txt", "d1"},     {"DUP.txt", "d2"},
      {"v1.0/notes", "n"},
  };
  std::unique_ptr<Bundle> bundle = Bundle::OpenMemory(*WriterOf(entries).WriteMemory());
  ASSERT_NE(bundle, nullptr);
  // Only the last dot of the file name starts an extension: "a.tar" finds "a.tar.gz" but "a" does
  // not. The dot in the folder "v1.0" does not count, nor does the leading one in ".hidden", so an
  // empty query finds nothing.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"Level_1.txt", "Level_1.txt"},
      {"level_1.TXT", "Level_1.txt"},
      {"Level_1", "Level_1.txt"},  // first of the two with that stem
      {"LEVEL_1", "Level_1.txt"},
      {"Level_1.png", "Level_1.png"},
      {"level_1.PNG", "Level_1.png"},
      {"Level_1.jpg", std::nullopt},
      {"levels/level_2", "levels/Level_2.json"},
      {"Level_2", std::nullopt},  // folders must match
      {"music", "Music.OGG"},
      {"README", "readme"},
      {"readme.txt", std::nullopt},
      {"a.tar", "a.tar.gz"},
      {"a", std::nullopt},
      {".HIDDEN", ".hidden"},
      {"", std::nullopt},
      {"DUP.txt", "DUP.txt"},  // exact beats an earlier case-insensitive match
      {"Dup.TXT", "dup.txt"},
      {"dup", "dup.txt"},
      {"V1.0/NOTES", "v1.0/notes"},
      {"v1", std::nullopt},
  };
  // The capture covers the misses too: unlike Read, Find returns nullopt without logging an error.
  LogCapture log;
  for (const auto& [query, want] : cases) EXPECT_EQ(bundle->Find(query), want) << "Find(\"" << query << "\")";
  EXPECT_EQ(log.Errors(), 0) << log.Text();
  EXPECT_EQ(bundle->Read(*bundle->Find("level_1")), "1t");
}

// Loader threads share one bundle while the main thread reads another: every read must give the
// right bytes (the archive underneath is not thread-safe).
TEST(BundleTest, ReadsFromSeveralThreadsGiveTheRightBytes) {
  Entries entries;
  // Sizes run from 20000 to 26979 and each entry has its own seed, so bytes from the wrong entry
  // always show.
  for (int i = 0; i < 8; i++)
    entries.emplace_back("asset" + std::to_string(i), RandomBytes(20000 + i * 997, i));
  std::unique_ptr<Bundle> shared = Bundle::OpenMemory(*WriterOf(entries).WriteMemory(), "shared");
  const Entries other_entries = {{"other", RandomBytes(50000, 99)}};
  std::unique_ptr<Bundle> other = Bundle::OpenMemory(*WriterOf(other_entries).WriteMemory(), "other");
  ASSERT_NE(shared, nullptr);
  ASSERT_NE(other, nullptr);

  // Each thread writes only its own slot, so no lock is needed as long as the vector is not
  // resized.
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++) {
    // t is copied because the loop changes it. Everything else is captured by reference and must
    // outlive the joins below.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 40; round++) {
        // Threads start one entry apart, and 40 rounds over 8 entries read each entry five times
        // per thread.
        const auto& [name, bytes] = entries[(round + t) % entries.size()];
        std::optional<std::string> got = shared->Read(name);
        if (!got || *got != bytes) wrong[t]++;
      }
    });
  }
  int other_wrong = 0;
  for (int round = 0; round < 40; round++) {
    if (other->Read("other") != other_entries[0].second) other_wrong++;
    // Find runs on the shared bundle while the loaders read from it, and this name matches only
    // when case is ignored.
    if (!shared->Find("ASSET3")) other_wrong++;
  }
  // Joining first makes the counters complete and visible to this thread.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
  EXPECT_EQ(other_wrong, 0);
}

}  // namespace
}  // namespace eng
