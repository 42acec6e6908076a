// qx: the command-line face of the component libraries.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::puts("qx: the subcommands files, chunk, restore, compare and show arrive with their components.");
  return 0;
}
