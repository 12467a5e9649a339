#pragma once
#include <string>
#include <sys/types.h>

// A print system of the test's own: cupsd with its configuration, spool and
// logs in a temporary folder, listening on a local socket only. The client
// library is pointed at it through CUPS_SERVER; the system's cupsd, if any,
// is neither needed nor touched.
class CupsServer {
public:
    CupsServer();
    ~CupsServer();
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    // False, with the reason, when cupsd could not be started.
    bool Running() const { return m_pid > 0; }
    const std::string& Failure() const { return m_failure; }

    // Runs one of the print system's commands (lpadmin, cupsdisable, …)
    // against this server; true when it succeeded.
    bool Command(const std::string& command) const;
    // What a command printed.
    std::string Output(const std::string& command) const;

    // Kills cupsd as a crash would and starts it again; with `lose_jobs` its
    // spool and cache go first, so it knows no job and numbers new ones from 1.
    void Restart(bool lose_jobs);

private:
    void Start();

    std::string m_dir;
    std::string m_socket;
    std::string m_failure;
    pid_t m_pid = -1;
};
