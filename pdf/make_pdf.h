#pragma once
// hlx-pdf: one command from a page, or a whole site, to a PDF. Converts with
// hlx -outline, typesets with latex, dvips and ps2pdf in a private working
// directory, and writes the PDF. Returns the exit status: 0 done, 1 a step
// failed, 2 a bad command line.

int make_pdf(int argc, char** argv);
