/*
 * Plays scripted input from the front of its queues and records what the run asked for, so a test
 * can compare both afterwards.
 */
#include "support/test_console.h"

#include <cerrno>

#include "base/error.h"

namespace torvik2pat {

std::string TestConsole::PromptLine(std::string_view prompt, size_t max_bytes) {
  screen.PrintText(prompt, false);
  // Recorded before the script can end, so an unanswered prompt leaves one more limit than
  // `prompts_answered`.
  prompt_limits.push_back(max_bytes);
  if (answers.empty()) throw ScriptEnded();
  std::string answer = answers.front();
  answers.pop_front();
  ++prompts_answered;
  screen.PrintText(answer, true);
  return answer;
}

std::string TestConsole::ReadKey() {
  if (keys.empty()) throw ScriptEnded();
  std::string key = keys.front();
  keys.pop_front();
  return key;
}

bool TestConsole::WaitForKey(int milliseconds) {
  key_waits.push_back(milliseconds);
  // An empty queue means a timeout here, not ScriptEnded as in ReadKey.
  if (keys.empty()) return false;
  keys.pop_front();
  return true;
}

void TestConsole::RunProgram(std::string_view name) {
  programs_started.emplace_back(name);
  // The attempt is already recorded when this throws. A name only in `not_executable` still counts
  // as not found.
  if (!programs.contains(std::string(name)))
    throw RunError(kFileNotFound, std::string(name), ENOENT);
  if (not_executable.contains(std::string(name))) {
    throw RunError(kPathFileAccessError, std::string(name), EACCES);
  }
}

int TestConsole::CountBeeps() const {
  int n = 0;
  for (const Sound& s : sounds) n += s.kind == Sound::kBeep;
  return n;
}

std::vector<Sound> TestConsole::Tones() const {
  std::vector<Sound> tones;
  for (const Sound& s : sounds) {
    if (s.kind == Sound::kTone) tones.push_back(s);
  }
  return tones;
}

}  // namespace torvik2pat
