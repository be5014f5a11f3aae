#pragma once

namespace orvik {

// Makes every thread of the program allocate from the main thread's heap. Call before the first
// thread starts.
void useOneHeap();

} // namespace orvik
