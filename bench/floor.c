/* The floor: the least a program can do to give quobrin's or dravolt's
 * result with the same durability. It reads the same input and writes the
 * same bytes to the same files in the same safe way (each file written to a
 * temporary beside it and synced, the temporaries renamed into place, the
 * folder synced), and does nothing else: the bytes it writes are built in
 * at compile time from the real programs' output, so no decoding or
 * encoding is timed.
 *
 *   cc -O2 -DOUTPUTS=\"DIR\" floor.c -o floor
 *   floor decode TRACK    writes the five text files
 *   floor encode          reads the five text files, writes newtrack.trk
 *
 * DIR holds the five text files and newtrack.trk to build in.
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef OUTPUTS
#error "build with -DOUTPUTS=\"folder of the outputs\""
#endif

#define EMBED(sym, file)                                                                     \
  __asm__(".section .rodata\n.balign 16\n" #sym ":\n.incbin \"" OUTPUTS "/" file "\"\n" #sym \
          "_end:\n.previous\n");                                                             \
  extern const char sym[], sym##_end[];

EMBED(headr, "headrdat.txt")
EMBED(sctn, "sctndat.txt")
EMBED(elev, "elevdat.txt")
EMBED(grass, "grassdat.txt")
EMBED(walls, "wallsdat.txt")
EMBED(track, "newtrack.trk")

struct output {
  const char* name;
  const char* begin;
  const char* end;
  char temp[64];
  int fd;
};

static void fail(const char* what) {
  perror(what);
  exit(1);
}

static void read_whole(const char* name) {
  static char buffer[1 << 20];
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(name);
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
  close(fd);
}

/* Writes every output to its temporary, starting each one's write-back as
 * soon as it is written, then waits for all of them, renames them into
 * place and syncs the folder. */
static void put_in_place(struct output* out, int n) {
  const int pid = (int)getpid();
  for (int k = 0; k < n; ++k) {
    snprintf(out[k].temp, sizeof out[k].temp, "%s.tmp%d-0", out[k].name, pid);
    out[k].fd = open(out[k].temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out[k].fd < 0) fail(out[k].temp);
    size_t size = (size_t)(out[k].end - out[k].begin);
    if (write(out[k].fd, out[k].begin, size) != (ssize_t)size) fail(out[k].temp);
    sync_file_range(out[k].fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  }
  for (int k = 0; k < n; ++k) {
    if (fsync(out[k].fd) != 0 || close(out[k].fd) != 0) fail(out[k].temp);
  }
  for (int k = 0; k < n; ++k) {
    if (rename(out[k].temp, out[k].name) != 0) fail(out[k].name);
  }
  int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0 || fsync(folder) != 0) fail(".");
  close(folder);
}

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "decode") == 0) {
    read_whole(argv[2]);
    struct output dumps[] = {
        {"headrdat.txt", headr, headr_end, "", -1}, {"sctndat.txt", sctn, sctn_end, "", -1},
        {"elevdat.txt", elev, elev_end, "", -1},    {"grassdat.txt", grass, grass_end, "", -1},
        {"wallsdat.txt", walls, walls_end, "", -1},
    };
    put_in_place(dumps, 5);
    return 0;
  }
  if (argc == 2 && strcmp(argv[1], "encode") == 0) {
    const char* inputs[] = {"headrdat.txt", "sctndat.txt", "elevdat.txt", "grassdat.txt",
                            "wallsdat.txt"};
    for (int k = 0; k < 5; ++k) read_whole(inputs[k]);
    struct output result[] = {{"newtrack.trk", track, track_end, "", -1}};
    put_in_place(result, 1);
    return 0;
  }
  fprintf(stderr, "usage: floor decode TRACK | floor encode\n");
  return 1;
}
