#include "support/cups_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace {

// The temporary stream closes at the end of the statement, so the file is complete before cupsd
// reads it.
void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

}  // namespace

CupsServer::CupsServer() {
    char pattern[] = "/tmp/qv-cups-XXXXXX";
    if (!mkdtemp(pattern)) {
        m_failure = "no temporary folder";
        return;
    }
    m_dir = pattern;
    // The backends run as the unprivileged print user: they must reach the spool.
    chmod(m_dir.c_str(), 0755);
    for (const char* sub : {"state", "cache", "spool", "tmp", "log"}) std::filesystem::create_directory(m_dir + "/" + sub);
    m_socket = m_dir + "/cups.sock";
    Write(m_dir + "/cupsd.conf", "Listen " + m_socket +
                                     "\nLogLevel debug\nBrowsing No\nBrowseLocalProtocols none\nDefaultShared No\n"
                                     "WebInterface No\nJobRetryInterval 1\nDirtyCleanInterval 0\n"
                                     "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                     "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    Write(m_dir + "/cups-files.conf",
          "ServerRoot " + m_dir + "\nStateDir " + m_dir + "/state\nCacheDir " + m_dir + "/cache\nRequestRoot " + m_dir +
              "/spool\nTempDir " + m_dir + "/tmp\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nAccessLog " +
              m_dir + "/log/access_log\nErrorLog " + m_dir + "/log/error_log\nPageLog " + m_dir +
              "/log/page_log\nFileDevice No\nSandboxing Relaxed\n");
    Start();
}

void CupsServer::Start() {
    const std::string conf = m_dir + "/cupsd.conf";
    const std::string files = m_dir + "/cups-files.conf";
    const char* cupsd = "/usr/sbin/cupsd";
    if (access(cupsd, X_OK) != 0) {
        m_failure = "cupsd is not installed (Debian package cups-daemon)";
        return;
    }
    char* const argv[] = {const_cast<char*>(cupsd), const_cast<char*>("-f"), const_cast<char*>("-c"),
                          const_cast<char*>(conf.c_str()), const_cast<char*>("-s"),
                          const_cast<char*>(files.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, cupsd, nullptr, nullptr, argv, environ) != 0) {
        m_failure = "cupsd could not be run";
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            m_failure = "cupsd exited at start; see " + m_dir + "/log/error_log";
            return;
        }
        if (access(m_socket.c_str(), F_OK) == 0) {
            m_pid = pid;
            setenv("CUPS_SERVER", m_socket.c_str(), 1);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    m_failure = "cupsd did not listen within 10 s";
}

void CupsServer::Restart(bool lose_jobs) {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    std::error_code ignored;
    if (lose_jobs) {
        for (const char* sub : {"spool", "cache"}) {
            std::filesystem::remove_all(m_dir + "/" + sub, ignored);
            std::filesystem::create_directory(m_dir + "/" + sub, ignored);
        }
    }
    std::filesystem::remove(m_socket, ignored);
    Start();
}

CupsServer::~CupsServer() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        // Waiting comes before the folder is removed, since the daemon keeps its spool and logs
        // there.
        waitpid(m_pid, nullptr, 0);
        unsetenv("CUPS_SERVER");
    }
    // With an error code remove_all reports failure without throwing out of the destructor.
    std::error_code ignored;
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ignored);
}

bool CupsServer::Command(const std::string& command) const {
    // The prefix reaches only the first command of a shell line; later ones rely on the variable
    // set by the constructor.
    return std::system(("CUPS_SERVER='" + m_socket + "' " + command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string CupsServer::Output(const std::string& command) const {
    std::string text;
    FILE* pipe = popen(("CUPS_SERVER='" + m_socket + "' " + command + " 2>&1").c_str(), "r");
    if (!pipe) return text;
    // A line longer than 255 characters arrives in pieces, which are simply joined. Error output
    // is included and the exit status is dropped.
    std::array<char, 256> buffer;
    while (fgets(buffer.data(), buffer.size(), pipe)) text += buffer.data();
    pclose(pipe);
    return text;
}
