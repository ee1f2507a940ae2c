/* The floor: the least a program can do to give quobrin's or dravolt's
 * result with the same durability. It reads the same input, writes the same
 * bytes to the same files and takes every durable step the programs must
 * take, each once and in the fastest way, and nothing else: the bytes it
 * writes are built in at compile time from the real programs' output, so no
 * decoding or encoding is timed.
 *
 * The steps, every one relative to the folder opened once:
 *   - the lock: textfiles.lock opened without following a link, locked,
 *     checked to be a plain file of its own that is still the one named so,
 *     the holder's name written; at the end checked again and removed;
 *   - no replacement record standing, and one look over the folder for the
 *     temporaries of ended runs;
 *   - each output written to a temporary of its own (created exclusively,
 *     locked), its write-back started at once; quobrin reads each earlier
 *     dump as it writes, comparing;
 *   - the temporaries synced, and their identities (device, inode, size,
 *     modification time) taken with those of the files they replace;
 *   - quobrin, five files as one set: the record of every file's identity
 *     written to its own temporary, synced and renamed into place, the
 *     folder synced; each temporary and target checked against the record
 *     and the target moved aside, the temporary put in its place (renames
 *     that never replace); the folder synced; each moved-aside file checked
 *     and removed, then the record;
 *   - dravolt, one file: the temporary checked and renamed over
 *     newtrack.trk, the folder synced.
 *
 *   cc -O2 -DOUTPUTS=\"DIR\" floor.c -o floor
 *   floor decode TRACK    writes the five text files
 *   floor encode          reads the five text files, writes newtrack.trk
 *
 * DIR holds the five text files and newtrack.trk to build in.
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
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
  char backup[64];
  int fd;
  struct stat placed;  /* the temporary, once synced */
  struct stat earlier; /* the file it replaces */
  int has_earlier;
};

static void fail(const char* what) {
  perror(what);
  exit(1);
}

static char buffer[1 << 20] __attribute__((aligned(4096)));

static int same_identity(const struct stat* a, const struct stat* b) {
  return a->st_dev == b->st_dev && a->st_ino == b->st_ino && a->st_size == b->st_size &&
         a->st_mtim.tv_sec == b->st_mtim.tv_sec && a->st_mtim.tv_nsec == b->st_mtim.tv_nsec;
}

/* The per-step check: `name` in the folder is still the file `want`. */
static void check(int folder, const char* name, const struct stat* want) {
  struct stat st;
  if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !same_identity(&st, want)) {
    fail(name);
  }
}

static void read_whole(int folder, const char* name) {
  int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) fail(name);
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
  close(fd);
}

/* Reads an earlier dump and compares it with the new one, as quobrin does
 * as it writes. */
static void compare_earlier(int folder, const struct output* out) {
  int fd = openat(folder, out->name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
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

/* The folder's lock, taken and checked as the programs take it. */
static int lock_folder(int folder, int kind, const char* holder) {
  int fd = openat(folder, "textfiles.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0 || flock(fd, kind | LOCK_NB) != 0) fail("textfiles.lock");
  struct stat held;
  if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_nlink != 1) {
    fail("textfiles.lock");
  }
  check(folder, "textfiles.lock", &held);
  const size_t n = strlen(holder);
  if (pwrite(fd, holder, n, 0) != (ssize_t)n) fail("textfiles.lock");
  return fd;
}

static void unlock_folder(int folder, int fd) {
  struct stat held;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0) {
    check(folder, "textfiles.lock", &held);
    unlinkat(folder, "textfiles.lock", 0);
  }
  close(fd);
}

/* No record of an interrupted replacement stands, and no temporary of an
 * ended run is left (one look over the folder). */
static void look_over(int folder) {
  struct stat st;
  if (fstatat(folder, "textfiles.replacing", &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
    fail("textfiles.replacing");
  }
  DIR* listing = fdopendir(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (listing == NULL) fail(".");
  while (readdir(listing) != NULL) {
  }
  closedir(listing);
}

/* Writes every output to its temporary, starting each one's write-back as
 * soon as it is written (quobrin comparing the earlier dump meanwhile),
 * then syncs them all and takes the identities the record and the checks
 * need. */
static void write_temporaries(int folder, struct output* out, int n, int compare) {
  const int pid = (int)getpid();
  for (int k = 0; k < n; ++k) {
    snprintf(out[k].temp, sizeof out[k].temp, "%s.tmp%d-0", out[k].name, pid);
    snprintf(out[k].backup, sizeof out[k].backup, "%s.old%d-0", out[k].name, pid);
    out[k].fd =
        openat(folder, out[k].temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (out[k].fd < 0 || flock(out[k].fd, LOCK_EX | LOCK_NB) != 0) fail(out[k].temp);
    size_t size = (size_t)(out[k].end - out[k].begin);
    if (write(out[k].fd, out[k].begin, size) != (ssize_t)size) fail(out[k].temp);
    if (n > 1) sync_file_range(out[k].fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (compare) compare_earlier(folder, &out[k]);
  }
  for (int k = 0; k < n; ++k) {
    if (fsync(out[k].fd) != 0 || fstat(out[k].fd, &out[k].placed) != 0) fail(out[k].temp);
    out[k].has_earlier = fstatat(folder, out[k].name, &out[k].earlier, AT_SYMLINK_NOFOLLOW) == 0;
  }
}

/* One file: the temporary checked and renamed over its target. */
static void put_one_in_place(int folder, struct output* out) {
  check(folder, out->temp, &out->placed);
  if (renameat(folder, out->temp, folder, out->name) != 0) fail(out->name);
  close(out->fd);
  sync_folder(folder);
}

static void identity(char* line, size_t room, const char* name, const struct stat* st) {
  snprintf(line, room, "\t%s %llu %llu %lld %lld.%09ld", name, (unsigned long long)st->st_dev,
           (unsigned long long)st->st_ino, (long long)st->st_size, (long long)st->st_mtim.tv_sec,
           st->st_mtim.tv_nsec);
}

/* Several files as one recorded set. */
static void put_set_in_place(int folder, struct output* out, int n) {
  char record[4096] = "set\n";
  size_t used = strlen(record);
  for (int k = 0; k < n; ++k) {
    used += (size_t)snprintf(record + used, sizeof record - used, "file\t%s\t%s", out[k].name,
                             out[k].backup);
    identity(record + used, sizeof record - used, out[k].temp, &out[k].placed);
    used += strlen(record + used);
    if (out[k].has_earlier) {
      identity(record + used, sizeof record - used, out[k].name, &out[k].earlier);
      used += strlen(record + used);
    }
    record[used++] = '\n';
  }
  used += (size_t)snprintf(record + used, sizeof record - used, "end\n");
  char record_temp[64];
  snprintf(record_temp, sizeof record_temp, "textfiles.replacing.tmp%d-0", (int)getpid());
  int fd = openat(folder, record_temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0 || write(fd, record, used) != (ssize_t)used || fsync(fd) != 0 || close(fd) != 0 ||
      renameat2(folder, record_temp, folder, "textfiles.replacing", RENAME_NOREPLACE) != 0) {
    fail(record_temp);
  }
  sync_folder(folder);
  for (int k = 0; k < n; ++k) {
    check(folder, out[k].temp, &out[k].placed);
    if (out[k].has_earlier) {
      check(folder, out[k].name, &out[k].earlier);
      if (renameat2(folder, out[k].name, folder, out[k].backup, RENAME_NOREPLACE) != 0) {
        fail(out[k].name);
      }
    }
    if (renameat2(folder, out[k].temp, folder, out[k].name, RENAME_NOREPLACE) != 0) {
      fail(out[k].name);
    }
  }
  sync_folder(folder);
  for (int k = 0; k < n; ++k) {
    if (out[k].has_earlier) {
      check(folder, out[k].backup, &out[k].earlier);
      unlinkat(folder, out[k].backup, 0);
    }
    close(out[k].fd);
  }
  unlinkat(folder, "textfiles.replacing", 0);
}

int main(int argc, char** argv) {
  const int decode = argc == 3 && strcmp(argv[1], "decode") == 0;
  if (!decode && !(argc == 2 && strcmp(argv[1], "encode") == 0)) {
    fprintf(stderr, "usage: floor decode TRACK | floor encode\n");
    return 1;
  }
  if (decode) {
    int fd = open(argv[2], O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(argv[2]);
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
  }
  const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) fail(".");
  const int lock =
      lock_folder(folder, decode ? LOCK_EX : LOCK_SH, decode ? "quobrin\n" : "dravolt\n");
  look_over(folder);
  if (decode) {
    struct output dumps[] = {
        {.name = "headrdat.txt", .begin = headr, .end = headr_end},
        {.name = "sctndat.txt", .begin = sctn, .end = sctn_end},
        {.name = "elevdat.txt", .begin = elev, .end = elev_end},
        {.name = "grassdat.txt", .begin = grass, .end = grass_end},
        {.name = "wallsdat.txt", .begin = walls, .end = walls_end},
    };
    write_temporaries(folder, dumps, 5, 1);
    put_set_in_place(folder, dumps, 5);
  } else {
    const char* inputs[] = {"headrdat.txt", "sctndat.txt", "elevdat.txt", "grassdat.txt",
                            "wallsdat.txt"};
    for (int k = 0; k < 5; ++k) read_whole(folder, inputs[k]);
    struct output result[] = {{.name = "newtrack.trk", .begin = track, .end = track_end}};
    write_temporaries(folder, result, 1, 0);
    put_one_in_place(folder, result);
  }
  unlock_folder(folder, lock);
  close(folder);
  return 0;
}
