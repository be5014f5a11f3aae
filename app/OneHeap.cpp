#include "OneHeap.h"

#include <malloc.h>

namespace orvik {

// The font database is filled on a thread of its own. In a heap of that thread's own, the pages
// of what the filling frees stay with that heap, out of the main thread's reach, and the peak
// memory would grow with the installed fonts by half a megabyte more than the fonts need.
void useOneHeap() { mallopt(M_ARENA_MAX, 1); }

} // namespace orvik
