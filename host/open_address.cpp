/* open_address.cpp: xdg-open started by posix_spawn, without a shell. */
#include "host/open_address.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

bool OpenWithDesktop(const char *address)
{
    if (address == nullptr || address[0] == 0) return false;
    const char *program = getenv("PANOREL_OPEN");
    if (program == nullptr || program[0] == 0) program = "xdg-open";
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    /* The opener must not read the terminal or write over the program's output. */
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    char *argv[3] = {const_cast<char *>(program), const_cast<char *>(address), nullptr};
    pid_t child = -1;
    int error = posix_spawnp(&child, program, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) return false;
    /* Reap it if it has already finished; a browser it starts may run for long. */
    waitpid(child, nullptr, WNOHANG);
    return true;
}
