#!/bin/sh
# Runs flex (the first argument) with the other arguments, and fails when it
# writes any warning: a warning means a rule that can never match or a
# default rule the scanner should not have.
flex=$1
shift
messages=$("$flex" "$@" 2>&1)
status=$?
if [ -n "$messages" ]; then
    printf '%s\n' "$messages" >&2
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
