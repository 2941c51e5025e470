/*
 * Passes the command line to starhive::Main and returns its exit code.
 */
#include "app/Game.h"

int main(int argc, char** argv) { return starhive::Main(argc, argv); }
