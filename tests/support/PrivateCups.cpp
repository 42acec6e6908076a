/*
 * Start builds a temporary folder tree, writes the configuration into it, launches cupsd in its
 * own mount namespace and polls the socket until a connection succeeds; only then is this
 * process's CUPS client pointed there. The queue methods run lpadmin as a child process, which
 * finds the server through CUPS_SERVER, while the job queries go through libcups and its default
 * connection. Both therefore rely on the last steps of Start. The destructor stops the server
 * first and then deletes the tree, PDF output included.
 */
#include "PrivateCups.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace QxTest {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
constexpr const char* kUnshare = "/usr/bin/unshare";
constexpr const char* kPdfBackend = "/usr/lib/cups/backend/cups-pdf";
constexpr const char* kPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
// The PDF backend reads its settings only from here; the server runs in a
// mount namespace of its own in which the private configuration folder
// stands in for it, so the system's folder is never touched.
constexpr const char* kBackendConfigFolder = "/etc/cups";
// Pause between checks for a child's exit and for the server's socket; WaitForJobEnd waits five
// times as long, 100 ms.
constexpr auto kPoll = std::chrono::milliseconds(20);

// Replaces the file's contents. Flushing before the check brings out a write error while there is
// still an exception to report it.
void WriteFile(const std::string& name, const std::string& text) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + name);
}

// A file that cannot be opened reads as an empty string, so error messages can include logs that
// do not exist yet.
std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Waits up to bound for the child to exit; its wait status, or -1.
int WaitForExit(pid_t pid, std::chrono::milliseconds bound) {
  const auto deadline = Clock::now() + bound;
  for (;;) {
    int status = 0;
    // WNOHANG gives 0 while the child still runs, which leaves the time limit to this loop. The
    // status returned is the raw one, to be read with WIFEXITED and its relatives.
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return status;
    if (r < 0) return -1;
    if (Clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(kPoll);
  }
}

// Starts argv with its output into the log file; the child is ended with
// SIGTERM when this process dies.
pid_t Spawn(const std::vector<std::string>& args, const std::string& log) {
  // The pointers refer into args, which stays alive until execv; the array is built before fork so
  // that the child need not allocate.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  // The parent leaves here with the child's pid, or -1 when fork failed; what follows runs in the
  // child alone.
  if (pid != 0) return pid;
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The death signal covers only a parent that dies after the prctl call. If it died earlier, the
  // child already has another parent and leaves by itself.
  if (::getppid() != parent) ::_exit(126);
  const int in = ::open("/dev/null", O_RDONLY);
  const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (in < 0 || out < 0) ::_exit(126);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(out, 2);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

// Runs a client tool against the server, bounded; its output on failure.
void RunTool(const std::vector<std::string>& args, const std::string& log) {
  // Spawn appends to the log, so the old one goes first; otherwise an error message would show an
  // earlier run's output too.
  fs::remove(log);
  const pid_t pid = Spawn(args, log);
  if (pid < 0) throw std::runtime_error("cannot start " + args[0]);
  const int status = WaitForExit(pid, std::chrono::seconds(60));
  // The child is killed and reaped before its log is read, so it leaves no zombie and writes
  // nothing more.
  if (status == -1) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    throw std::runtime_error(args[0] + " did not finish: " + ReadFile(log));
  }
  // A child ended by a signal has no exit code and counts as failed too. A failed execv shows up
  // here as code 127.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed: " + ReadFile(log));
}

// Makes one connection and closes it at once. Success shows that a server is listening, which the
// mere presence of the socket file would not.
bool Accepts(const std::string& socketPath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Copying one byte less than the field holds keeps the zero from the initialisation as
  // terminator.
  std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// Gives the first obstacle in words, or an empty string when there is none. Root is also needed
// for unshare to make a mount namespace without a user namespace.
std::string Missing() {
  if (::geteuid() != 0) return "the PDF queue's backend runs only for a server started as root";
  for (const char* file : {kCupsd, kLpadmin, kUnshare, kPdfBackend, kPdfPpd, kBackendConfigFolder})
    if (::access(file, F_OK) != 0) return std::string(file) + " is missing";
  return "";
}

}  // namespace

std::unique_ptr<TPrivateCups> TPrivateCups::Start(std::string& whyNot) {
  whyNot = Missing();
  if (!whyNot.empty()) return nullptr;
  // mkdtemp replaces the six X's in place, so root holds the real name afterwards.
  std::string root = (fs::temp_directory_path() / "qx-cups-XXXXXX").string();
  if (::mkdtemp(root.data()) == nullptr) {
    whyNot = "cannot make a folder in " + fs::temp_directory_path().string();
    return nullptr;
  }
  // From here on an early return or an exception destroys this object, and its destructor stops a
  // child already started and removes fRoot.
  std::unique_ptr<TPrivateCups> cups(new TPrivateCups);
  cups->fRoot = root;
  cups->fOutput = root + "/pdf";
  // The filters run as the server's unprivileged user and must reach the spool.
  ::chmod(root.c_str(), 0755);
  const std::string etc = root + "/etc", socketPath = root + "/cups.sock";
  for (const std::string& dir : {etc, root + "/spool", root + "/spool/tmp", root + "/cache", root + "/state",
                                 root + "/log", cups->fOutput, root + "/pdf-spool"})
    fs::create_directories(dir);
  WriteFile(etc + "/cupsd.conf",
            "Listen " + socketPath + "\n"
            "Browsing No\nBrowseLocalProtocols none\nWebInterface No\nDefaultAuthType None\n"
            "LogLevel info\nMaxLogSize 0\n"
            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n");
  // These settings put the spool, cache, state and logs below root, so that deleting root takes
  // them away as well.
  WriteFile(etc + "/cups-files.conf",
            "ServerRoot " + etc + "\nRequestRoot " + root + "/spool\nTempDir " + root + "/spool/tmp\n"
            "CacheDir " + root + "/cache\nStateDir " + root + "/state\n"
            "AccessLog " + root + "/log/access_log\nErrorLog " + root + "/log/error_log\n"
            "PageLog " + root + "/log/page_log\nPrintcap " + root + "/printcap\n"
            "ServerKeychain " + etc + "/ssl\nSystemGroup root\n");
  // Out and AnonDirName name the same folder, so the output of known and of anonymous users lands
  // where OutputFiles looks.
  WriteFile(etc + "/cups-pdf.conf",
            "Out " + cups->fOutput + "\nAnonDirName " + cups->fOutput + "\nSpool " + root + "/pdf-spool\n"
            "Log " + root + "/log\nUserUMask 0022\n");
  // The shell takes the argument after the script as $0, so the folder's name needs no quoting
  // into the text. The mount must come before cupsd starts. exec and -f keep cupsd in the
  // foreground under the pid that Spawn returned, so fPid is the server itself and signals reach
  // it.
  const std::string script = std::string("mount --bind \"$0\" ") + kBackendConfigFolder + " && exec " + kCupsd +
                             " -f -c \"$0/cupsd.conf\" -s \"$0/cups-files.conf\"";
  // Private propagation keeps the bind mount inside the new namespace.
  cups->fPid = Spawn({kUnshare, "--mount", "--propagation", "private", "--", "/bin/sh", "-c", script, etc},
                     root + "/log/cupsd.out");
  if (cups->fPid < 0) {
    whyNot = "cannot start cupsd";
    return nullptr;
  }
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (!Accepts(socketPath)) {
    int status = 0;
    if (::waitpid(cups->fPid, &status, WNOHANG) == cups->fPid) {
      // The child has been reaped, so its pid may be given to another process; -1 keeps the
      // destructor from signalling that one.
      cups->fPid = -1;
      // The logs are read before the return, because destroying cups deletes them.
      whyNot = "cupsd ended at start: " + ReadFile(root + "/log/cupsd.out") + cups->LogTail();
      return nullptr;
    }
    if (Clock::now() >= deadline) {
      whyNot = "cupsd did not answer on " + socketPath + " within 30 s: " + cups->LogTail();
      return nullptr;
    }
    std::this_thread::sleep_for(kPoll);
  }
  // For programs started from here, and for this thread's client, which
  // keeps the server it first used.
  ::setenv("CUPS_SERVER", socketPath.c_str(), 1);
  cupsSetServer(socketPath.c_str());
  return cups;
}

// The server gets 30 s to end after SIGTERM and is killed otherwise. The folder goes only after
// that, since a running server would still write into it.
TPrivateCups::~TPrivateCups() {
  if (fPid > 0) {
    ::kill(fPid, SIGTERM);
    if (WaitForExit(fPid, std::chrono::seconds(30)) == -1) {
      ::kill(fPid, SIGKILL);
      ::waitpid(fPid, nullptr, 0);
    }
  }
  std::error_code ec;
  // The overload with an error code does not throw on a file it cannot delete, as a destructor
  // requires.
  fs::remove_all(fRoot, ec);
}

void TPrivateCups::AddPdfQueue(const std::string& name) {
  // The backend takes PostScript; of the converters from PDF, only this one
  // keeps the text's character codes, so that the output reads back as text.
  RunTool({kLpadmin, "-p", name, "-E", "-v", "cups-pdf:/", "-P", kPdfPpd, "-o", "pdftops-renderer-default=pdftocairo"},
          fRoot + "/log/lpadmin.out");
}

// Raises std::runtime_error like AddPdfQueue when lpadmin fails, and uses the same log file, which
// RunTool clears before each run.
void TPrivateCups::RemoveQueue(const std::string& name) {
  RunTool({kLpadmin, "-x", name}, fRoot + "/log/lpadmin.out");
}

// A folder that cannot be opened gives an empty list instead of an exception. The sort is needed
// because directory entries come in no set order.
std::vector<std::string> TPrivateCups::OutputFiles() const {
  std::vector<std::string> files;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(fOutput, ec))
    if (e.path().extension() == ".pdf") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<TPrivateCups::TJob> TPrivateCups::Jobs(const std::string& queue) const {
  cups_job_t* jobs = nullptr;
  // The 0 asks for the jobs of all users, and CUPS_WHICHJOBS_ALL includes finished ones; without
  // it a job would drop out of the list just when WaitForJobEnd looks for its end.
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  std::vector<TJob> found;
  // On an error the count is negative and nothing is added, so the result looks like that of a
  // queue without jobs.
  for (int i = 0; i < n; ++i) found.push_back({jobs[i].id, static_cast<int>(jobs[i].state)});
  cupsFreeJobs(n, jobs);
  return found;
}

int TPrivateCups::WaitForJobEnd(const std::string& queue, int job, std::chrono::milliseconds bound) const {
  const auto deadline = Clock::now() + bound;
  for (;;) {
    // The states of ended jobs are the highest numbers, so one comparison finds them: 5
    // (processing) is polled again, 9 (completed) is returned.
    for (const TJob& j : Jobs(queue))
      if (j.id == job && j.state >= IPP_JSTATE_CANCELED) return j.state;
    // The deadline is tested after the query, so even a bound of zero looks once.
    if (Clock::now() >= deadline) return 0;
    std::this_thread::sleep_for(kPoll * 5);
  }
}

// Keeps the last 4000 bytes: a log of 10000 bytes is returned from offset 6000 on, a shorter one
// whole.
std::string TPrivateCups::LogTail() const {
  const std::string log = ReadFile(fRoot + "/log/error_log");
  return log.size() > 4000 ? log.substr(log.size() - 4000) : log;
}

}  // namespace QxTest
