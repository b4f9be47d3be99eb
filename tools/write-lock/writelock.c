/* orvane-writelock: a native Linux helper of the encoder bridge. It runs one program of a conversion
 * while a write lock covers the file the conversion writes:
 *
 *   orvane-writelock FILE PROGRAM [ARGS...]
 *
 * The program under Wine cannot see whether a Linux process still writes a file by the sharing of its
 * handles, but it sees this lock (its own shared lock on the file fails). The lock belongs to an open
 * file description that PROGRAM inherits in place of this process, so it ends with PROGRAM's process,
 * however that ends, and no process waits beside it. Where FILE is missing or cannot be locked,
 * PROGRAM runs all the same. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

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
    Lock.l_whence = SEEK_SET; /* from byte 0 with no length: the whole file, however far it grows */
    if (fcntl(File, F_OFD_SETLK, &Lock) != 0) close(File);
  }
  execvp(argv[2], argv + 2);
  perror(argv[2]);
  return 127;
}
