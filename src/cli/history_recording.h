// Recording the versions that a command commits in the odds history: the
// source's content hash taken as the conversion reads it, and the committed
// files read back from the target folder.
#ifndef TORVIK2PAT_CLI_HISTORY_RECORDING_H_
#define TORVIK2PAT_CLI_HISTORY_RECORDING_H_

#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/content_hash.h"
#include "odds/source_reader.h"

namespace torvik2pat {

class FileSystem;
class OddsHistory;

// The bytes of another input, hashed as they are read (from the start again
// after a Rewind).
class HashingInput : public ByteInput {
 public:
  explicit HashingInput(std::unique_ptr<ByteInput> input);
  int Read(char* buffer, size_t size, size_t* got) override;
  int Rewind() override;
  // ContentHash of all of the input's bytes: those not read yet (after a
  // Ctrl-Z, where the conversion stops) are read first. Raises RunError
  // naming `name` when they cannot be read. The input is spent afterwards.
  std::string Finish(const std::string& name);

 private:
  std::unique_ptr<ByteInput> input_;
  std::unique_ptr<ContentHasher> hasher_;
};

// Records the version of `source` (its bytes' hash `content_hash`) whose
// files `names` (in the order written) were committed just now in the folder
// of `target_files`, read back from there, as committed at `committed_at`
// (the clock's moment of the commit). Returns
// false when the content was recorded already. Raises RunError naming a file
// that cannot be read back, or the database.
bool RecordCommittedVersion(OddsHistory& history, FileSystem& target_files,
                            const std::string& source, const std::string& content_hash,
                            const std::vector<std::string>& names, const ClockTime& committed_at);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_HISTORY_RECORDING_H_
