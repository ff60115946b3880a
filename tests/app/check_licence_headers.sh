#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file the repository tracks names its licence near its top, so
# a file copied out of the tree still says under which terms it may be used.
# Usage: check_licence_headers.sh SOURCE_DIR   (exit 77: not a git checkout)
set -euo pipefail
cd "$1"
files=$(git ls-files 2>/dev/null) || exit 77
missing=0
while IFS= read -r file; do
    case "$file" in
    fuzz/corpus/* | *.md | *.json | *.dat | *.png | LICENSE | debian/copyright | .gitignore | .clang-format) continue ;;
    *.cpp | *.h | *.in | *.mjs | *.js | *.css | *.html | *.xml | *.py | *.sh | *.cmake | *.desktop | *.1 | CMakeLists.txt | */CMakeLists.txt | .ci/run) ;;
    *) continue ;;
    esac
    if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
        echo "no licence line in the first three lines: $file"
        missing=1
    fi
done <<<"$files"
exit $missing
