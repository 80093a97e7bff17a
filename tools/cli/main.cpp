// quillmere-cli entry point.
#include <iostream>

#include "base/heap.h"
#include "cli/commands.h"

int main(int argc, char** argv) {
  qm::KeepLargeBlocksForReuse();
  // argv[0], the program's own name, is dropped, so Main sees the command name first.
  qm::cli::Args args(argv + 1, argv + argc);
  return qm::cli::Main(args, std::cin, std::cout, std::cerr);
}
