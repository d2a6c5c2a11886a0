// SHA-256 through Windows' own cryptography (CNG).
#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <new>

#include "base/content_hash.h"

namespace torvik2pat {
namespace {

BCRYPT_HASH_HANDLE Hash(void* context) { return static_cast<BCRYPT_HASH_HANDLE>(context); }

constexpr ULONG kDigestSize = 32;

// The SHA-256 provider, opened once for the process.
BCRYPT_ALG_HANDLE Provider() {
  // The initializer runs once even when several threads ask together. A failed open is kept as
  // null, so later constructors throw as well.
  static const BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE handle = nullptr;
    if (!BCRYPT_SUCCESS(
            ::BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
      handle = nullptr;
    }
    return handle;
  }();
  return provider;
}

}  // namespace

ContentHasher::ContentHasher() : context_(nullptr) {
  BCRYPT_HASH_HANDLE hash = nullptr;
  // The provider is tested first, so that no hash is created without an algorithm. The null buffer
  // of size 0 leaves CNG to allocate the hash object.
  if (Provider() == nullptr ||
      !BCRYPT_SUCCESS(::BCryptCreateHash(Provider(), &hash, nullptr, 0, nullptr, 0, 0))) {
    throw std::bad_alloc();
  }
  context_ = hash;
}

ContentHasher::~ContentHasher() {
  if (context_ != nullptr) ::BCryptDestroyHash(Hash(context_));
}

void ContentHasher::Add(std::string_view bytes) {
  // BCryptHashData takes a 32-bit length, so longer input goes in pieces of at most 1 GiB: 2.5 GiB
  // is fed as 1, 1 and 0.5.
  constexpr size_t kMostAtOnce = 1u << 30;
  while (!bytes.empty()) {
    const size_t size = bytes.size() < kMostAtOnce ? bytes.size() : kMostAtOnce;
    ::BCryptHashData(Hash(context_), reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                     static_cast<ULONG>(size), 0);
    bytes.remove_prefix(size);
  }
}

std::string ContentHasher::Finish() {
  unsigned char digest[kDigestSize];
  ::BCryptFinishHash(Hash(context_), digest, kDigestSize, 0);
  return Hex(digest, kDigestSize);
}

}  // namespace torvik2pat
