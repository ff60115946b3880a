#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The house checks, each naming file and line and how to mend it:
#   format   clang-format (.clang-format) on the C++ sources
#   tidy     clang-tidy (.clang-tidy) on the release build's compile database,
#            one run per source file, in parallel
#   shell    shellcheck on scripts/ and .ci/
#   eslint   ESLint (web/eslint.config.mjs) on the page, its tools and tests
#   history  commit subjects since KELVANE_HISTORY_BASE under 72 characters
# Usage: scripts/lint.sh [--only format,tidy,shell,eslint,history] [-j jobs] [path...]
#   paths (files or folders) limit format, tidy, shell and eslint to what lies in
#   them; headers are checked through the sources that include them.
# Exits with 1 when a check finds something.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
root=$PWD
source scripts/setup.sh
ensure_packages "${KELVANE_LINT_PACKAGES[@]}"

checks=format,tidy,shell,eslint,history
jobs=$(nproc)
paths=()
while [ $# -gt 0 ]; do
    case $1 in
    --only) checks=$2; shift 2 ;;
    --only=*) checks=${1#--only=}; shift ;;
    -j) jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    -h | --help) sed -n '3,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *)
        # Paths as the caller wrote them, relative to the checkout.
        case $1 in /*) path=$1 ;; *) path=$caller/$1 ;; esac
        path=$(realpath -m --relative-to="$root" "$path")
        if [ "$path" = . ]; then path=; fi
        paths+=("$path")
        shift
        ;;
    esac
done
# The first commit whose subject the history check holds to the rule.
base=${KELVANE_HISTORY_BASE:-b7f47af}
build=build/release
tidy=clang-tidy-14
format=clang-format-14

wants() { [[ ",$checks," == *",$1,"* ]]; }
for check in ${checks//,/ }; do
    case $check in
    format | tidy | shell | eslint | history) ;;
    *) echo "lint.sh: no check '$check' (format, tidy, shell, eslint, history)" >&2; exit 2 ;;
    esac
done

# Reads lines "file" or "file:line:..." on stdin, writes those whose file
# lies in the given paths (all of them without paths).
in_paths() {
    local line file path
    while IFS= read -r line; do
        file=${line%%:*}
        if [ ${#paths[@]} -eq 0 ]; then
            printf '%s\n' "$line"
            continue
        fi
        for path in "${paths[@]}"; do
            if [ -z "$path" ] || [ "$file" = "$path" ] || [[ "$file" == "$path"/* ]]; then
                printf '%s\n' "$line"
                break
            fi
        done
    done
}

# Our files, committed or not yet, without what git ignores.
tracked() { git ls-files --cached --others --exclude-standard -- "$@" | sort -u; }

findings=0
summary=()
report() { # name count how-to-fix
    findings=$((findings + $2))
    summary+=("$1: $2")
    if [ "$2" -gt 0 ]; then
        echo "   $3"
    fi
}

check_format() {
    echo "== format ($format)"
    local files count
    mapfile -t files < <(tracked '*.cpp' '*.h' | in_paths)
    local out
    out=$(mktemp)
    if [ ${#files[@]} -gt 0 ]; then
        printf '%s\0' "${files[@]}" |
            xargs -0 -P "$jobs" -n 8 "$format" --dry-run --Werror 2>"$out" || true
    fi
    # One line for each line that differs, the first column that does.
    local found
    found=$(grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' "$out" |
        awk -F: '!seen[$1 ":" $2]++' || true)
    rm -f "$out"
    count=0
    local bad=""
    if [ -n "$found" ]; then
        printf '%s\n' "$found"
        count=$(printf '%s\n' "$found" | wc -l)
        bad=$(printf '%s\n' "$found" | cut -d: -f1 | sort -u | tr '\n' ' ')
    fi
    report format "$count" "fix: $format -i ${bad% }"
}

check_tidy() {
    echo "== tidy ($tidy, $build/compile_commands.json)"
    if [ ! -f "$build/compile_commands.json" ]; then
        echo "   no compile database yet: building the release preset first"
        cmake --preset release -DKELVANE_BUILD_TESTS=ON >/dev/null
        cmake --build --preset release -j "$jobs" >/dev/null
    fi
    # One entry per source of ours: a file that several test programs
    # compile (tests/qt_test_main.cpp) is checked once, generated ones never.
    local db=$build/lint
    mkdir -p "$db"
    jq --arg root "$root/" '[group_by(.file)[] | .[0]
        | select((.file | startswith($root)) and (.file | startswith($root + "build/") | not))]' \
        "$build/compile_commands.json" >"$db/compile_commands.json"
    local files
    mapfile -t files < <(jq -r --arg root "$root/" '.[].file | ltrimstr($root)' \
        "$db/compile_commands.json" | in_paths)
    local out
    out=$(mktemp -d)
    if [ ${#files[@]} -gt 0 ]; then
        # Each file's diagnostics in a file of its own, after its name, so
        # parallel runs do not interleave them; the inner shell expands its
        # own arguments.
        # shellcheck disable=SC2016
        printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -I{} sh -c \
            'f="$4/$(printf %s "$3" | tr / _).txt"; printf "%s\n" "$3" >"$f"
             "$1" -p "$2" --quiet "$3" >>"$f" 2>&1 || true' \
            _ "$tidy" "$db" {} "$out"
    fi
    # Findings in our files, a header's once however many sources include
    # it; an error in a library's header stands at the source that met it.
    local found
    found=$(awk -v root="$root/" '
        FNR == 1 { source = $0; next }
        /^[^ ]+:[0-9]+:[0-9]+: (warning|error):/ {
            if (index($0, root) == 1) print substr($0, length(root) + 1)
            else if ($0 ~ /: error:/) print source ":1:1: error: clang cannot compile it: " $0
        }' "$out"/*.txt 2>/dev/null | sort -u | in_paths || true)
    rm -rf "$out"
    local count=0
    if [ -n "$found" ]; then
        printf '%s\n' "$found"
        count=$(printf '%s\n' "$found" | wc -l)
    fi
    report tidy "$count" "run one file: $tidy -p $db <file>; each check is explained at
   https://releases.llvm.org/14.0.0/tools/clang/tools/extra/docs/clang-tidy/checks/<check>.html"
}

check_shell() {
    echo "== shell (shellcheck)"
    local files=() file
    while IFS= read -r file; do
        if [[ "$file" == *.sh ]] || head -n 1 "$file" | grep -q '^#!.*sh'; then
            files+=("$file")
        fi
    done < <(tracked scripts .ci | in_paths)
    local count=0 out=""
    if [ ${#files[@]} -gt 0 ]; then
        # From the checkout's top, where the scripts find what they source.
        out=$(shellcheck --external-sources --shell=bash --format=gcc "${files[@]}" || true)
    fi
    if [ -n "$out" ]; then
        printf '%s\n' "$out"
        count=$(printf '%s\n' "$out" | wc -l)
    fi
    report shell "$count" "run: shellcheck -x -s bash <file>; each code is explained at
   https://www.shellcheck.net/wiki/SC<code>"
}

check_eslint() {
    echo "== eslint (web/eslint.config.mjs)"
    ensure_node
    ensure_test_modules
    local files
    mapfile -t files < <(tracked 'web/*.js' 'web/*.mjs' | in_paths)
    local count=0 out="" json status=0
    if [ ${#files[@]} -gt 0 ]; then
        # From web/, where the config lies; exit 1 is findings, anything
        # else ESLint itself failing.
        json=$(cd web && node node_modules/eslint/bin/eslint.js --format json "${files[@]#web/}") ||
            status=$?
        if [ "$status" -gt 1 ]; then
            out="web/eslint.config.mjs:1:1: ESLint failed (exit $status); run it alone to see why"
        else
            # "file:line:column: message [rule]", the file from the checkout's top.
            out=$(printf '%s' "$json" | jq -r --arg root "$root/" '.[] | (.filePath | ltrimstr($root)) as $f
                | .messages[] | "\($f):\(.line // 1):\(.column // 1): \(.message) [\(.ruleId // "parse")]"')
        fi
    fi
    if [ -n "$out" ]; then
        printf '%s\n' "$out"
        count=$(printf '%s\n' "$out" | wc -l)
    fi
    report eslint "$count" "run: (cd web && npx eslint <file>); --fix mends some; each rule is
   explained at https://eslint.org/docs/latest/rules/<rule>"
}

check_history() {
    echo "== history (subjects since $base)"
    if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
        echo "   $base is not in this clone: nothing to check"
        report history 0 ""
        return
    fi
    local long
    long=$(git log --format='%h %s' "$base..HEAD" | awk '{
        n = length($0) - index($0, " ")
        if (n >= 72) printf "commit %s: subject of %d characters, at most 71: %s\n",
            $1, n, substr($0, index($0, " ") + 1) }' || true)
    local count=0
    if [ -n "$long" ]; then
        printf '%s\n' "$long"
        count=$(printf '%s\n' "$long" | wc -l)
    fi
    report history "$count" "shorten it before it lands: git commit --amend, or git rebase -i $base"
}

wants format && check_format
wants tidy && check_tidy
wants shell && check_shell
wants eslint && check_eslint
wants history && check_history
echo "lint: ${summary[*]}"
if [ "$findings" -gt 0 ]; then
    echo "lint: $findings findings"
    exit 1
fi
