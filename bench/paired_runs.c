/* paired_runs RUNS COMMAND [:: COMMAND]...
 *
 * Runs each COMMAND in turn, RUNS rounds, as whole processes started with
 * posix_spawn (no shell between, so no command pays for one), and prints
 * one line per command: the median wall time of its runs in microseconds.
 * A COMMAND may start with `@DIR`, the folder it runs in, and then with
 * `>FILE`: its standard output goes to FILE, truncated before each run;
 * otherwise to /dev/null. Taking the commands
 * in turn lets a slow spell of the machine hit all of them alike. A run
 * that does not end with status 0 stops the whole measurement with status 1.
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { kMostCommands = 16 };

struct command {
  char** argv;
  const char* folder;
  const char* out;
  long* times;
};

static long now_us(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000L + t.tv_nsec / 1000;
}

static int by_value(const void* a, const void* b) {
  const long x = *(const long*)a, y = *(const long*)b;
  return (x > y) - (x < y);
}

static long run_once(const struct command* c) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (c->folder) posix_spawn_file_actions_addchdir_np(&actions, c->folder);
  posix_spawn_file_actions_addopen(&actions, 1, c->out ? c->out : "/dev/null",
                                   O_WRONLY | O_CREAT | O_TRUNC, 0666);
  pid_t pid;
  const long start = now_us();
  if (posix_spawnp(&pid, c->argv[0], &actions, NULL, c->argv, environ) != 0) {
    fprintf(stderr, "paired_runs: can not start %s\n", c->argv[0]);
    exit(1);
  }
  int status;
  while (waitpid(pid, &status, 0) < 0) {
  }
  const long took = now_us() - start;
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "paired_runs: %s did not end with status 0\n", c->argv[0]);
    exit(1);
  }
  return took;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: paired_runs RUNS COMMAND [:: COMMAND]...\n");
    return 1;
  }
  const int runs = atoi(argv[1]);
  struct command commands[kMostCommands];
  int n = 0;
  for (int k = 2; k < argc && n < kMostCommands; ++n) {
    commands[n].folder = NULL;
    commands[n].out = NULL;
    if (argv[k][0] == '@') commands[n].folder = argv[k++] + 1;
    if (argv[k][0] == '>') commands[n].out = argv[k++] + 1;
    commands[n].argv = &argv[k];
    while (k < argc && strcmp(argv[k], "::") != 0) ++k;
    if (k < argc) argv[k++] = NULL;
    commands[n].times = calloc((size_t)runs, sizeof(long));
  }
  for (int c = 0; c < n; ++c) (void)run_once(&commands[c]); /* warm-up */
  for (int r = 0; r < runs; ++r) {
    for (int c = 0; c < n; ++c) commands[c].times[r] = run_once(&commands[c]);
  }
  for (int c = 0; c < n; ++c) {
    qsort(commands[c].times, (size_t)runs, sizeof(long), by_value);
    printf("%ld\n", commands[c].times[runs / 2]);
  }
  return 0;
}
