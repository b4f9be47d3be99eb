/* orvane-writelock: a native Linux helper of the encoder bridge. It runs one program of a conversion
 * while that program carries the writer's mark on the file the conversion writes:
 *
 *   orvane-writelock FILE PROGRAM [ARGS...]
 *
 * The program under Wine cannot see whether a Linux process still writes a file by the sharing of its
 * handles, but it sees this mark: a write lock on the one byte at WriterMarkOffset (WriterMark.h), and
 * on nothing else, so that nobody else's lock on the file is taken for it. The lock belongs to an open
 * file description that PROGRAM inherits in place of this process, so it ends with PROGRAM's process,
 * however that ends, and no process waits beside it. Where FILE is missing or cannot be locked,
 * PROGRAM runs all the same. */
#define _GNU_SOURCE
#define _FILE_OFFSET_BITS 64 /* the mark's offset needs a 64-bit off_t on any host */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "WriterMark.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: orvane-writelock FILE PROGRAM [ARGS...]\n");
    return 2;
  }
  /* The program made the file before it started the encoder: a missing one is not created here.
   * Nothing is written through this descriptor; O_NONBLOCK only keeps the opening from waiting (a fifo). */
  int File = open(argv[1], O_WRONLY | O_NOCTTY | O_NONBLOCK);
  if (File >= 0) {
    struct flock Lock;
    memset(&Lock, 0, sizeof Lock);
    Lock.l_type = F_WRLCK;
    Lock.l_whence = SEEK_SET;
    Lock.l_start = (off_t)WriterMarkOffset;
    Lock.l_len = 1;
    if (fcntl(File, F_OFD_SETLK, &Lock) != 0) close(File);
  }
  execvp(argv[2], argv + 2);
  perror(argv[2]);
  return 127;
}
