#!/bin/sh
# A test CA and two server certificates signed by it, in folder $1: server.pem for localhost and
# 127.0.0.1, wrong.pem for another name only. The tests trust ca.pem through SSL_CERT_FILE.
set -eu
cd "$1"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Pelmora Test CA" \
    -keyout ca.key -out ca.pem -addext basicConstraints=critical,CA:TRUE \
    -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
issue() {
    openssl req -newkey rsa:2048 -nodes -subj "/CN=$2" -keyout "$1.key" -out "$1.csr" 2>/dev/null
    printf 'subjectAltName=%s\nextendedKeyUsage=serverAuth\n' "$3" > "$1.ext"
    openssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
        -extfile "$1.ext" -out "$1.pem" 2>/dev/null
}
issue server localhost "DNS:localhost,IP:127.0.0.1"
issue wrong wrong.example "DNS:wrong.example"
