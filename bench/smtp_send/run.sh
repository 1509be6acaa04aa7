#!/usr/bin/env bash
# Our sender against Python's smtplib, 10,000 ISO-2022-JP mails each over one connection to the
# same loopback sink; then ours again with STARTTLS. Usage: run.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
count=${SMTP_BENCH_COUNT:-10000}
work=$(mktemp -d)
trap 'exec 3>&- 4>&-; rm -rf "$work"' EXIT

sh "$here/../../tests/peers/make_certs.sh" "$work"
export SSL_CERT_FILE="$work/ca.pem"

# Each sink serves until its standard input (a pipe held open here) closes.
mkfifo "$work/plain.in" "$work/tls.in"
"$build/bench/smtp_send/smtp_sink" < "$work/plain.in" > "$work/plain.port" &
exec 3> "$work/plain.in"
"$build/bench/smtp_send/smtp_sink" "$work/server.pem" "$work/server.key" < "$work/tls.in" > "$work/tls.port" &
exec 4> "$work/tls.in"
for f in plain tls; do
    for _ in $(seq 100); do [ -s "$work/$f.port" ] && break; sleep 0.05; done
done
plain_port=$(cut -d' ' -f2 "$work/plain.port")
tls_port=$(cut -d' ' -f2 "$work/tls.port")

ours=$("$build/bench/smtp_send/smtp_send_bench" "$plain_port" "$count")
python=$(/usr/bin/python3 "$here/py_send.py" "$plain_port" "$count")
ours_tls=$("$build/bench/smtp_send/smtp_send_bench" "$tls_port" "$count" tls)

echo "smtp_send: $count mails over one connection (ISO-2022-JP, built and sent)"
echo "  Pelmora sender:          $ours mails/s"
echo "  Python smtplib + email:  $python mails/s"
echo "  Pelmora with STARTTLS:   $ours_tls mails/s"
awk -v a="$ours" -v b="$python" -v t="$ours_tls" 'BEGIN {
    printf "  ratio Pelmora / Python: %.1f (target >= 10)\n", a / b
    printf "  ratio plain / STARTTLS: %.2f (target <= 2)\n", a / t
}'
