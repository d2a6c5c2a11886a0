#include "cli/history_recording.h"

#include "base/error.h"
#include "base/file_system.h"
#include "history/odds_history.h"

namespace torvik2pat {

HashingInput::HashingInput(std::unique_ptr<ByteInput> input)
    : input_(std::move(input)), hasher_(std::make_unique<ContentHasher>()) {}

int HashingInput::Read(char* buffer, size_t size, size_t* got) {
  const int err = input_->Read(buffer, size, got);
  if (err == 0) hasher_->Add(std::string_view(buffer, *got));
  return err;
}

int HashingInput::Rewind() {
  const int err = input_->Rewind();
  if (err == 0) hasher_ = std::make_unique<ContentHasher>();
  return err;
}

std::string HashingInput::Finish(const std::string& name) {
  char buffer[65536];
  size_t got = 0;
  int err = 0;
  while ((err = Read(buffer, sizeof buffer, &got)) == 0 && got > 0) {
  }
  if (err != 0) RaiseSystemError(err, name);
  return hasher_->Finish();
}

bool RecordCommittedVersion(OddsHistory& history, FileSystem& target_files,
                            const std::string& source, const std::string& content_hash,
                            const std::vector<std::string>& names, const ClockTime& committed_at) {
  VersionToRecord version{
      source, content_hash, committed_at.ms_since_epoch, committed_at.utc_offset_minutes, {}};
  for (const std::string& name : names) {
    std::string bytes;
    if (int err = ReadFileBytes(target_files, name, &bytes); err != 0) {
      RaiseSystemError(err, name);
    }
    version.files.push_back({name, std::move(bytes)});
  }
  return history.Record(version);
}

}  // namespace torvik2pat
