// Tavolux! reads no command line: everything comes from the menu.
#include "shell/tavolux.h"

int main() { return RunTavolux(); }
