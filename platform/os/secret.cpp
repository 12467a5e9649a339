/*
 * Encrypts values with AES-256-GCM under a per-user key file that is made on first use.
 * ProtectData joins marker, nonce, ciphertext and tag into one string, and UnprotectData cuts it
 * apart by the same sizes, so the two must change together. The key is read from disk on each call
 * that needs it; g_key_mutex keeps this process's threads apart, while link() settles a race
 * between processes. UnprotectData never creates a key, since a new one could not open old data.
 */
#include "platform/os/secret.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <mutex>

#include "platform/os/paths.h"

namespace qv::os {
namespace {

// Stored values begin with this text; with another marker they would come back as kNotProtected.
const std::string kMarker = "QVP1";
const size_t kKeySize = 32;
// This is OpenSSL's default IV length for GCM, which is why neither side sets one.
const size_t kNonceSize = 12;
const size_t kTagSize = 16;

std::mutex g_key_mutex;

// Empty without a data directory: opening it fails, so nothing is protected.
std::string KeyPath() {
    const std::string dir = UserDataDir();
    return dir.empty() ? std::string() : dir + "/secret.key";
}

bool ReadKey(std::string& key) {
    int fd = ::open(KeyPath().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[kKeySize];
    ssize_t n = ::read(fd, buffer, sizeof(buffer));
    ::close(fd);
    // A short file counts as no key, which lets CreateKey tell it from a key another process has
    // finished.
    if (n != static_cast<ssize_t>(kKeySize)) return false;
    key.assign(buffer, kKeySize);
    return true;
}

// Written to a temporary file and renamed into place, so that a crash never
// leaves a short key behind (which would lock out every stored password).
bool CreateKey(std::string& key) {
    unsigned char buffer[kKeySize];
    if (RAND_bytes(buffer, sizeof(buffer)) != 1) return false;
    if (!EnsureDirectory(UserDataDir())) return false;
    ::chmod(UserDataDir().c_str(), 0700);
    const std::string path = KeyPath();
    // The temporary file sits beside the key because link() and rename() work only within one file
    // system.
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(&temp[0]);
    if (fd < 0) return false;
    // Mode and contents are settled and synced before the file gets its final name.
    bool ok = ::fchmod(fd, 0600) == 0 &&
              ::write(fd, buffer, sizeof(buffer)) == static_cast<ssize_t>(sizeof(buffer)) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // link() fails when another process made the key meanwhile: its key
    // wins. A short key left by an older build protects nothing: replaced.
    std::string existing;
    ok = ok && (::link(temp.c_str(), path.c_str()) == 0 ||
                (errno == EEXIST && !ReadKey(existing) && ::rename(temp.c_str(), path.c_str()) == 0));
    ::unlink(temp.c_str());
    if (!ok) return false;
    key.assign(reinterpret_cast<char*>(buffer), sizeof(buffer));
    return true;
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

bool ProtectData(const std::string& plain, std::string& protected_data) {
    std::string key;
    {
        std::lock_guard<std::mutex> lock(g_key_mutex);
        // CreateKey also returns false when another process made the key first; the second read
        // then picks up that key.
        if (!ReadKey(key) && !CreateKey(key) && !ReadKey(key)) return false;
    }
    unsigned char nonce[kNonceSize];
    // Each call needs a fresh nonce, as repeating one under the same key breaks GCM. Equal texts
    // therefore give different results.
    if (RAND_bytes(nonce, sizeof(nonce)) != 1) return false;
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // GCM output is as long as its input; the extra room keeps the buffer non-empty for an empty
    // text and is cut off below.
    std::string cipher(plain.size() + kTagSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(&cipher[0]);
    int len = 0;
    int total = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, Bytes(key), nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out, &len, Bytes(plain), static_cast<int>(plain.size())) != 1) {
        return false;
    }
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), out + total, &len) != 1) return false;
    total += len;
    unsigned char tag[kTagSize];
    // The tag exists only once the final step has run.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) != 1) return false;
    // A text of 10 bytes gives 4 + 12 + 10 + 16 = 42 bytes.
    protected_data = kMarker + std::string(reinterpret_cast<char*>(nonce), kNonceSize) +
                     cipher.substr(0, static_cast<size_t>(total)) +
                     std::string(reinterpret_cast<char*>(tag), kTagSize);
    return true;
}

UnprotectResult UnprotectData(const std::string& protected_data, std::string& plain) {
    // The smallest protected value, from an empty text, has 4 + 12 + 16 = 32 bytes. Anything
    // shorter is kNotProtected even if it starts with the marker.
    if (protected_data.size() < kMarker.size() + kNonceSize + kTagSize ||
        protected_data.compare(0, kMarker.size(), kMarker) != 0) {
        return UnprotectResult::kNotProtected;
    }
    std::string key;
    {
        std::lock_guard<std::mutex> lock(g_key_mutex);
        if (!ReadKey(key)) return UnprotectResult::kFailed;
    }
    const std::string nonce = protected_data.substr(kMarker.size(), kNonceSize);
    const std::string body = protected_data.substr(kMarker.size() + kNonceSize);
    // Of 42 bytes, the body is the last 26: 10 of ciphertext, then the 16 of the tag.
    const std::string cipher = body.substr(0, body.size() - kTagSize);
    std::string tag = body.substr(body.size() - kTagSize);
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string out(cipher.size() + 1, '\0');
    int len = 0;
    int total = 0;
    auto* out_bytes = reinterpret_cast<unsigned char*>(&out[0]);
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, Bytes(key), Bytes(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), out_bytes, &len, Bytes(cipher), static_cast<int>(cipher.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, &tag[0]) != 1) {
        return UnprotectResult::kFailed;
    }
    total = len;
    // This step checks the tag. Until it succeeds the decrypted bytes are unproven, so plain is
    // assigned only afterwards and keeps its old value on failure.
    if (EVP_DecryptFinal_ex(ctx.get(), out_bytes + total, &len) != 1) return UnprotectResult::kFailed;
    total += len;
    plain = out.substr(0, static_cast<size_t>(total));
    return UnprotectResult::kOk;
}

}  // namespace qv::os
