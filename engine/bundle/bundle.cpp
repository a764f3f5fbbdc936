/*
 * Opens zip archives from a path or from bytes in memory, looks up and reads their entries, and
 * writes new archives, calling libzip through a table loaded at run time. Both ways of opening end
 * in Adopt, which walks the entries once and builds the lookup maps. Find turns a loosely written
 * name into a stored one; Read accepts only the stored spelling and inflates under the bundle's
 * mutex, since readers share one archive handle. A writer gathers entries with Add, then Write or
 * WriteMemory hands them to libzip through AddAll, and closing the archive does the packing.
 */
#include "engine/bundle/bundle.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

#include "engine/bundle/zip_library.h"
#include "engine/core/log.h"

namespace eng {
namespace {

// A zip archive with no entries is only its end-of-central-directory record. libzip removes an
// archive left empty instead of writing it, so empty bundles are written by hand.
const std::string kEmptyArchive("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);

// Entry dates are fixed so that the same entries give the same bytes (2000-01-01 UTC).
constexpr time_t kEntryTime = 946684800;

std::string ZipErrorText(const ZipLibrary& z, int code) {
  zip_error_t error;
  z.errorInitWithCode(&error, code);
  // Copied into a string before errorFini, which may free the text it points to.
  std::string text = z.errorStrerror(&error);
  z.errorFini(&error);
  return text;
}

// The process's libzip, loaded by the first bundle opened or written; null (logged as `what`
// failing, with the loader's reason naming the library) when it cannot be loaded.
const ZipLibrary* Zip(const std::string& what) {
  std::string why;
  const ZipLibrary* z = LoadZipLibrary(&why);
  if (z == nullptr) LogError(what + ": " + why);
  return z;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    // Only ASCII letters fold, whatever the locale. The bytes of a multi-byte UTF-8 character lie
    // outside A-Z and pass unchanged, so accented capitals stay distinct from their small forms.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The name without the extension of its last path part; nullopt when that part has none.
std::optional<std::string_view> Stem(std::string_view name) {
  const size_t slash = name.rfind('/');
  const size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t dot = name.rfind('.');
  // "ui/icon.png" has start 3 and dot 7 and gives "ui/icon". In "a.b/c" the dot (1) lies before
  // start (4), so it belongs to a folder; in "ui/.x" both are 3, and a leading dot does not count
  // as an extension.
  if (dot == std::string_view::npos || dot <= start) return std::nullopt;
  return name.substr(0, dot);
}

}  // namespace

std::unique_ptr<Bundle> Bundle::OpenFile(const std::string& path) {
  std::error_code ec;
  // A missing path or a failed size query does not stop here: it goes on to libzip, whose error
  // text then gives the reason.
  if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec) {
    LogError("Bundle: cannot open '" + path + "': the file is empty, not a zip archive");
    return nullptr;
  }
  const ZipLibrary* z = Zip("Bundle: cannot open '" + path + "'");
  if (z == nullptr) return nullptr;
  int code = 0;
  zip* archive = z->open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (archive == nullptr) {
    LogError("Bundle: cannot open '" + path + "': " + ZipErrorText(*z, code));
    return nullptr;
  }
  std::unique_ptr<Bundle> bundle(new Bundle());
  bundle->zip_ = z;
  bundle->source_ = path;
  bundle->name_ = std::filesystem::path(path).stem().string();
  return Adopt(std::move(bundle), archive);
}

std::unique_ptr<Bundle> Bundle::OpenMemory(std::string bytes, std::string name) {
  const std::string source = "memory:" + name;
  if (bytes.empty()) {
    LogError("Bundle: cannot open '" + source + "': no bytes, not a zip archive");
    return nullptr;
  }
  const ZipLibrary* z = Zip("Bundle: cannot open '" + source + "'");
  if (z == nullptr) return nullptr;
  std::unique_ptr<Bundle> bundle(new Bundle());
  bundle->zip_ = z;
  // The bytes move into the heap-allocated bundle before libzip sees them, because the source made
  // below points at them without copying. They must stay put and unchanged for as long as the
  // archive is open.
  bundle->bytes_ = std::move(bytes);
  bundle->source_ = source;
  bundle->name_ = std::move(name);

  zip_error_t error;
  z->errorInit(&error);
  zip_source_t* src = z->sourceBufferCreate(bundle->bytes_.data(), bundle->bytes_.size(), 0, &error);
  zip* archive = src != nullptr ? z->openFromSource(src, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  if (archive == nullptr) {
    LogError("Bundle: cannot open '" + source + "': " + z->errorStrerror(&error));
    z->errorFini(&error);
    // A successful openFromSource hands the source to the archive; after a failed one it still
    // belongs to this function and has to be freed here.
    if (src != nullptr) z->sourceFree(src);
    return nullptr;
  }
  z->errorFini(&error);
  return Adopt(std::move(bundle), archive);
}

std::unique_ptr<Bundle> Bundle::Adopt(std::unique_ptr<Bundle> bundle, zip* archive) {
  // From here the bundle owns the archive, and its destructor discards it.
  bundle->archive_ = archive;
  const ZipLibrary& z = *bundle->zip_;
  const zip_int64_t count = z.getNumEntries(archive, 0);
  int duplicates = 0;
  for (zip_int64_t i = 0; i < count; i++) {
    const char* raw = z.getName(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (raw == nullptr) continue;
    std::string name(raw);
    if (name.empty() || name.back() == '/') continue;  // folders
    if (bundle->exact_.count(name) != 0) {
      duplicates++;
      continue;
    }
    // The position counts kept entries, not zip entries. With "ui/", "ui/A.png" and "ui/a.PNG",
    // the folder is skipped, so the files get positions 0 and 1 but zip indices 1 and 2;
    // "ui/a.png" in folded_ and "ui/a" in stems_ both lead to position 0.
    const size_t position = bundle->names_.size();
    bundle->exact_.emplace(name, position);
    const std::string folded = Lower(name);
    bundle->folded_.emplace(folded, position);  // keeps the first of names equal but for case
    if (std::optional<std::string_view> stem = Stem(folded))
      bundle->stems_.emplace(std::string(*stem), position);
    bundle->names_.push_back(std::move(name));
    // names_ and indices_ grow together, so one position from any of the maps fits both.
    bundle->indices_.push_back(static_cast<uint64_t>(i));
  }
  if (duplicates > 0) {
    LogWarning("Bundle '" + bundle->source_ + "': " + std::to_string(duplicates) +
               " entries repeat an earlier name and are ignored");
  }
  return bundle;
}

Bundle::~Bundle() {
  // Discard frees the archive without writing anything. It runs before the members are destroyed,
  // so bytes_ still exists if the archive reads from it.
  if (archive_ != nullptr) zip_->discard(archive_);
}

// Tries the exact name, then the name without regard to case, then the name as one lacking its
// extension: "UI/Icon" finds "ui/icon.png", but "ui/icon.jpg" does not. The result is the stored
// spelling, which is what Read needs.
std::optional<std::string> Bundle::Find(std::string_view name) const {
  auto found = exact_.find(name);
  if (found != exact_.end()) return names_[found->second];
  const std::string folded = Lower(name);
  found = folded_.find(folded);
  if (found != folded_.end()) return names_[found->second];
  found = stems_.find(folded);
  if (found != stems_.end()) return names_[found->second];
  return std::nullopt;
}

std::optional<std::string> Bundle::Read(std::string_view name) const {
  auto found = exact_.find(name);
  if (found == exact_.end()) {
    LogError("Bundle '" + source_ + "': no entry '" + std::string(name) + "'");
    return std::nullopt;
  }
  const zip_uint64_t index = indices_[found->second];
  auto fail = [&](const std::string& why) {
    LogError("Bundle '" + source_ + "': cannot read '" + std::string(name) + "': " + why);
    return std::nullopt;
  };

  const ZipLibrary& z = *zip_;
  // Held until return, so the stat, the reads and the error texts taken from the shared archive
  // all belong to this call.
  std::lock_guard<std::mutex> lock(mutex_);
  zip_stat_t st;
  z.statInit(&st);
  if (z.statIndex(archive_, index, 0, &st) != 0) return fail(z.strerror(archive_));
  const bool sized = (st.valid & ZIP_STAT_SIZE) != 0;
  const uint64_t limit = assetLimit_;
  const std::string limitText = std::to_string(limit) + " bytes, the most an asset may have";
  if (sized && st.size > limit)
    return fail("entry claims " + std::to_string(st.size) + " bytes, more than " + limitText);

  zip_file_t* file = z.fopenIndex(archive_, index, 0);
  if (file == nullptr) return fail(z.strerror(archive_));
  // The stated size only sizes the first allocation (at most the limit); what really inflates is
  // counted as it comes, so a size field that lies can neither grow the buffer nor pass the limit.
  std::string out;
  if (sized) out.reserve(static_cast<size_t>(st.size));
  const uint64_t most = sized ? st.size : limit;
  std::string chunk(64 * 1024, '\0');
  // Errors inside the loop are kept here instead of returned, so that the file is closed on every
  // path and its error text is copied while it is still open.
  std::string error;
  for (;;) {
    // Reading on to the end (a read of 0 bytes) is what checks the CRC.
    const zip_int64_t n = z.fread(file, chunk.data(), chunk.size());
    if (n < 0) {
      error = z.fileStrerror(file);
      break;
    }
    if (n == 0) break;
    // Checked before appending, so out never exceeds the bound. For a stated 100000 bytes, reads
    // of 65536 and 34464 just fit; one byte more fails.
    if (out.size() + static_cast<uint64_t>(n) > most) {
      error = sized ? "entry inflates past the " + std::to_string(st.size) + " bytes it claims"
                    : "entry inflates to more than " + limitText;
      break;
    }
    out.append(chunk.data(), static_cast<size_t>(n));
  }
  const int closed = z.fclose(file);
  if (!error.empty()) return fail(error);
  // fclose returns a libzip error code, not a flag, so it can be turned into text. A read error
  // found earlier takes precedence.
  if (closed != 0) return fail(ZipErrorText(z, closed));
  // The loop has already ruled out too many bytes, so this catches an entry that ends early.
  if (sized && out.size() != st.size) {
    return fail("expected " + std::to_string(st.size) + " bytes, got " + std::to_string(out.size()));
  }
  return out;
}

bool BundleWriter::Add(std::string name, std::string bytes) {
  // A NUL would cut the name short when AddAll passes it as a C string, and a trailing slash marks
  // a folder, which Adopt would skip.
  if (name.empty() || name.back() == '/' || name.find('\0') != std::string::npos) {
    LogError("BundleWriter: invalid entry name '" + std::string(name.c_str()) + "'");
    return false;
  }
  auto same = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == name; });
  if (same != entries_.end()) {
    // A repeated name replaces the bytes but keeps the entry's first place in the archive.
    same->second = std::move(bytes);
  } else {
    entries_.emplace_back(std::move(name), std::move(bytes));
  }
  return true;
}

bool BundleWriter::AddAll(const ZipLibrary& z, zip* archive, const std::string& target) const {
  for (const auto& [name, bytes] : entries_) {
    // The source refers to the bytes in entries_ without copying them, and libzip reads them only
    // when the archive is closed, so entries_ must not change before then.
    zip_source_t* src = z.sourceBuffer(archive, bytes.data(), bytes.size(), 0);
    const zip_int64_t index =
        src != nullptr ? z.fileAdd(archive, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
    if (index < 0) {
      // Once fileAdd succeeds the archive owns the source; that is why the failure path further
      // down does not free it.
      if (src != nullptr) z.sourceFree(src);
      LogError("BundleWriter: cannot add '" + name + "' to '" + target + "': " + z.strerror(archive));
      return false;
    }
    const auto i = static_cast<zip_uint64_t>(index);
    if (z.setFileCompression(archive, i, ZIP_CM_DEFLATE, 0) != 0 ||
        z.fileSetMtime(archive, i, kEntryTime, 0) != 0) {
      LogError("BundleWriter: cannot set up '" + name + "' in '" + target + "': " + z.strerror(archive));
      return false;
    }
  }
  return true;
}

bool BundleWriter::Write(const std::string& path) const {
  if (entries_.empty()) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(kEmptyArchive.data(), static_cast<std::streamsize>(kEmptyArchive.size()));
    // Closed before the check, so that an error in flushing the last bytes also counts as a
    // failure.
    out.close();
    if (!out) LogError("BundleWriter: cannot write '" + path + "'");
    return static_cast<bool>(out);
  }
  const ZipLibrary* z = Zip("BundleWriter: cannot write '" + path + "'");
  if (z == nullptr) return false;
  int code = 0;
  zip* archive = z->open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (archive == nullptr) {
    LogError("BundleWriter: cannot create '" + path + "': " + ZipErrorText(*z, code));
    return false;
  }
  if (!AddAll(*z, archive, path)) {
    z->discard(archive);
    return false;
  }
  if (z->close(archive) != 0) {
    LogError("BundleWriter: cannot write '" + path + "': " + z->strerror(archive));
    // A failed close leaves the archive open, so it still has to be discarded, after its error
    // text has been read.
    z->discard(archive);
    return false;
  }
  return true;
}

std::optional<std::string> BundleWriter::WriteMemory() const {
  if (entries_.empty()) return kEmptyArchive;
  // libzip 1.7 now and then refuses a second archive being made in memory at the same moment
  // ("Read-only archive"); writing is for tools and tests, so writers take turns.
  static std::mutex writing;
  const std::lock_guard<std::mutex> lock(writing);
  const std::string target = "memory";
  const ZipLibrary* z = Zip("BundleWriter: cannot write an archive in memory");
  if (z == nullptr) return std::nullopt;
  zip_error_t error;
  z->errorInit(&error);
  zip_source_t* src = z->sourceBufferCreate(nullptr, 0, 0, &error);
  zip* archive = src != nullptr ? z->openFromSource(src, ZIP_TRUNCATE, &error) : nullptr;
  if (archive == nullptr) {
    LogError("BundleWriter: cannot create an archive in memory: " + std::string(z->errorStrerror(&error)));
    z->errorFini(&error);
    if (src != nullptr) z->sourceFree(src);
    return std::nullopt;
  }
  z->errorFini(&error);
  // This adds a second reference. Closing or discarding the archive drops its own, and each path
  // below frees this one exactly once.
  z->sourceKeep(src);  // the bytes are read back after the archive is closed
  if (!AddAll(*z, archive, target)) {
    z->discard(archive);
    z->sourceFree(src);
    return std::nullopt;
  }
  if (z->close(archive) != 0) {
    LogError("BundleWriter: cannot write an archive in memory: " + std::string(z->strerror(archive)));
    z->discard(archive);
    z->sourceFree(src);
    return std::nullopt;
  }

  std::optional<std::string> out;
  zip_stat_t st;
  z->statInit(&st);
  if (z->sourceStat(src, &st) == 0 && (st.valid & ZIP_STAT_SIZE) != 0 && z->sourceOpen(src) == 0) {
    std::string bytes(static_cast<size_t>(st.size), '\0');
    // One read must deliver the whole archive; a shorter one leaves out empty and is reported as a
    // failure.
    if (z->sourceRead(src, bytes.data(), bytes.size()) == static_cast<zip_int64_t>(bytes.size())) {
      out = std::move(bytes);
    }
    z->sourceClose(src);
  }
  if (!out) {
    LogError("BundleWriter: cannot read back the archive written in memory: " +
             std::string(z->errorStrerror(z->sourceError(src))));
  }
  z->sourceFree(src);
  return out;
}

}  // namespace eng
