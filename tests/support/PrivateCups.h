#pragma once
// A print server of the test's own: cupsd with a private configuration,
// spool, logs and socket (no network port), so it never meets a system print
// server; PDF queues on it write their output into a private folder. The
// process's print clients (libcups on the starting thread, and Qt through
// it) and the programs it starts are pointed at the server.
// The server is stopped with this object, and also when the test process
// dies.
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace QxTest {

class TPrivateCups {
public:
  // Null when no server can run here; whyNot then says why.
  static std::unique_ptr<TPrivateCups> Start(std::string& whyNot);
  ~TPrivateCups();
  TPrivateCups(const TPrivateCups&) = delete;
  TPrivateCups& operator=(const TPrivateCups&) = delete;

  // A queue that turns each job into a PDF file in OutputFolder().
  // Raises std::runtime_error with the tool's output when it fails.
  void AddPdfQueue(const std::string& name);
  void RemoveQueue(const std::string& name);

  const std::string& OutputFolder() const { return fOutput; }
  // The PDF files the queues wrote so far, sorted.
  std::vector<std::string> OutputFiles() const;

  // The jobs a queue holds or held, with their states (IPP job states:
  // 3 pending ... 7 canceled, 8 aborted, 9 completed).
  struct TJob {
    int id = 0;
    int state = 0;
  };
  std::vector<TJob> Jobs(const std::string& queue) const;
  // Waits up to bound for the job to end (canceled, aborted or completed)
  // and returns its state; 0 when it did not end in time or is unknown.
  int WaitForJobEnd(const std::string& queue, int job, std::chrono::milliseconds bound) const;

  // The end of the server's error log, for failure messages.
  std::string LogTail() const;

private:
  TPrivateCups() = default;
  std::string fRoot, fOutput;
  pid_t fPid = -1;
};

}  // namespace QxTest
