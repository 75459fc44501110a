/*
 * Hands the command line to the shared runner and returns its exit code.
 */
#include "bench/benchsupport.h"

int main(int argc, char *argv[])
{
    return Bench::runBenchmarks(argc, argv);
}
