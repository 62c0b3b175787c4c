// An S3-compatible server on loopback for the transfer engines' tests: moto's
// server mode, started once per test binary on a free port and stopped at
// exit, with boto3 as the independent oracle of what the server holds.
// Nothing here leaves the machine: the server listens on 127.0.0.1 only and
// the oracle runs without proxy variables. Both run under the python that
// `make test` chose (tools/test-python.sh), which ctest hands down in
// ORVEX_TEST_PYTHON; run by hand, python3 from PATH. The suites that use it
// are named *OnServer: ctest labels them moto (cmake/OrvexModule.cmake).
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace orvex::storagetool::transfer::loopback {

class MotoServer {
 public:
  // The server of this test binary, started on first use.
  static MotoServer& shared() {
    static MotoServer server;
    return server;
  }

  ~MotoServer() {
    if (pid_ > 0) stop(pid_);
  }
  MotoServer(const MotoServer&) = delete;
  MotoServer& operator=(const MotoServer&) = delete;

  // Whether the server runs; `error()` tells why not.
  bool ok() const { return pid_ > 0; }
  const std::string& error() const { return error_; }
  // "http://127.0.0.1:PORT": path-style addressing, as for any IP host.
  std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Runs `code` with `s3`, a boto3 client of the server, bound; returns what
  // it printed, or "ORACLE FAILED: ..." with its error output.
  std::string boto3(const std::string& code) const {
    std::string dir = (std::filesystem::temp_directory_path() / "vlt-oracle-XXXXXX").string();
    if (!mkdtemp(dir.data())) return "ORACLE FAILED: no temporary folder";
    const std::string script = dir + "/oracle.py", out = dir + "/out";
    std::ofstream(script) << "import boto3, botocore, json, sys\n"
                             "s3 = boto3.client('s3', endpoint_url='"
                          << endpoint()
                          << "', region_name='us-east-1', aws_access_key_id='AK', aws_secret_access_key='SK',"
                             " config=botocore.config.Config(s3={'addressing_style': 'path'}))\n"
                          << code << "\n";
    std::string cmd = "env -u http_proxy -u https_proxy -u HTTP_PROXY -u HTTPS_PROXY -u ALL_PROXY NO_PROXY='*' '" +
                      python() + "' " + script + " >" + out + " 2>&1";
    int rc = std::system(cmd.c_str());
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return rc == 0 ? text : "ORACLE FAILED: " + text;
  }

 private:
  MotoServer() {
    // Another test binary may pick the same free port at the same moment:
    // only a server that holds the listening socket itself is used.
    for (int attempt = 0; attempt < 5 && pid_ < 0; ++attempt) start();
    if (pid_ < 0 && error_.empty()) error_ = "moto's server did not start";
  }

  static std::string python() {
    const char* chosen = std::getenv("ORVEX_TEST_PYTHON");
    return chosen && *chosen ? chosen : "python3";
  }

  // Why a server that wrote `output` did not start.
  static std::string startFailure(const std::string& output) {
    if (output.find("No module named 'moto'") != std::string::npos) {
      return "the python module moto is missing from " + python() +
             ": `make test` sets up a python that has it (see README.md)";
    }
    return "moto's server did not start (" + python() + " -m moto.server); its output:\n" +
           (output.size() > 4000 ? output.substr(output.size() - 4000) : output);
  }

  static std::string readAll(int fd) {
    std::string text;
    char buf[4096];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    return text;
  }

  void start() {
    port_ = freePort();
    if (port_ <= 0) {
      error_ = "no free port";
      return;
    }
    std::string port = std::to_string(port_);
    const std::string interpreter = python();
    std::vector<std::string> args{interpreter, "-m", "moto.server", "-H", "127.0.0.1", "-p", port};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The server's output goes to a file without a name, read back only to
    // tell why it did not start (a pipe could fill and stall the server).
    std::string logPath = (std::filesystem::temp_directory_path() / "vlt-moto-XXXXXX").string();
    const int log = mkostemp(logPath.data(), O_CLOEXEC);
    if (log < 0) {
      error_ = "no temporary file for moto's output";
      return;
    }
    unlink(logPath.c_str());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, log, 1);
    posix_spawn_file_actions_adddup2(&actions, log, 2);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, interpreter.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      close(log);
      error_ = "cannot start " + interpreter + ": " + std::strerror(rc);
      return;
    }
    for (int i = 0; i < 300; ++i) {  // up to 30 s
      if (ownsListener(pid, port_)) {
        close(log);
        pid_ = pid;
        return;
      }
      if (waitpid(pid, nullptr, WNOHANG) == pid) {  // lost the port (tried again) or cannot run
        error_ = startFailure(readAll(log));
        close(log);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    stop(pid);
    error_ = startFailure(readAll(log));
    close(log);
  }

  // Ends the server: moto answers SIGTERM by waiting for the threads of its
  // open connections, which a client kept alive can hold for good, so a
  // server still there after 5 s is killed.
  static void stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }

  // Whether process `pid` holds the socket listening on loopback `port`
  // (read from /proc: the inode of the listener among the process's files).
  static bool ownsListener(pid_t pid, int port) {
    std::vector<std::string> inodes;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
      std::ifstream in(table);
      std::string line;
      std::getline(in, line);
      while (std::getline(in, line)) {
        char local[128] = {}, remote[128] = {};
        unsigned state = 0;
        unsigned long inode = 0;
        if (std::sscanf(line.c_str(), " %*d: %127s %127s %x %*s %*s %*s %*s %*s %lu", local, remote, &state,
                        &inode) != 4 || state != 0x0A) {
          continue;
        }
        const char* colon = std::strrchr(local, ':');
        if (colon && std::strtol(colon + 1, nullptr, 16) == port) inodes.push_back(std::to_string(inode));
      }
    }
    const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      std::error_code linkEc;
      const std::string target = std::filesystem::read_symlink(entry.path(), linkEc).string();
      for (const std::string& inode : inodes) {
        if (target == "socket:[" + inode + "]") return true;
      }
    }
    return false;
  }

  static int freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
      port = ntohs(a.sin_port);
    }
    close(fd);
    return port;
  }

  int port_ = 0;
  pid_t pid_ = -1;
  std::string error_;
};

}  // namespace orvex::storagetool::transfer::loopback
