/*
 * Computes SHA-256 through OpenSSL's EVP interface: the constructor sets up a digest context, Add
 * feeds it and Finish reads the result out.
 */
#include <openssl/evp.h>

#include <new>

#include "base/content_hash.h"

namespace torvik2pat {

namespace {

EVP_MD_CTX* Context(void* context) { return static_cast<EVP_MD_CTX*>(context); }

}  // namespace

ContentHasher::ContentHasher() : context_(EVP_MD_CTX_new()) {
  if (context_ == nullptr || EVP_DigestInit_ex(Context(context_), EVP_sha256(), nullptr) != 1) {
    // A constructor that throws gets no destructor call, so the context is freed here;
    // EVP_MD_CTX_free accepts null.
    EVP_MD_CTX_free(Context(context_));
    throw std::bad_alloc();
  }
}

ContentHasher::~ContentHasher() { EVP_MD_CTX_free(Context(context_)); }

void ContentHasher::Add(std::string_view bytes) {
  EVP_DigestUpdate(Context(context_), bytes.data(), bytes.size());
}

std::string ContentHasher::Finish() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_DigestFinal_ex(Context(context_), digest, &size);
  return Hex(digest, size);
}

}  // namespace torvik2pat
