/* orvane-refuse-opens: a native Linux helper of the tests. It makes the system refuse every open of one
 * file, as a security program that blocks a file does:
 *
 *   orvane-refuse-opens FILE ENDED SECONDS
 *
 * Under Wine that is the one refusal a Windows program meets where it asks for the right to delete a
 * file it may read: Wine weighs no such right at an open (not a read-only disk, not a file marked
 * read-only, not a folder that cannot be changed), and only the open of the file itself can be refused.
 *
 * It prints the process id of the refuser and exits with 0 once every open of FILE is refused with
 * EPERM (fanotify's permission events, which need root in the machine's own namespace); else it prints
 * why and exits with 3 where this machine cannot refuse an open (no root, no such events), 1 on any
 * other fault. The refuser lets the file be opened again on SIGTERM, or after SECONDS (a test that
 * crashed leaves no refusal behind for long), and then creates the file ENDED. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/fanotify.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static long long NowMs(void) {
  struct timespec Now;
  clock_gettime(CLOCK_MONOTONIC, &Now);
  return (long long)Now.tv_sec * 1000 + Now.tv_nsec / 1000000;
}

/* Answers every open of the marked file with a refusal, until a stop signal comes or `Until` passes. */
static void RefuseOpens(int Group, int Signals, long long Until) {
  for (;;) {
    long long Left = Until - NowMs();
    if (Left <= 0) return;
    struct pollfd Waits[2] = {{Group, POLLIN, 0}, {Signals, POLLIN, 0}};
    if (poll(Waits, 2, Left > 60000 ? 60000 : (int)Left) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (Waits[1].revents) return;
    if (!(Waits[0].revents & POLLIN)) continue;
    char Events[4096] __attribute__((aligned(__alignof__(struct fanotify_event_metadata))));
    ssize_t Length = read(Group, Events, sizeof Events);
    if (Length <= 0) {
      if (Length < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      return;
    }
    const struct fanotify_event_metadata* Event = (const struct fanotify_event_metadata*)Events;
    for (; FAN_EVENT_OK(Event, Length); Event = FAN_EVENT_NEXT(Event, Length)) {
      if (Event->fd < 0) continue;
      struct fanotify_response Answer = {Event->fd, FAN_DENY};
      if (write(Group, &Answer, sizeof Answer) != (ssize_t)sizeof Answer) perror("fanotify answer");
      close(Event->fd);
    }
  }
}

int main(int argc, char** argv) {
  if (argc != 4 || atoi(argv[3]) <= 0) {
    fprintf(stderr, "usage: orvane-refuse-opens FILE ENDED SECONDS\n");
    return 1;
  }
  struct stat File;
  errno = 0;
  if (stat(argv[1], &File) != 0 || !S_ISREG(File.st_mode)) {
    printf("%s: no file to refuse: %s\n", argv[1], errno ? strerror(errno) : "not a plain file");
    return 1;
  }
  int Group = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_LARGEFILE);
  if (Group < 0) {
    printf("the system refuses no opens for this process (fanotify's permission events need root and a "
           "kernel built with them): %s\n", strerror(errno));
    return errno == EPERM || errno == EINVAL || errno == ENOSYS ? 3 : 1;
  }
  if (fanotify_mark(Group, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, argv[1]) != 0) {
    printf("%s: its opens cannot be refused: %s\n", argv[1], strerror(errno));
    return errno == EPERM || errno == EINVAL || errno == ENOSYS ? 3 : 1;
  }
  /* The stop signal is taken as an event of its own, never as the end of the process: the refusal
   * ends first, and ENDED says so. */
  sigset_t Stop;
  sigemptyset(&Stop);
  sigaddset(&Stop, SIGTERM);
  sigaddset(&Stop, SIGINT);
  sigaddset(&Stop, SIGHUP);
  sigprocmask(SIG_BLOCK, &Stop, NULL);
  int Signals = signalfd(-1, &Stop, SFD_CLOEXEC);
  if (Signals < 0) {
    printf("no stop signal can be taken: %s\n", strerror(errno));
    return 1;
  }
  fflush(stdout);
  pid_t Refuser = fork();
  if (Refuser < 0) {
    printf("no refuser could be started: %s\n", strerror(errno));
    return 1;
  }
  if (Refuser > 0) {
    /* The mark is in force already: opens wait for the refuser's answer from here on. */
    printf("%d\n", (int)Refuser);
    return 0;
  }
  /* The refuser outlives the shell that started it, and holds none of its files. */
  setsid();
  int Null = open("/dev/null", O_RDWR);
  if (Null >= 0) {
    dup2(Null, 0);
    dup2(Null, 1);
    dup2(Null, 2);
    if (Null > 2) close(Null);
  }
  RefuseOpens(Group, Signals, NowMs() + 1000LL * atoi(argv[3]));
  close(Group); /* every open waiting for an answer is let through */
  int Ended = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (Ended >= 0) close(Ended);
  return 0;
}
