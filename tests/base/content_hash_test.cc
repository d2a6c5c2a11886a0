/*
 * Checks the hash of two fixed texts against known hex digests, and a hasher fed in pieces against
 * the one-call hash.
 */
#include "base/content_hash.h"

#include <gtest/gtest.h>

namespace torvik2pat {
namespace {

TEST(ContentHashTest, KnownDigests) {
  EXPECT_EQ(ContentHash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(ContentHash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(ContentHashTest, PiecesHashAsTheWhole) {
  ContentHasher hasher;
  hasher.Add("a");
  // An empty piece must not change the digest.
  hasher.Add("");
  hasher.Add("bc");
  EXPECT_EQ(hasher.Finish(), ContentHash("abc"));
}

}  // namespace
}  // namespace torvik2pat
