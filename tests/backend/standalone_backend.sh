#!/bin/sh
# The standalone backend: it serves, a client started with --backend reaches it, SIGTERM stops it cleanly, and
# its signing key is readable by its owner only.
# usage: standalone_backend.sh QUILLORA_BACKEND QUILLORA OUTDIR
backend=$(realpath "$1") client=$(realpath "$2") out=$3
rm -rf "$out" && mkdir -p "$out" && cd "$out" || exit 1
pid=
fail() {
    [ -n "$pid" ] && kill -KILL $pid 2>/dev/null
    echo "FAILED: $1"
    for f in out.txt err.txt client.txt; do [ -f $f ] && { echo "== $f"; cat $f; }; done
    exit 1
}

"$backend" --port 0 --data-dir data >out.txt 2>err.txt &
pid=$!
for i in $(seq 100); do grep -q 'serving http://127.0.0.1:' out.txt && break; sleep 0.1; done
url=$(sed -n 's/.*serving \(http[^ ]*\) .*/\1/p' out.txt)
[ -n "$url" ] || fail "the backend does not say where it serves"

"$client" --headless --frames 120 --backend "$url" --data-dir client >client.txt 2>&1 || fail "the client run"
grep -q "Playing against the backend at $url" client.txt || fail "the client does not use the backend"
grep -q "Messaging: registered with the push service" client.txt || fail "the client does not reach the backend"

kill -TERM $pid
for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "the backend does not stop on SIGTERM"
wait $pid || fail "the backend exits with an error"
[ "$(stat -c %a data/secret)" = 600 ] || fail "the secret file is readable by others"
exit 0
