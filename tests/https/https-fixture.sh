#!/usr/bin/env bash
# The local HTTPS server of the tests that fetch quote pages and software updates.
#   https-fixture.sh start DIR TEST_INSTALLER.exe INSTALL_TEST_ROOT.exe
#   https-fixture.sh stop DIR
# start makes a test certificate authority with a server certificate for localhost and
# code-signing certificates (in DIR, never in the repository; made again shortly before they
# run out), installs the authority as a trusted root of the tests' Wine prefix, signs copies of
# the test installer in the ways the update must accept or refuse, lays out the pages, and
# starts the server on free loopback ports written to DIR/port and DIR/silent-port.
set -euo pipefail
command=$1
dir=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)

stop_server() {
  if [ -f "$dir/server.pid" ]; then
    local pid
    pid=$(cat "$dir/server.pid")
    # Only the server this script started: the number may belong to another process by now.
    if grep -q "server.py" "/proc/$pid/cmdline" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
    rm -f "$dir/server.pid"
  fi
}

if [ "$command" = stop ]; then
  stop_server
  exit 0
fi
installer=$3
root_tool=$4
stop_server
pki=$dir/pki
www=$dir/www
mkdir -p "$pki" "$www"

make_pki() {
  rm -rf "$pki"
  mkdir -p "$pki"
  cat >"$pki/ext.cnf" <<'CNF'
[req]
distinguished_name = subject
[subject]
[authority]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[server]
basicConstraints = CA:false
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = DNS:localhost
authorityKeyIdentifier = keyid
[signer]
basicConstraints = CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
authorityKeyIdentifier = keyid
[selfsigned]
basicConstraints = CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
CNF
  local days=30
  openssl req -x509 -newkey rsa:2048 -nodes -days $days -subj "/CN=Ledgerine Test Authority" \
    -keyout "$pki/ca.key" -out "$pki/ca.pem" -config "$pki/ext.cnf" -extensions authority \
    2>/dev/null
  issue() {  # name subject extensions
    openssl req -newkey rsa:2048 -nodes -subj "$2" -keyout "$pki/$1.key" -out "$pki/$1.csr" \
      2>/dev/null
    openssl x509 -req -in "$pki/$1.csr" -CA "$pki/ca.pem" -CAkey "$pki/ca.key" \
      -CAcreateserial -days $days -extfile "$pki/ext.cnf" -extensions "$3" -out "$pki/$1.pem" \
      2>/dev/null
  }
  issue server "/CN=localhost" server
  issue publisher "/CN=Ledgerine/O=Ledgerine" signer
  issue stranger "/CN=Someone Else/O=Someone Else" signer
  issue stranger-named "/CN=Ledgerine/O=Ledgerine" signer
  # The publisher's name on a certificate that no trusted authority issued.
  openssl req -x509 -newkey rsa:2048 -nodes -days $days -subj "/CN=Ledgerine/O=Ledgerine" \
    -keyout "$pki/forged.key" -out "$pki/forged.pem" -config "$pki/ext.cnf" \
    -extensions selfsigned 2>/dev/null
  openssl x509 -in "$pki/ca.pem" -outform der -out "$pki/ca.der"
  # Signers that the trusted authority issued with the publisher's name but that the update must
  # still refuse: one that ran out long ago, and one the authority revoked (its revocation list
  # lies beside it, where the certificate's distribution point names it).
  mkdir -p "$pki/db"
  : >"$pki/db/index.txt"
  echo 1000 >"$pki/db/serial"
  echo 1000 >"$pki/db/crlnumber"
  cat >"$pki/ca.cnf" <<CNF
[ca]
default_ca = test
[test]
database = $pki/db/index.txt
unique_subject = no
new_certs_dir = $pki/db
serial = $pki/db/serial
crlnumber = $pki/db/crlnumber
default_md = sha256
default_crl_days = 30
policy = anything
[anything]
commonName = supplied
organizationName = optional
[revocable]
basicConstraints = CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
authorityKeyIdentifier = keyid
crlDistributionPoints = URI:file:///Z:$pki/ca.crl
CNF
  openssl req -newkey rsa:2048 -nodes -subj "/CN=Ledgerine/O=Ledgerine" -keyout "$pki/expired.key" \
    -out "$pki/expired.csr" 2>/dev/null
  openssl ca -batch -config "$pki/ca.cnf" -cert "$pki/ca.pem" -keyfile "$pki/ca.key" -notext \
    -startdate 20200101000000Z -enddate 20210101000000Z -extfile "$pki/ext.cnf" -extensions signer \
    -in "$pki/expired.csr" -out "$pki/expired.pem" 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -subj "/CN=Ledgerine/O=Ledgerine" -keyout "$pki/revoked.key" \
    -out "$pki/revoked.csr" 2>/dev/null
  openssl ca -batch -config "$pki/ca.cnf" -cert "$pki/ca.pem" -keyfile "$pki/ca.key" -notext -days $days \
    -extfile "$pki/ca.cnf" -extensions revocable -in "$pki/revoked.csr" -out "$pki/revoked.pem" 2>/dev/null
  openssl ca -config "$pki/ca.cnf" -cert "$pki/ca.pem" -keyfile "$pki/ca.key" -revoke "$pki/revoked.pem" \
    2>/dev/null
  openssl ca -config "$pki/ca.cnf" -cert "$pki/ca.pem" -keyfile "$pki/ca.key" -gencrl -out "$pki/ca.crl.pem" \
    2>/dev/null
  openssl crl -in "$pki/ca.crl.pem" -outform der -out "$pki/ca.crl"
  # The publisher's own certificate, and the two above so that only their expiry and revocation
  # refuse them, named by the SHA-256 of their encoded bytes as the update pins them.
  for name in publisher expired revoked; do
    openssl x509 -in "$pki/$name.pem" -outform der | sha256sum | cut -d' ' -f1
  done >"$pki/pins"
}

if ! openssl x509 -in "$pki/ca.pem" -noout -checkend 86400 >/dev/null 2>&1 || [ ! -s "$pki/pins" ]; then
  make_pki
fi
cp "$pki/pins" "$dir/publisher-certificates"

# The prefix the tests run in (as scripts/wine-run.sh chooses it).
"$root/scripts/wine-run.sh" "$root_tool" "Z:$pki/ca.der"

sign() {  # key name, source, target
  osslsigncode sign -certs "$pki/$1.pem" -key "$pki/$1.key" -n "Ledgerine" -h sha256 \
    -in "$2" -out "$3" >/dev/null
}
rm -rf "$www"
mkdir -p "$www/update" "$www/downloads" "$www/investing/stock"
downloads=$www/downloads
sign publisher "$installer" "$downloads/ledgerine-setup.exe"
sign stranger "$installer" "$downloads/other-publisher.exe"
sign forged "$installer" "$downloads/self-signed.exe"
# The trusted authority's certificate with the publisher's name, issued to someone else.
sign stranger-named "$installer" "$downloads/same-name.exe"
sign expired "$installer" "$downloads/expired.exe"
sign revoked "$installer" "$downloads/revoked.exe"
cp "$installer" "$downloads/unsigned.exe"
cp "$downloads/ledgerine-setup.exe" "$downloads/tampered.exe"
# One byte of the code changed after signing.
printf '\x90' | dd of="$downloads/tampered.exe" bs=1 seek=2000 conv=notrunc status=none
printf 'version=99.0.0\r\ninstaller=ledgerine-setup.exe\r\n' >"$www/update/latest.txt"

pages=$root/investments/core/tests/pages
cp "$pages/market-watch.html" "$www/investing/stock/ACME"
cp "$pages/market-watch.html" "$www/investing/stock/^GSPC"

rm -f "$dir/port" "$dir/silent-port"
python3 "$here/server.py" --root "$www" --cert "$pki/server.pem" --key "$pki/server.key" \
  --port-file "$dir/port" --silent-port-file "$dir/silent-port" --lifetime 3600 \
  </dev/null >"$dir/server.log" 2>&1 &
echo $! >"$dir/server.pid"
for _ in $(seq 100); do
  [ -s "$dir/port" ] && exit 0
  sleep 0.1
done
echo "the test HTTPS server did not start:" >&2
cat "$dir/server.log" >&2
exit 1
