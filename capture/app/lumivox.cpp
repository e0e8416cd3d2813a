// The capture program.
#include "capture/app/program/LumivoxStartup.h"

int main(int argc, char** argv) { return LumivoxMain(argc, argv); }
