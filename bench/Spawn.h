#pragma once

#include <fcntl.h>
#include <unistd.h>
#include <vector>

// Starts argv (ending in nullptr) as a child whose output is thrown away: what the program
// prints is not part of any measurement.
inline pid_t SpawnQuietly(std::vector<char *> &argv)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}
