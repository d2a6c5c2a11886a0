#include "console/key_decoder.h"

#include <algorithm>
#include <cctype>

#include "base/sjis.h"

namespace torvik2pat {
namespace {

constexpr char kEsc = '\x1B';
constexpr unsigned char kCtrlC = 0x03;
constexpr unsigned char kDel = 0x7F;

// A sequence longer than this is no key of any terminal: it is dropped.
constexpr size_t kMaxSequence = 32;

unsigned char At(std::string_view text, size_t i) { return static_cast<unsigned char>(text[i]); }

bool In(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// The byte length of the character a byte begins; 0 when it begins none.
size_t CharacterLength(KeyEncoding encoding, unsigned char lead) {
  if (lead < 0x80) return 1;
  switch (encoding) {
    case KeyEncoding::kAscii:
      return 0;
    case KeyEncoding::kUtf8:
      if (In(lead, 0xC2, 0xDF)) return 2;
      if (In(lead, 0xE0, 0xEF)) return 3;
      if (In(lead, 0xF0, 0xF4)) return 4;
      return 0;
    case KeyEncoding::kEucJp:
      if (lead == 0x8E) return 2;
      if (lead == 0x8F) return 3;
      if (In(lead, 0xA1, 0xFE)) return 2;
      return 0;
    case KeyEncoding::kShiftJis:
      if (IsSjisLeadByte(lead)) return 2;
      if (In(lead, 0xA1, 0xDF)) return 1;
      return 0;
    case KeyEncoding::kSingleByte:
      return 1;
  }
  return 0;
}

// Whether `byte` can stand at position i (from 1) of a character that
// begins with `lead`.
bool Continues(KeyEncoding encoding, unsigned char lead, size_t i, unsigned char byte) {
  switch (encoding) {
    case KeyEncoding::kUtf8:
      if (i == 1) {
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        if (lead == 0xE0) return In(byte, 0xA0, 0xBF);
        if (lead == 0xED) return In(byte, 0x80, 0x9F);
        if (lead == 0xF0) return In(byte, 0x90, 0xBF);
        if (lead == 0xF4) return In(byte, 0x80, 0x8F);
      }
      return In(byte, 0x80, 0xBF);
    case KeyEncoding::kEucJp:
      return lead == 0x8E ? In(byte, 0xA1, 0xDF) : In(byte, 0xA1, 0xFE);
    case KeyEncoding::kShiftJis:
      return IsSjisTrailByte(byte);
    case KeyEncoding::kAscii:
    case KeyEncoding::kSingleByte:
      return false;
  }
  return false;
}

DecodedKey Control(unsigned char byte) {
  if (byte == '\r' || byte == '\n') return {KeyKind::kEnter, {}};
  if (byte == '\b' || byte == kDel) return {KeyKind::kBackspace, {}};
  if (byte == kCtrlC) return {KeyKind::kInterrupt, {}};
  return {KeyKind::kControl, std::string(1, static_cast<char>(byte))};
}

KeyKind ArrowKind(char final_byte) {
  switch (final_byte) {
    case 'A':
      return KeyKind::kUp;
    case 'B':
      return KeyKind::kDown;
    case 'C':
      return KeyKind::kRight;
    case 'D':
      return KeyKind::kLeft;
    default:
      return KeyKind::kFunction;
  }
}

// ESC [ parameters final.
DecodedKey CsiKey(std::string_view parameters, char final_byte) {
  // Answers to queries (device attributes, modes, the SGR mouse) carry a
  // private marker first.
  if (!parameters.empty() && In(At(parameters, 0), '<', '?')) return {KeyKind::kReport, {}};
  // The cursor position report, ESC [ row ; column R, and status reports.
  const bool position = final_byte == 'R' && parameters.find(';') != std::string_view::npos;
  if (position || final_byte == 'n') return {KeyKind::kReport, {}};
  if (final_byte == '~' && (parameters == "200" || parameters == "201")) {
    return {KeyKind::kReport, {}};  // bracketed paste begins, ends
  }
  if ((final_byte == 'I' || final_byte == 'O') && parameters.empty()) {
    return {KeyKind::kReport, {}};  // focus in, out
  }
  return {ArrowKind(final_byte), {}};
}

// ESC O parameters final: the cursor and function keys, and the keypad in
// application mode.
DecodedKey Ss3Key(char final_byte) {
  if (final_byte == 'M') return {KeyKind::kEnter, {}};
  if (In(static_cast<unsigned char>(final_byte), 'p', 'y')) {
    return {KeyKind::kCharacter, std::string(1, static_cast<char>('0' + (final_byte - 'p')))};
  }
  return {ArrowKind(final_byte), {}};
}

std::string Canonical(std::string_view codeset) {
  std::string name;
  for (char c : codeset) {
    if (c == '-' || c == '_') continue;
    name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return name;
}

}  // namespace

KeyEncoding EncodingOfCodeset(std::string_view codeset) {
  const std::string name = Canonical(codeset);
  if (name == "UTF8") return KeyEncoding::kUtf8;
  if (name.starts_with("EUCJP")) return KeyEncoding::kEucJp;
  if (name.starts_with("SHIFTJIS") || name == "SJIS" || name == "CP932" || name == "WINDOWS31J" ||
      name == "MSKANJI") {
    return KeyEncoding::kShiftJis;
  }
  if (name.empty() || name == "ANSIX3.41968" || name == "ASCII" || name == "USASCII" ||
      name == "POSIX" || name == "C") {
    return KeyEncoding::kAscii;
  }
  return KeyEncoding::kSingleByte;
}

KeyDecoder::KeyDecoder(std::string_view codeset, std::vector<TerminalKey> terminal_keys)
    : encoding_(EncodingOfCodeset(codeset)) {
  for (TerminalKey& key : terminal_keys) {
    if (key.sequence.size() >= 2 && key.sequence[0] == kEsc) {
      terminal_keys_.push_back(std::move(key));
    }
  }
  if (encoding_ != KeyEncoding::kAscii && encoding_ != KeyEncoding::kShiftJis) {
    to_sjis_ = std::make_unique<IconvConverter>("CP932", std::string(codeset).c_str());
  }
}

KeyDecoder::~KeyDecoder() = default;

void KeyDecoder::Feed(std::string_view bytes) { pending_.append(bytes); }

std::optional<DecodedKey> KeyDecoder::Next(bool more_may_come) {
  while (!pending_.empty()) {
    const Step step = DecodeFront(more_may_come);
    if (step.used == 0) return std::nullopt;
    pending_.erase(0, step.used);
    if (step.key) return step.key;
  }
  return std::nullopt;
}

KeyDecoder::Step KeyDecoder::DecodeFront(bool more_may_come) {
  const unsigned char first = At(pending_, 0);
  if (first == kEsc) return DecodeEscape(more_may_come);
  if (first < 0x20 || first == kDel) return {1, Control(first)};
  return DecodeCharacter(more_may_come);
}

KeyDecoder::Step KeyDecoder::DecodeCharacter(bool more_may_come) {
  const unsigned char lead = At(pending_, 0);
  const size_t length = CharacterLength(encoding_, lead);
  if (length == 0) return {1, std::nullopt};
  for (size_t i = 1; i < length; ++i) {
    if (i == pending_.size()) {
      if (more_may_come) return {0, std::nullopt};
      return {i, std::nullopt};
    }
    // The bytes before it go; this byte begins afresh.
    if (!Continues(encoding_, lead, i, At(pending_, i))) return {i, std::nullopt};
  }
  return {length, CharacterKey(std::string_view(pending_).substr(0, length))};
}

KeyDecoder::Step KeyDecoder::DecodeEscape(bool more_may_come) const {
  // The terminal description's keys first: some are no CSI or SS3 sequence
  // (ESC [ [ A), or only begin like one.
  size_t matched = 0;
  KeyKind matched_kind = KeyKind::kFunction;
  bool longer = false;
  for (const TerminalKey& key : terminal_keys_) {
    if (key.sequence.size() <= pending_.size()) {
      if (pending_.starts_with(key.sequence) && key.sequence.size() > matched) {
        matched = key.sequence.size();
        matched_kind = key.kind;
      }
    } else if (key.sequence.starts_with(pending_)) {
      longer = true;
    }
  }
  if (longer && more_may_come) return {0, std::nullopt};

  // ESC [ or ESC O, parameter and intermediate bytes, a final byte.
  Step generic;
  if (pending_.size() == 1) {
    generic =
        more_may_come ? Step{0, std::nullopt} : Step{1, DecodedKey{KeyKind::kControl, "\x1B"}};
  } else if (pending_[1] == '[' || pending_[1] == 'O') {
    const bool csi = pending_[1] == '[';
    size_t i = 2;
    for (; i < pending_.size(); ++i) {
      const unsigned char byte = At(pending_, i);
      if (In(byte, 0x40, 0x7E)) {
        const std::string_view parameters = std::string_view(pending_).substr(2, i - 2);
        const char final_byte = static_cast<char>(byte);
        generic = {i + 1, csi ? CsiKey(parameters, final_byte) : Ss3Key(final_byte)};
        break;
      }
      const bool inner = csi ? In(byte, 0x20, 0x3F) : In(byte, 0x30, 0x3F);
      // A broken sequence goes; the byte that broke it begins afresh.
      if (!inner) {
        generic = {i, std::nullopt};
        break;
      }
      if (i + 1 >= kMaxSequence) {
        generic = {i + 1, std::nullopt};
        break;
      }
    }
    if (i == pending_.size()) {
      generic = more_may_come ? Step{0, std::nullopt} : Step{pending_.size(), std::nullopt};
    }
  } else {
    // ESC and another byte (Alt and a key on many terminals): the Esc key,
    // then the byte on its own.
    generic = {1, DecodedKey{KeyKind::kControl, "\x1B"}};
  }

  // A longer sequence may still come.
  if (generic.used == 0) return generic;
  if (matched > 0 && !(generic.key && generic.used > matched)) {
    return {matched, DecodedKey{matched_kind, {}}};
  }
  return generic;
}

DecodedKey KeyDecoder::CharacterKey(std::string_view bytes) {
  if (bytes.size() == 1 && At(bytes, 0) < 0x80) return {KeyKind::kCharacter, std::string(bytes)};
  if (encoding_ == KeyEncoding::kShiftJis) return {KeyKind::kCharacter, std::string(bytes)};
  std::optional<std::string> sjis;
  if (to_sjis_ && to_sjis_->ok()) sjis = to_sjis_->Convert(bytes);
  if (!sjis || !IsWholeSjisCharacter(*sjis)) return {KeyKind::kCharacter, {}};
  return {KeyKind::kCharacter, *sjis};
}

std::optional<std::string> ConsoleKeyByte(const DecodedKey& key) {
  switch (key.kind) {
    case KeyKind::kCharacter:
      // A key without a Shift-JIS form is still a key (one that is not "0").
      return key.sjis.empty() ? std::string(1, '\0') : key.sjis.substr(0, 1);
    case KeyKind::kEnter:
      return "\r";
    case KeyKind::kBackspace:
      return "\b";
    case KeyKind::kControl:
      return key.sjis;
    case KeyKind::kRight:
      return "\x1C";
    case KeyKind::kLeft:
      return "\x1D";
    case KeyKind::kUp:
      return "\x1E";
    case KeyKind::kDown:
      return "\x1F";
    case KeyKind::kFunction:
      return std::string(1, '\0');
    case KeyKind::kInterrupt:
    case KeyKind::kReport:
      break;
  }
  return std::nullopt;
}

}  // namespace torvik2pat
