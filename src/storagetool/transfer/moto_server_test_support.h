// An S3-compatible server on loopback for the transfer engines' tests: moto's
// server mode, started once per test binary on a free port and stopped at
// exit, with boto3 as the independent oracle of what the server holds.
// Nothing here leaves the machine: the server listens on 127.0.0.1 only and
// the oracle runs without proxy variables.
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
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace orvex::storagetool::loopback {

class MotoServer {
 public:
  // The server of this test binary, started on first use.
  static MotoServer& shared() {
    static MotoServer server;
    return server;
  }

  ~MotoServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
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
    char dir[] = "/tmp/vlt-oracle-XXXXXX";
    if (!mkdtemp(dir)) return "ORACLE FAILED: no temporary folder";
    const std::string script = std::string(dir) + "/oracle.py", out = std::string(dir) + "/out";
    std::ofstream(script) << "import boto3, botocore, json, sys\n"
                             "s3 = boto3.client('s3', endpoint_url='"
                          << endpoint()
                          << "', region_name='us-east-1', aws_access_key_id='AK', aws_secret_access_key='SK',"
                             " config=botocore.config.Config(s3={'addressing_style': 'path'}))\n"
                          << code << "\n";
    std::string cmd = "env -u http_proxy -u https_proxy -u HTTP_PROXY -u HTTPS_PROXY -u ALL_PROXY NO_PROXY='*' "
                      "python3 " + script + " >" + out + " 2>&1";
    int rc = std::system(cmd.c_str());
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::system(("rm -rf " + std::string(dir)).c_str());
    return rc == 0 ? text : "ORACLE FAILED: " + text;
  }

 private:
  MotoServer() {
    port_ = freePort();
    if (port_ <= 0) {
      error_ = "no free port";
      return;
    }
    std::string port = std::to_string(port_);
    std::vector<std::string> args{"python3", "-m", "moto.server", "-H", "127.0.0.1", "-p", port};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      error_ = "cannot start python3";
      return;
    }
    pid_ = pid;
    for (int i = 0; i < 300; ++i) {  // up to 30 s
      if (accepts()) return;
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    error_ = "moto's server did not start (is python3-moto installed?)";
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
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

  bool accepts() const {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port_));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
  }

  int port_ = 0;
  pid_t pid_ = -1;
  std::string error_;
};

}  // namespace orvex::storagetool::loopback
