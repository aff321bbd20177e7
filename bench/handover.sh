#!/usr/bin/env bash
# bench/handover.sh LOADER SETUP [ROUNDS]
# setup.exe with the recording trampo, run ROUNDS times (default 5) by the Wine
# loader LOADER in the prefix the caller has set up (a display, a running
# server). Per run: the time from the hand-over (setup's diagnostic line,
# written just before it starts trampo.exe) to the end of setup's process,
# and the processor time of the loader that ran it, user and system. Prints
# each run, then FIGURE lines of the medians with the spread; asserts nothing.
set -uo pipefail
loader=$1 setup=$2 rounds=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TRAMPO_RECORD="Z:${work//\//\\}\\record.txt"

ends=() cpus=()
for ((r = 1; r <= rounds; r++)); do
  : >"$work/lines"
  # Each line of setup's output, as the time it arrived.
  /usr/bin/time -f '%U %S' -o "$work/time" "$loader" "$setup" \
    > >(while IFS= read -r _; do date +%s%N; done >"$work/lines") 2>/dev/null &
  wait $!
  end=$(date +%s%N)
  sleep 0.3  # the reader's last line
  handover=$(tail -n 1 "$work/lines")
  [ "$(wc -l <"$work/lines")" -ge 2 ] || { echo "run $r: no hand-over seen" >&2; exit 1; }
  ms=$(( (end - handover) / 1000000 ))
  cpu=$(tail -n 1 "$work/time" | awk '{ printf "%.2f", $1 + $2 }')  # after any "exited with" line
  echo "run $r: hand-over to end $ms ms, processor $cpu s"
  ends+=("$ms") cpus+=("$cpu")
done

# The median and the spread (lowest to highest) of a list of numbers.
stats() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m, v[1], v[NR] }'; }
read -r m lo hi < <(stats "${ends[@]}")
echo "hand-over to setup's end: median $m ms (spread $lo to $hi) of $rounds runs"
echo "FIGURE|setup.exe from hand-over to its end ($lo-$hi)|$m|ms|||"
read -r m lo hi < <(stats "${cpus[@]}")
echo "processor time of the loader running setup.exe: median $m s (spread $lo to $hi)"
echo "FIGURE|setup.exe run, processor time ($lo-$hi)|$m|s|||"
