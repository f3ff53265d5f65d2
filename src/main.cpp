// vorlane-util: the system operator's maintenance utility for the Vorlane door game.
#include "shell/program.h"

int main(int argc, char** argv) { return shell::runProgram(argc, argv); }
