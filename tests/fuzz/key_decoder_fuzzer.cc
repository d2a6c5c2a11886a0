// Fuzzes the key decoder on arbitrary bytes from the terminal. The keys must
// not depend on how the bytes arrive (at once, or in pieces); a character
// key holds a whole Shift-JIS character or nothing, a control key its one
// control byte; after a pause no byte is left waiting; and nothing the bytes
// hold can swallow the Enter, the Ctrl-C or the date typed after them: the
// bytes followed by Enter give the keys of the bytes alone (decided after a
// pause), then Enter.
//
// Input: byte 0 chooses the locale's character set, byte 1 where the bytes
// are cut into pieces; the rest are the bytes.
//
// Built and run by scripts/fuzz; a finding is replayed with
//   build-fuzz/key_decoder_fuzzer FILE
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/sjis.h"
#include "console/key_decoder.h"
#include "fuzz/broken_invariant.h"

namespace torvik2pat {
namespace {

constexpr const char* kCodesets[] = {"UTF-8", "ANSI_X3.4-1968", "EUC-JP", "SHIFT_JIS",
                                     "ISO-8859-1"};
constexpr size_t kCodesetCount = sizeof kCodesets / sizeof kCodesets[0];

// Keys of a terminal description: some are no CSI or SS3 sequence, some
// begin like another.
std::vector<TerminalKey> TerminalKeys() {
  return {{"\x1BOA", KeyKind::kUp},         {"\x1B[[A", KeyKind::kFunction},
          {"\x1B[[B", KeyKind::kFunction},  {"\x1B[1~", KeyKind::kFunction},
          {"\x1B[1;2", KeyKind::kFunction}, {"\x1BXu", KeyKind::kDown},
          {"\x1BOM", KeyKind::kEnter},      {"\x1B\x7F", KeyKind::kBackspace}};
}

std::string Describe(const std::vector<DecodedKey>& keys) {
  std::string text;
  for (const DecodedKey& key : keys) {
    text += std::to_string(static_cast<int>(key.kind)) + ":" + Escaped(key.sjis) + " ";
  }
  return text;
}

// The keys of the bytes fed in pieces (cut where `cuts` has a bit set, in
// turn), then those decided after a pause.
std::vector<DecodedKey> Decode(const char* codeset, std::string_view bytes, unsigned cuts) {
  KeyDecoder decoder(codeset, TerminalKeys());
  std::vector<DecodedKey> keys;
  auto take = [&](bool more) {
    while (std::optional<DecodedKey> key = decoder.Next(more)) keys.push_back(*key);
  };
  size_t begin = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i + 1 == bytes.size() || ((cuts >> (i % 8)) & 1) != 0) {
      decoder.Feed(bytes.substr(begin, i + 1 - begin));
      begin = i + 1;
      take(true);
    }
  }
  take(false);
  if (decoder.Waiting()) Broken("bytes left waiting after a pause", Escaped(bytes));
  // A pause leaves nothing behind: the next answer comes whole.
  decoder.Feed("1224\r");
  std::vector<DecodedKey> after;
  while (std::optional<DecodedKey> key = decoder.Next(true)) after.push_back(*key);
  const std::vector<DecodedKey> answer = {{KeyKind::kCharacter, "1"},
                                          {KeyKind::kCharacter, "2"},
                                          {KeyKind::kCharacter, "2"},
                                          {KeyKind::kCharacter, "4"},
                                          {KeyKind::kEnter, {}}};
  if (after != answer) {
    Broken("an answer after a pause was changed", Escaped(bytes) + ": " + Describe(after));
  }
  return keys;
}

void CheckKeys(const std::vector<DecodedKey>& keys, std::string_view bytes) {
  for (const DecodedKey& key : keys) {
    if (key.kind == KeyKind::kCharacter && !key.sjis.empty() && !IsWholeSjisCharacter(key.sjis)) {
      Broken("a character key without a whole Shift-JIS character", Escaped(bytes));
    }
    if (key.kind == KeyKind::kControl &&
        (key.sjis.size() != 1 || static_cast<unsigned char>(key.sjis[0]) >= 0x20)) {
      Broken("a control key without its control byte", Escaped(bytes));
    }
    if (key.kind != KeyKind::kCharacter && key.kind != KeyKind::kControl && !key.sjis.empty()) {
      Broken("bytes on a key that is no character", Escaped(bytes));
    }
  }
}

void Check(const std::uint8_t* data, size_t size) {
  if (size < 2) return;
  const char* codeset = kCodesets[data[0] % kCodesetCount];
  const unsigned cuts = data[1];
  const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

  const std::vector<DecodedKey> whole = Decode(codeset, bytes, 0);
  CheckKeys(whole, bytes);
  if (Decode(codeset, bytes, cuts) != whole) {
    Broken("the keys depend on how the bytes arrive", Escaped(bytes));
  }
  if (Decode(codeset, bytes, 0xFF) != whole) {
    Broken("the keys differ when the bytes come one by one", Escaped(bytes));
  }
  for (const auto& [end, kind] :
       {std::pair{"\r", KeyKind::kEnter}, {"\x03", KeyKind::kInterrupt}}) {
    std::vector<DecodedKey> expected = whole;
    expected.push_back({kind, {}});
    const std::vector<DecodedKey> ended = Decode(codeset, bytes + end, cuts);
    if (ended != expected) {
      Broken("a key after the bytes was lost or changed",
             Escaped(bytes + end) + ": " + Describe(ended) + "instead of " + Describe(expected));
    }
  }
}

}  // namespace
}  // namespace torvik2pat

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  torvik2pat::Check(data, size);
  return 0;
}
