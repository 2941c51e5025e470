#!/usr/bin/env bash
# A soak of whole flights through the real screens (the QA command "soak": after each flight
# the store on disk is checked and the memory read), in one process and in a chain of
# processes on the same store (each one starts from what the last one left).
#   tests/soak/soak.sh BINARY WORKDIR [FLIGHTS_IN_ONE_PROCESS] [PROCESSES] [FLIGHTS_EACH]
# CI runs a short one (ctest soak.flights); by hand e.g. soak.sh build/starhive /tmp/soak 5000 20 250.
set -euo pipefail
bin=$(readlink -f "$1")
work=$2
one=${3:-20}
processes=${4:-3}
each=${5:-5}
mkdir -p "$work"
cd "$work"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
script() { printf 'set-pref SettingCheats int 1\nsave-prefs\nload-scene LaunchExpedition\nwait 1\nsoak %s\nquit\n' "$1"; }

rm -f one.db* chain.db*
script "$one" > one.qa
"$bin" --headless --quiet --prefs one.db --seed 1 --script one.qa | tee one.txt
grep -q "^soak: $one flights" one.txt

for i in $(seq 1 "$processes"); do
  script "$each" > chain.qa
  "$bin" --headless --quiet --prefs chain.db --seed "$i" --script chain.qa > chain-$i.txt
  grep -q "^soak: $each flights" chain-$i.txt || { cat chain-$i.txt; echo "soak: process $i of the chain failed" >&2; exit 1; }
  # A finished campaign: the next process starts a new one on a new profile.
  if grep -q "the campaign is finished" chain-$i.txt; then rm -f chain.db*; fi
done
first=$(head -1 chain-1.txt); last=$(head -1 chain-"$processes".txt)
echo "soak chain: $processes processes x $each flights on one store; first: ${first#soak: }; last: ${last#soak: }"
