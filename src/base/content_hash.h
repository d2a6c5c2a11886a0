// The content hash of a source version: two versions with the same bytes
// have the same hash, and a stored hash names the bytes it was made from.
#ifndef TORVIK2PAT_BASE_CONTENT_HASH_H_
#define TORVIK2PAT_BASE_CONTENT_HASH_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace torvik2pat {

// SHA-256 of `bytes`, as 64 lower-case hexadecimal digits.
std::string ContentHash(std::string_view bytes);

// The same hash computed in pieces: Add the bytes in order, then Finish.
class ContentHasher {
 public:
  ContentHasher();
  ~ContentHasher();
  ContentHasher(const ContentHasher&) = delete;
  ContentHasher& operator=(const ContentHasher&) = delete;

  void Add(std::string_view bytes);
  // The hash of everything added; the hasher is spent afterwards.
  std::string Finish();

 private:
  // The digest's bytes as lower-case hexadecimal digits.
  static std::string Hex(const unsigned char* digest, size_t size);

  void* context_;  // the platform's hash state
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_CONTENT_HASH_H_
