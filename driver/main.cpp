/*
 * Passes the command line on and returns the converter's exit status.
 */
#include "driver/run.h"

int main(int argc, char** argv) {
    return run_converter(argc, argv);
}
