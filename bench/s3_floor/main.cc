// orvex-s3-floor: a benchmark server for storage transfers on loopback. It
// answers the S3 requests of the storage tools (objects, ranges, multipart,
// listings) at almost no cost of its own, so that a benchmark measures the
// tools: bodies stay in memory or in unlinked files of a tmpfs folder and
// go out with sendfile. It checks no signature: a benchmark server on
// loopback trusts its caller. It prints its endpoint on the first line of
// standard output and runs until SIGINT or SIGTERM.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "server.h"
#include "store.h"
#include "text.h"

namespace {

constexpr const char* kUsage =
    "usage: s3_floor_server [--port N] [--threads N] [--dir FOLDER] [--log]\n"
    "  --port N      the port on 127.0.0.1 (default 0: one the kernel picks)\n"
    "  --threads N   threads serving connections (default 4)\n"
    "  --dir FOLDER  where bodies over 1 MiB are kept (default /dev/shm, else $TMPDIR or /tmp)\n"
    "  --log         one line a request on standard error: method, target, status, length\n";

struct Args {
  orvex::s3floor::ServerOptions server;
  std::string folder;
};

std::optional<Args> ParseArgs(int argc, char** argv) {
  Args a;
  struct stat st{};
  const char* tmp = std::getenv("TMPDIR");
  a.folder = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : tmp && *tmp ? tmp : "/tmp";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    auto number = [&](int low, int high) -> std::optional<int> {
      auto n = orvex::s3floor::ParseDecimal(argv[++i]);
      if (!n || *n < std::uint64_t(low) || *n > std::uint64_t(high)) return std::nullopt;
      return int(*n);
    };
    if (arg == "--port" && hasValue) {
      auto n = number(0, 65535);
      if (!n) return std::nullopt;
      a.server.port = *n;
    } else if (arg == "--threads" && hasValue) {
      auto n = number(1, 64);
      if (!n) return std::nullopt;
      a.server.threads = *n;
    } else if (arg == "--dir" && hasValue) {
      a.folder = argv[++i];
    } else if (arg == "--log") {
      a.server.log = true;
    } else {
      return std::nullopt;
    }
  }
  return a;
}

// The tools open a connection per transfer, and every large body holds a
// descriptor: take what the hard limit allows.
void RaiseDescriptorLimit() {
  rlimit r{};
  if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);
  }
}

}  // namespace

int main(int argc, char** argv) {
  auto args = ParseArgs(argc, argv);
  if (!args) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (access(args->folder.c_str(), W_OK) != 0) {
    std::fprintf(stderr, "s3_floor_server: cannot write in %s\n", args->folder.c_str());
    return 1;
  }
  RaiseDescriptorLimit();
  // Signals are taken by sigwait below, in this thread alone; a peer that
  // goes away is seen as a failed send, not a SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  orvex::s3floor::Store store(args->folder);
  orvex::s3floor::S3Service service(store);
  auto server = orvex::s3floor::Server::Listen(args->server, service);
  if (!server) {
    std::fprintf(stderr, "s3_floor_server: %s\n", server.error().Error().c_str());
    return 1;
  }
  if (auto started = (*server)->Start(); !started) {
    std::fprintf(stderr, "s3_floor_server: %s\n", started.error().Error().c_str());
    return 1;
  }
  std::printf("http://127.0.0.1:%d\n", (*server)->port());
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stopSignals, &signal);
  (*server)->Stop();
  (*server)->Wait();
  return 0;
}
