// Linked into the targets that write files: their files are scratch that
// nobody reads after a crash, so a save need not wait for the disk. Without
// this a million saves would spend the run in fsync.
#include <unistd.h>

extern "C" int fsync(int) { return 0; }
