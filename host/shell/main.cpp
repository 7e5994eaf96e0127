/*
 * Process entry; all work happens inside marlune::run and its event loop.
 */
#include "shell/application.h"

int main(int argc, char** argv) { return marlune::run(argc, argv); }
