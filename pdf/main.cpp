/*
 * Hands the command line to make_pdf and exits with its status.
 */
#include "pdf/make_pdf.h"

int main(int argc, char** argv) {
    return make_pdf(argc, argv);
}
