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
#include <sys/file.h>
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

static char buffer[1 << 20];

static void read_whole(const char* name) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(name);
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
  close(fd);
}

/* Reads an earlier dump and compares it with the new one, as the programs
 * do as they write. */
static void compare_earlier(const struct output* out) {
  int fd = open(out->name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  const char* at = out->begin;
  ssize_t n;
  while ((n = read(fd, buffer, 1 << 16)) > 0) {
    if (at + n <= out->end) (void)!memcmp(buffer, at, (size_t)n);
    at += n;
  }
  close(fd);
}

static void sync_folder(int folder) {
  if (fsync(folder) != 0) fail(".");
}

/* The folder's lock, taken as the programs take it; removed at the end. */
static int lock_folder(int kind) {
  int fd = open("textfiles.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0 || flock(fd, kind | LOCK_NB) != 0) fail("textfiles.lock");
  if (pwrite(fd, "floor\n", 6, 0) != 6) fail("textfiles.lock");
  return fd;
}

static void unlock_folder(int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) unlink("textfiles.lock");
  close(fd);
}

/* Writes every output to its temporary, starting each one's write-back as
 * soon as it is written, then waits for all of them, and puts them in
 * place: one renamed over its target, several as one recorded set. */
static void put_in_place(struct output* out, int n) {
  const int pid = (int)getpid();
  int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) fail(".");
  for (int k = 0; k < n; ++k) {
    snprintf(out[k].temp, sizeof out[k].temp, "%s.tmp%d-0", out[k].name, pid);
    out[k].fd = open(out[k].temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out[k].fd < 0 || flock(out[k].fd, LOCK_EX | LOCK_NB) != 0) fail(out[k].temp);
    size_t size = (size_t)(out[k].end - out[k].begin);
    if (write(out[k].fd, out[k].begin, size) != (ssize_t)size) fail(out[k].temp);
    sync_file_range(out[k].fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (n > 1) compare_earlier(&out[k]);
  }
  for (int k = 0; k < n; ++k) {
    if (fsync(out[k].fd) != 0) fail(out[k].temp);
  }
  if (n == 1) {
    if (rename(out[0].temp, out[0].name) != 0) fail(out[0].name);
  } else {
    char record[1024] = "";
    int earlier[8] = {0};
    for (int k = 0; k < n; ++k) {
      struct stat st;
      earlier[k] = lstat(out[k].name, &st) == 0;
      if (!earlier[k]) st.st_ino = 0;
      size_t used = strlen(record);
      snprintf(record + used, sizeof record - used, "file\t%s\t%s\t%s.old%d-0\t-\tmove\t%lu\n",
               out[k].name, out[k].temp, out[k].name, pid, (unsigned long)st.st_ino);
    }
    char record_temp[64];
    snprintf(record_temp, sizeof record_temp, "textfiles.replacing.tmp%d-0", pid);
    int fd = open(record_temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 || write(fd, record, strlen(record)) != (ssize_t)strlen(record) || fsync(fd) != 0 ||
        close(fd) != 0 || rename(record_temp, "textfiles.replacing") != 0) {
      fail(record_temp);
    }
    sync_folder(folder);
    for (int k = 0; k < n; ++k) {
      char moved[80];
      snprintf(moved, sizeof moved, "%s.old%d-0", out[k].name, pid);
      if ((earlier[k] && rename(out[k].name, moved) != 0) ||
          rename(out[k].temp, out[k].name) != 0) {
        fail(out[k].name);
      }
    }
    sync_folder(folder);
    for (int k = 0; k < n; ++k) {
      char moved[80];
      snprintf(moved, sizeof moved, "%s.old%d-0", out[k].name, pid);
      if (earlier[k]) unlink(moved);
    }
    unlink("textfiles.replacing");
  }
  for (int k = 0; k < n; ++k) close(out[k].fd);
  sync_folder(folder);
  close(folder);
}

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "decode") == 0) {
    read_whole(argv[2]);
    const int lock = lock_folder(LOCK_EX);
    struct output dumps[] = {
        {"headrdat.txt", headr, headr_end, "", -1}, {"sctndat.txt", sctn, sctn_end, "", -1},
        {"elevdat.txt", elev, elev_end, "", -1},    {"grassdat.txt", grass, grass_end, "", -1},
        {"wallsdat.txt", walls, walls_end, "", -1},
    };
    put_in_place(dumps, 5);
    unlock_folder(lock);
    return 0;
  }
  if (argc == 2 && strcmp(argv[1], "encode") == 0) {
    const int lock = lock_folder(LOCK_SH);
    struct stat st;
    (void)!stat("textfiles.replacing", &st);
    const char* inputs[] = {"headrdat.txt", "sctndat.txt", "elevdat.txt", "grassdat.txt",
                            "wallsdat.txt"};
    for (int k = 0; k < 5; ++k) read_whole(inputs[k]);
    struct output result[] = {{"newtrack.trk", track, track_end, "", -1}};
    put_in_place(result, 1);
    unlock_folder(lock);
    return 0;
  }
  fprintf(stderr, "usage: floor decode TRACK | floor encode\n");
  return 1;
}
