#!/bin/sh
# typeset.sh <file.tex> [texinputs-dir]
#
# Typesets a LaTeX document the way hlx output is meant to be processed:
# latex, then dvips, then ps2pdf, in a fresh temporary directory.  The
# directory holding hlx.tex (default: ../../converter from this script)
# is searched before the system paths.
#
# Fails (exit status 1) on any LaTeX error, any undefined control
# sequence, or a missing .dvi, .ps or .pdf, printing the relevant lines
# of the log.  With KEEP_PDF=<path> in the environment the PDF is
# copied there.

set -u

usage() {
    echo "usage: $0 <file.tex> [texinputs-dir]" >&2
    exit 2
}

[ $# -ge 1 ] && [ $# -le 2 ] || usage
src=$1
[ -f "$src" ] || { echo "typeset: no such file: $src" >&2; exit 2; }

script_dir=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd) || exit 2
if [ $# -ge 2 ]; then
    inputs=$2
else
    inputs=$script_dir/../../converter
fi
[ -d "$inputs" ] || { echo "typeset: no such directory: $inputs" >&2; exit 2; }
inputs=$(CDPATH= cd -- "$inputs" && pwd) || exit 2
[ -f "$inputs/hlx.tex" ] || echo "typeset: warning: no hlx.tex in $inputs" >&2

for tool in latex dvips ps2pdf; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "typeset: $tool not found" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/typeset.XXXXXXXX") || exit 2
trap 'rm -rf -- "$work"' EXIT
trap 'exit 130' INT TERM

origin=$(pwd)
cp -- "$src" "$work/doc.tex" || exit 2
cd "$work" || exit 2

fail() {
    echo "typeset: FAILED: $1 ($src)" >&2
    if [ -f doc.log ]; then
        echo "---- relevant lines of the LaTeX log ----" >&2
        if grep -q '^!' doc.log; then
            # each error (a line starting with "!") with its context
            grep -n -A 3 '^!' doc.log >&2
        else
            grep -n -B 2 -A 2 'Undefined control sequence\|Emergency stop\|Fatal error' doc.log >&2
        fi
        echo "-----------------------------------------" >&2
    fi
    [ -s latex.out ] && [ ! -f doc.log ] && { echo "---- tail of latex output ----" >&2; tail -n 20 latex.out >&2; }
    [ -s dvips.out ] && { echo "---- dvips output ----" >&2; tail -n 20 dvips.out >&2; }
    [ -s ps2pdf.out ] && { echo "---- ps2pdf output ----" >&2; tail -n 20 ps2pdf.out >&2; }
    exit 1
}

# Our directory first, then the system paths (the trailing colon).
TEXINPUTS=$inputs:${TEXINPUTS:+$TEXINPUTS:}
export TEXINPUTS

latex -interaction=nonstopmode -halt-on-error doc.tex </dev/null >latex.out 2>&1
status=$?
[ -f doc.log ] || fail "latex wrote no log (exit status $status)"
[ $status -eq 0 ] || fail "latex exit status $status"
if grep -q '^!' doc.log; then fail "LaTeX error"; fi
if grep -q 'Undefined control sequence' doc.log; then fail "undefined control sequence"; fi
[ -s doc.dvi ] || fail "no DVI output"

dvips -q -o doc.ps doc.dvi >dvips.out 2>&1 || fail "dvips failed"
[ -s doc.ps ] || fail "no PostScript output"

ps2pdf doc.ps doc.pdf >ps2pdf.out 2>&1 || fail "ps2pdf failed"
[ -s doc.pdf ] || fail "no PDF output"

if [ -n "${KEEP_PDF:-}" ]; then
    cd -- "$origin" || exit 2
    cp -- "$work/doc.pdf" "$KEEP_PDF" || { echo "typeset: cannot copy PDF to $KEEP_PDF" >&2; exit 1; }
fi

pages=$(grep -o 'Output written on doc.dvi ([0-9]* page' "$work/doc.log" | grep -o '[0-9]* page')
echo "typeset: ok: $src (${pages:-? page}s)"
exit 0
