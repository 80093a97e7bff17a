// Heap behaviour for programs that make and drop screen-sized pictures many times a second.
#pragma once

namespace qm {

// Keeps freed large blocks in the process heap for the next allocation instead of handing them
// back to the system at once. Every snapshot, window paint and picture of a step is a few
// megabytes; returned to the system each time, every reuse of that memory page-faults anew,
// which costs more than the recognition itself. Call once at start; harmless where the C
// library offers no such control.
void KeepLargeBlocksForReuse();

}  // namespace qm
