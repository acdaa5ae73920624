#!/usr/bin/env bash
# The hold of StagePause, preloaded into the Linux window as
# scripts/screenshot-windows does, lasts until a byte arrives for it. Here
# each release keeps the FIFO open a while after its byte, as a writer that
# the system puts aside between its write and its close does on a busy
# machine: the next stage must still wait for a release of its own, and the
# batch of two models must stop exactly four times, in order.
#   StagePauseTest.sh MORVANE LIBSTAGEPAUSE MODEL
set -euo pipefail
morvane="$1"
library="$2"
model="$3"

work="$(mktemp -d)"
pid=""
stop() {
    [[ -z "$pid" ]] || kill "$pid" 2>/dev/null || true
    wait
    rm -rf "$work"
}
trap stop EXIT
fail() {
    echo "StagePauseTest: $*" >&2
    [[ ! -f "$work/out" ]] || cat "$work/out" >&2
    exit 1
}

models="$work/models"
control="$work/control"
mkdir "$models" "$control"
cp "$model" "$models/one.gmt"
cp "$model" "$models/two.gmt"
mkfifo "$control/go"
touch "$control/armed"
(cd "$models" && MORVANE_PAUSE_FOLDER="$models" MORVANE_PAUSE_CONTROL="$control" QT_QPA_PLATFORM=offscreen \
    LD_PRELOAD="$library" exec "$morvane" one.gmt two.gmt) >"$work/out" 2>&1 &
pid=$!

stages() {
    if [[ -f "$control/stages" ]]; then wc -l <"$control/stages"; else echo 0; fi
}
for stage in 1 2 3 4; do
    for _ in $(seq 300); do
        (($(stages) >= stage)) && break
        kill -0 "$pid" 2>/dev/null || fail "the window ended before stage $stage"
        sleep 0.1
    done
    (($(stages) >= stage)) || fail "the batch did not reach stage $stage"
    # Time for the batch to run on, were this stage not held.
    sleep 0.5
    (($(stages) == stage)) || fail "the batch went past stage $stage without its release"
    # shellcheck disable=SC2016 # the inner shell expands it
    timeout 30 bash -c '{ echo; sleep 0.5; } >"$1"' release "$control/go" ||
        fail "the batch did not take the release of stage $stage"
done
for _ in $(seq 300); do
    [[ -f "$models/two.lwo" ]] && break
    sleep 0.1
done
[[ -f "$models/two.lwo" ]] || fail "two.lwo was not written"
held="$(tr '\n' ' ' <"$control/stages")"
[[ "$held" == "read write read write " ]] || fail "the batch stopped at: $held"
