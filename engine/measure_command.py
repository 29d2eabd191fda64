"""The driftwork-measure command: the engine run for people, with their default report name and the
report's path alone on standard output."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))  # isolated mode (-I) leaves it off the path

import driftwork  # noqa: E402

if __name__ == "__main__":
    sys.exit(driftwork.main(sys.argv[1:], people=True))
