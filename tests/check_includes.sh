#!/usr/bin/env bash
# Holds the source tree to its rooms: which folder may include which.
#   - wizard/ in layers: each folder includes only the folders listed before
#     it (model, removal, engine, ui, ui/win32, headless), never one after;
#   - platform/'s portable part includes neither wizard/ nor launcher/, and
#     neither fake/ nor win32/ includes the other;
#   - launcher/ includes no wizard/ code;
#   - only */win32/ folders of the programs include <windows.h>;
#   - each test suite (tests/<suite>/, fuzz/, bench/) includes no other
#     suite's files: what they share lives in tests/support/;
#   - no two files include each other.
# Usage: check_includes.sh SOURCE_ROOT. Prints each breach; non-zero on any.
set -uo pipefail
cd "${1:-.}" || exit 2

breaches=0
breach() { echo "$1"; breaches=$((breaches + 1)); }

wizard_rank() {
  case "$1" in
    wizard/model/*) echo 1 ;;
    wizard/removal/*) echo 2 ;;
    wizard/engine/*) echo 3 ;;
    wizard/ui/win32/*) echo 5 ;;
    wizard/ui/*) echo 4 ;;
    wizard/headless/*) echo 6 ;;
    *) echo 0 ;;
  esac
}

# The folder that names a test suite, or nothing for code that is none.
suite_of() {
  case "$1" in
    tests/support/*) echo support ;;
    tests/gtest_port/*) echo support ;;
    tests/*/*) echo "${1#tests/}" | cut -d/ -f1 ;;
    fuzz/*) echo fuzz ;;
    bench/*) echo bench ;;
    *) echo "" ;;
  esac
}

files=$(find platform wizard launcher tools tests fuzz bench -path '*/corpus' -prune -o \
           \( -name '*.h' -o -name '*.cpp' \) -print | sort)
[ -n "$files" ] || { echo "no sources under $PWD" >&2; exit 2; }
declare -A present by_name
while IFS= read -r f; do
  present[$f]=1
  b=${f##*/}
  # A bare name that two folders hold is ambiguous; it is left unresolved.
  if [ -n "${by_name[$b]:-}" ]; then by_name[$b]=-; else by_name[$b]=$f; fi
done <<<"$files"

# Resolves an include as the compilers find it: beside the file, from the
# source root, or by the include folders the build gives (a bare name).
resolve() {
  local from=$1 name=$2 beside
  beside=$(dirname "$from")/$name
  if [ -n "${present[$beside]:-}" ]; then echo "$beside"
  elif [ -n "${present[$name]:-}" ]; then echo "$name"
  elif [ "${by_name[${name##*/}]:--}" != - ]; then echo "${by_name[${name##*/}]}"
  fi
}

declare -A edge
# Every include line of every file at once: "file:#include <name>".
while IFS= read -r hit; do
  file=${hit%%:*}
  name=$(sed -n 's/^[^:]*:[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\([^>"]*\)[>"].*/\1/p' <<<"$hit")
  [ -n "$name" ] || continue
  if [ "${name,,}" = windows.h ]; then
    case "$file" in
      platform/*|wizard/*|launcher/*)
        case "$file" in */win32/*) ;; *) breach "$file includes <windows.h> outside a win32/ folder" ;; esac ;;
    esac
    continue
  fi
  target=$(resolve "$file" "$name")
  [ -n "$target" ] || continue
  edge["$file $target"]=1
  [ -n "${edge["$target $file"]:-}" ] && breach "$file and $target include each other"

  from_rank=$(wizard_rank "$file") to_rank=$(wizard_rank "$target")
  if [ "$from_rank" -gt 0 ] && [ "$to_rank" -gt "$from_rank" ]; then
    breach "$file includes $target, a layer below it"
  fi
  case "$file:$target" in
    platform/*:wizard/*|platform/*:launcher/*) breach "$file (the seam) includes $target" ;;
    platform/fake/*:platform/win32/*|platform/win32/*:platform/fake/*) breach "$file includes $target across platforms" ;;
    launcher/*:wizard/*) breach "$file (the launcher) includes $target" ;;
  esac
  case "$file" in
    platform/*/*) ;;
    platform/*) case "$target" in platform/*/*) breach "$file (portable) includes $target" ;; esac ;;
  esac
  from_suite=$(suite_of "$file") to_suite=$(suite_of "$target")
  if [ -n "$to_suite" ] && [ "$to_suite" != support ] && [ "$from_suite" != "$to_suite" ]; then
    breach "$file includes $target from another suite (shared pieces belong in tests/support/)"
  fi
done < <(grep -H -E '^[[:space:]]*#[[:space:]]*include' $files)

[ "$breaches" -eq 0 ] && echo "includes: every folder keeps to its room"
[ "$breaches" -eq 0 ]
