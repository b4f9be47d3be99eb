/* The mark by which a program that an encoder started shows that it still writes the encoder's output:
 * a write lock on the one byte at WriterMarkOffset of that file, held for exactly as long as the
 * program's process lives (the encoder bridge runs its programs under orvane-writelock, which takes it).
 *
 * The byte lies far beyond the end of any media file, where nobody else locks a single byte; the byte
 * after it is never locked by the mark. A lock that covers both is somebody else's (a program that
 * locks the whole file, a backup or a sync tool), and says nothing about the encoder's writer.
 *
 * Plain C: the native helper includes it too. */
#ifndef ORV_WRITER_MARK_H
#define ORV_WRITER_MARK_H

/* "ORVW" in the high half: 0x4F525657 00000000. Below 2^63, so a 64-bit file offset holds it. */
#define WriterMarkOffsetHigh 0x4F525657UL
#define WriterMarkOffsetLow 0x00000000UL
#define WriterMarkOffset ((long long)WriterMarkOffsetHigh << 32 | (long long)WriterMarkOffsetLow)

#endif
