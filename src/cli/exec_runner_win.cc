// The --exec command on Windows: cmd.exe /d /s /c COMMAND, its standard
// input from NUL, in a job object of its own (and a console process group),
// so that a stop reaches everything it started and nothing of it outlives
// the program: the job ends with the program's last handle to it.
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>

#include "base/utf16.h"
#include "base/windows_errors.h"
#include "cli/exec_platform.h"

namespace torvik2pat::exec_platform {
namespace {

constexpr DWORD kGraceMs = static_cast<DWORD>(ExecRunner::kGraceForStop.count());

// The running command's job and shell; both null while none runs. `starting`
// is set while one is being started, so that a stop waits for it.
std::mutex g_mutex;
HANDLE g_job = nullptr;
HANDLE g_shell = nullptr;
DWORD g_shell_id = 0;
bool g_starting = false;
std::atomic<bool> g_stopped{false};

// The files a stop removes.
constexpr int kHeldFiles = 4;
std::mutex g_files_mutex;
std::string g_held_files[kHeldFiles];
bool g_held[kHeldFiles] = {};

bool JobIsEmpty(HANDLE job) {
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
  if (!::QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info,
                                   nullptr)) {
    return true;
  }
  return info.ActiveProcesses == 0;
}

// Ctrl-Break to the command's process group (Windows' SIGTERM for a console
// program); when its job has not emptied within the grace, every process of
// the job is ended; then the shell is waited for.
void EndJob(HANDLE job, HANDLE shell, DWORD shell_id) {
  ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, shell_id);
  const auto start = std::chrono::steady_clock::now();
  while (!JobIsEmpty(job)) {
    if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(kGraceMs)) {
      ::TerminateJobObject(job, 1);
      break;
    }
    ::Sleep(10);
  }
  ::WaitForSingleObject(shell, INFINITE);
}

// An inheritable copy of a standard handle for the command; null when the
// program has none.
HANDLE Inheritable(HANDLE handle) {
  HANDLE copy = nullptr;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return copy;
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

}  // namespace

const char* ShellName() { return "cmd.exe"; }

std::vector<std::string> ProgramEnvironment() {
  std::vector<std::string> environment;
  wchar_t* block = ::GetEnvironmentStringsW();
  if (block == nullptr) return environment;
  for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    environment.push_back(Utf8OfUtf16(entry));
  }
  ::FreeEnvironmentStringsW(block);
  return environment;
}

// Windows sends no signal to a thread.
void PrepareRunnerThread() {}

void BeginRunner() { g_stopped.store(false); }

bool RunCommand(const std::string& command, const std::vector<std::string>& environment,
                ExecEnd* end) {
  std::wstring block;
  for (const std::string& entry : environment) {
    if (std::optional<std::wstring> wide = Utf16OfUtf8(entry)) block += *wide + L'\0';
  }
  block += L'\0';
  const std::optional<std::wstring> wide_command = Utf16OfUtf8(command);
  if (!wide_command) {
    end->start_error = EILSEQ;
    return true;
  }
  wchar_t system_folder[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(system_folder, MAX_PATH);
  const std::wstring shell_path =
      (length > 0 && length < MAX_PATH ? std::wstring(system_folder, length)
                                       : L"C:\\Windows\\System32") +
      L"\\cmd.exe";
  // /s: cmd takes what stands between the first and the last quote as it
  // is, quotes of the command included.
  std::wstring line = Quoted(shell_path) + L" /d /s /c " + Quoted(*wide_command);

  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_stopped.load()) return false;
    g_starting = true;
  }
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE input = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);
  HANDLE output = Inheritable(::GetStdHandle(STD_OUTPUT_HANDLE));
  HANDLE error = Inheritable(::GetStdHandle(STD_ERROR_HANDLE));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job != nullptr) {
    ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }
  PROCESS_INFORMATION process{};
  const bool started =
      job != nullptr &&
      ::CreateProcessW(shell_path.c_str(), line.data(), nullptr, nullptr, TRUE,
                       CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP,
                       block.data(), nullptr, &startup, &process);
  const DWORD start_error = started ? 0 : ::GetLastError();
  for (HANDLE handle : {input, output, error}) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
  if (!started) {
    if (job != nullptr) ::CloseHandle(job);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_starting = false;
    end->start_error = ErrnoOfWindowsError(start_error);
    return true;
  }
  ::AssignProcessToJobObject(job, process.hProcess);
  ::ResumeThread(process.hThread);
  ::CloseHandle(process.hThread);
  bool stopped = false;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_starting = false;
    stopped = g_stopped.load();
    if (!stopped) {
      g_job = job;
      g_shell = process.hProcess;
      g_shell_id = process.dwProcessId;
    }
  }
  if (stopped) {
    // The stop came while the command started.
    EndJob(job, process.hProcess, process.dwProcessId);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(job);
    return false;
  }

  ::WaitForSingleObject(process.hProcess, INFINITE);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // A stop took the command over: it ends the job and closes the handles.
    if (g_shell == nullptr) return false;
    g_job = nullptr;
    g_shell = nullptr;
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  end->exit_status = static_cast<int>(code);
  ::CloseHandle(process.hProcess);
  // What the shell left running ends with the job.
  ::CloseHandle(job);
  return true;
}

void StopCommand() {
  g_stopped.store(true);
  HANDLE job = nullptr;
  HANDLE shell = nullptr;
  DWORD shell_id = 0;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      if (!g_starting ||
          std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(kGraceMs)) {
        job = g_job;
        shell = g_shell;
        shell_id = g_shell_id;
        g_job = nullptr;
        g_shell = nullptr;
        break;
      }
    }
    ::Sleep(1);
  }
  if (shell != nullptr) {
    EndJob(job, shell, shell_id);
    ::CloseHandle(shell);
    ::CloseHandle(job);
  }
  std::lock_guard<std::mutex> lock(g_files_mutex);
  for (int slot = 0; slot < kHeldFiles; ++slot) {
    if (!g_held[slot]) continue;
    if (std::optional<std::wstring> wide = Utf16OfUtf8(g_held_files[slot])) {
      ::DeleteFileW(wide->c_str());
    }
    g_held[slot] = false;
    g_held_files[slot].clear();
  }
}

int HoldFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_files_mutex);
  for (int slot = 0; slot < kHeldFiles; ++slot) {
    if (g_held[slot] || !g_held_files[slot].empty()) continue;
    g_held_files[slot] = path;
    g_held[slot] = true;
    return slot;
  }
  return -1;
}

void RemoveHeldFile(int slot, const std::string& path) {
  std::lock_guard<std::mutex> lock(g_files_mutex);
  const std::string& held = slot < 0 ? path : g_held_files[slot];
  // Unless a stop removed it already.
  if (!held.empty() && (slot < 0 || g_held[slot])) {
    if (std::optional<std::wstring> wide = Utf16OfUtf8(held)) ::DeleteFileW(wide->c_str());
  }
  if (slot >= 0) {
    g_held[slot] = false;
    g_held_files[slot].clear();
  }
}

}  // namespace torvik2pat::exec_platform
