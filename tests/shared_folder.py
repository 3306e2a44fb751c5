"""The folder that every developer and every CI run keeps beside the project,
../shared from the project's root, holds the real pages some tests read. A
clone of the project on its own has no such folder: those tests then end as
skipped, saying what is missing, rather than failing or passing unseen.
"""
import os
import sys

# The exit status CTest counts as a skipped test (the tests' SKIP_RETURN_CODE).
SKIPPED = 77


def require(folder):
    """Ends the test as skipped when folder is absent."""
    if not os.path.isdir(folder):
        print("skipped: %s is absent (the shared folder beside the project)" % os.path.normpath(folder),
              flush=True)
        sys.exit(SKIPPED)
