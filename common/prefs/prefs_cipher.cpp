/*
 * Enciphers texts for storage, reads them back, and derives fixed-length names from keys. Encrypt
 * pads with zeros, runs the block cipher and encodes the result; Decrypt takes these steps
 * backwards, then strips trailing zeros and repairs the text. Both go through RunCipher, which
 * relies on the key and IV sizes checked by the constructor, so the validity flag is tested first.
 * The hash and Base64 helpers are static and need neither key nor IV. An AES or MD5 failure is
 * logged and reaches the caller as an empty result.
 */
#include "common/prefs/prefs_cipher.h"

#include <openssl/evp.h>

#include <memory>

#include "engine/core/log.h"

namespace Common {
namespace {

constexpr size_t kBlock = 16;
constexpr size_t kKeySize = 32;
constexpr size_t kIvSize = 16;

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Fetched once: OpenSSL 3 otherwise looks the algorithm up again on every call, which costs more
// than enciphering a short value. Kept for the run.
const EVP_CIPHER* Aes256Cbc() {
  static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
  return cipher;
}

// Fetched once like the cipher above. Null when the loaded providers offer no MD5, which GetHash
// checks for.
const EVP_MD* Md5() {
  static EVP_MD* const md = EVP_MD_fetch(nullptr, "MD5", nullptr);
  return md;
}

bool IsBase64Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Runs AES-256-CBC over whole blocks with padding off; nothing on an OpenSSL failure.
std::optional<std::vector<uint8_t>> RunCipher(bool encrypt, const std::vector<uint8_t>& key,
                                              const std::vector<uint8_t>& iv,
                                              const std::vector<uint8_t>& in) {
  // Nothing to run, so empty input maps to empty output without touching OpenSSL.
  if (in.empty()) return std::vector<uint8_t>{};
  // One spare block, because EVP_CipherUpdate may in general write more than it was given.
  std::vector<uint8_t> out(in.size() + kBlock);
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int len = 0;
  int tail = 0;
  // The chain stops at the first failing step, so no call runs on a null context or after a failed
  // init. Padding is switched off before any data goes in; with it off, the final call adds no
  // bytes and fails unless the input was whole blocks.
  const bool ok =
      ctx != nullptr && Aes256Cbc() != nullptr &&
      EVP_CipherInit_ex(ctx.get(), Aes256Cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) == 1 &&
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1 &&
      EVP_CipherUpdate(ctx.get(), out.data(), &len, in.data(), static_cast<int>(in.size())) == 1 &&
      EVP_CipherFinal_ex(ctx.get(), out.data() + len, &tail) == 1;
  if (!ok) {
    eng::LogError(encrypt ? "PrefsCipher: AES encryption failed" : "PrefsCipher: AES decryption failed");
    return std::nullopt;
  }
  out.resize(static_cast<size_t>(len + tail));
  return out;
}

// Copies `bytes` as UTF-8, each malformed sequence replaced by U+FFFD, as the stored format's
// reader did, so a damaged entry still gives valid text.
std::string SanitizeUtf8(const std::vector<uint8_t>& bytes, size_t size) {
  static constexpr const char kReplacement[] = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(size);
  size_t i = 0;
  while (i < size) {
    const uint8_t b = bytes[i];
    size_t len = 0;
    uint32_t min = 0;
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
      min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      min = 0x10000;
    }
    // Stray continuation bytes, C0, C1 and F5 upwards leave len at 0. Testing the length before
    // the loop keeps a cut-off sequence from being read past size.
    bool good = len != 0 && i + len <= size;
    uint32_t cp = len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
    for (size_t k = 1; good && k < len; ++k) {
      const uint8_t c = bytes[i + k];
      if ((c & 0xC0) != 0x80) good = false;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    // E0 80 AF has the right shape but yields 0x2F, below the three-byte minimum of 0x800, so the
    // overlong form is refused.
    if (good && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) good = false;
    if (good) {
      out.append(reinterpret_cast<const char*>(bytes.data() + i), len);
      i += len;
    } else {
      out += kReplacement;
      // Skips one byte only, so a good character right after a bad lead byte survives: E2 41 gives
      // U+FFFD and then "A".
      ++i;
    }
  }
  return out;
}

}  // namespace

PrefsCipher::PrefsCipher(std::string_view keyText, std::string_view ivBase64) {
  key_.assign(keyText.begin(), keyText.end());
  if (auto iv = Base64Decode(ivBase64)) iv_ = std::move(*iv);
  // When the Base64 decoding failed, iv_ is still empty, so this covers that case too.
  valid_ = key_.size() == kKeySize && iv_.size() == kIvSize;
  if (!valid_) {
    eng::LogError("PrefsCipher: the key must be 32 bytes and the IV Base64 of 16 bytes (got " +
                  std::to_string(key_.size()) + " and " + std::to_string(iv_.size()) + ")");
  }
}

std::optional<std::string> PrefsCipher::Encrypt(std::string_view raw) const {
  if (!valid_) return std::nullopt;
  std::vector<uint8_t> plain(raw.begin(), raw.end());
  // Rounds up to whole blocks: 5 bytes become 16, 16 stay 16 and 0 stay 0.
  plain.resize((plain.size() + kBlock - 1) / kBlock * kBlock, 0);
  auto enc = RunCipher(true, key_, iv_, plain);
  if (!enc) return std::nullopt;
  return Base64Encode(*enc);
}

std::optional<std::string> PrefsCipher::Decrypt(std::string_view enc) const {
  if (!valid_) return std::nullopt;
  auto bytes = Base64Decode(enc);
  if (!bytes) {
    eng::LogError("PrefsCipher: stored text is not Base64");
    return std::nullopt;
  }
  // Checked here because RunCipher has padding off and would fail on a partial block. An empty
  // text passes and decrypts to "".
  if (bytes->size() % kBlock != 0) {
    eng::LogError("PrefsCipher: stored text is not whole 16-byte blocks (" + std::to_string(bytes->size()) +
                  " bytes)");
    return std::nullopt;
  }
  auto plain = RunCipher(false, key_, iv_, *bytes);
  if (!plain) return std::nullopt;
  // The padding length is not stored, so zeros are taken off the end until another byte is met;
  // zeros inside the text remain.
  size_t size = plain->size();
  while (size > 0 && (*plain)[size - 1] == 0) --size;
  return SanitizeUtf8(*plain, size);
}

std::string PrefsCipher::GetHash(std::string_view key) {
  unsigned char digest[EVP_MAX_MD_SIZE] = {};
  unsigned int len = 0;
  if (Md5() == nullptr || EVP_Digest(key.data(), key.size(), digest, &len, Md5(), nullptr) != 1) {
    eng::LogError("PrefsCipher: MD5 failed");
    return {};
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(len * 2);
  for (unsigned int i = 0; i < len; ++i) {
    // High half first: the byte 0x4F gives "4" and then "f".
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 0x0F]);
  }
  return out;
}

std::string PrefsCipher::Base64Encode(const std::vector<uint8_t>& bytes) {
  // Four characters per started group of three bytes: 16 bytes make 6 groups, so 24 characters.
  // The extra one holds the NUL that EVP_EncodeBlock writes, and the resize below removes it.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::optional<std::vector<uint8_t>> PrefsCipher::Base64Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (!IsBase64Space(c)) clean.push_back(c);
  }
  if (clean.size() % 4 != 0) return std::nullopt;
  // At most two "=" at the very end count as padding; one anywhere else fails the alphabet check
  // below.
  size_t pad = 0;
  while (pad < 2 && pad < clean.size() && clean[clean.size() - 1 - pad] == '=') ++pad;
  for (size_t i = 0; i + pad < clean.size(); ++i) {
    if (!IsBase64Char(clean[i])) return std::nullopt;
  }
  // Sized before padding is taken off: 24 characters need 18 bytes here, and with "==" at the end
  // 16 remain.
  std::vector<uint8_t> out(clean.size() / 4 * 3);
  if (clean.empty()) return out;
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                                static_cast<int>(clean.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts the padding as zero bytes: drop one byte per "=".
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

}  // namespace Common
