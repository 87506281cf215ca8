#!/usr/bin/env python3
"""A stand-in for the compliance service's AppData endpoint, for the sample run and for tests: HTTPS on
127.0.0.1 with a certificate of its own throw-away authority, POST /v4/appdata/ answered as the service
does ({"statusCode": 0, "statusMsg": "accepted"} for a usable report, another code and a reason for one it
refuses), and every request recorded as one JSON line (method, path, Content-Type, body).

usage: appdata_endpoint.py --dir DIR --record FILE [--port PORT]

DIR receives the authority's certificate as DIR/ca.pem (trust it in the client, e.g. through the deployment
setting "http_extra_ca_file") and the server's key pair. PORT 0 (the default) takes a free port. The first
line on standard output is "listening on 127.0.0.1:PORT".
"""
import argparse
import http.server
import json
import os
import re
import ssl
import subprocess
import sys

MAX_BODY = 1 << 20
SESSION = re.compile(r"^[0-9a-f]{32}$")


def make_certificates(directory):
    """A P-256 authority and a server certificate for 127.0.0.1 and localhost, valid for a day."""
    os.makedirs(directory, mode=0o700, exist_ok=True)
    os.chmod(directory, 0o700)
    path = lambda name: os.path.join(directory, name)

    def openssl(*args):
        subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    old_umask = os.umask(0o077)
    try:
        openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                "-keyout", path("ca.key"), "-out", path("ca.pem"), "-days", "1",
                "-subj", "/CN=reelshell AppData test authority",
                "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign")
        openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                "-keyout", path("server.key"), "-out", path("server.csr"), "-subj", "/CN=localhost")
        with open(path("server.ext"), "w", encoding="ascii") as ext:
            ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                      "extendedKeyUsage=serverAuth\n")
        openssl("x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"), "-CAkey", path("ca.key"),
                "-CAcreateserial", "-out", path("server.pem"), "-days", "1", "-extfile", path("server.ext"))
    finally:
        os.umask(old_umask)
    os.remove(path("ca.key"))
    return path("server.pem"), path("server.key")


def verdict(body):
    """(statusCode, statusMsg) for a report body, as the service would judge it."""
    try:
        report = json.loads(body)
    except ValueError:
        return 2, "body is not JSON"
    if not isinstance(report, dict):
        return 2, "body is not a JSON object"
    if not isinstance(report.get("appId"), str) or not report["appId"]:
        return 1, "appId missing"
    if not isinstance(report.get("sessionId"), str) or not SESSION.match(report["sessionId"]):
        return 3, "unknown sessionId"
    if not report.get("locations") and not isinstance(report.get("servingCell"), dict):
        return 4, "no location data"
    return 0, "accepted"


class AppData(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def _answer(self, status, payload):
        data = json.dumps(payload).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(data)

    def _record(self, body):
        entry = {"method": self.command, "path": self.path, "contentType": self.headers.get("Content-Type"),
                 "body": body.decode("utf-8", "replace")}
        with open(self.server.record, "a", encoding="utf-8") as out:
            out.write(json.dumps(entry, ensure_ascii=False) + "\n")

    def do_POST(self):
        try:
            length = int(self.headers.get("Content-Length") or 0)
        except ValueError:
            length = -1
        if length < 0 or length > MAX_BODY:
            self._answer(413, {"statusCode": 5, "statusMsg": "body too large"})
            return
        body = self.rfile.read(length)
        self._record(body)
        if self.path != "/v4/appdata/":
            self._answer(404, {"statusCode": 404, "statusMsg": "not found"})
            return
        code, message = verdict(body)
        self._answer(200, {"statusCode": code, "statusMsg": message})

    def do_GET(self):
        self._record(b"")
        self._answer(405, {"statusCode": 405, "statusMsg": "POST only"})

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", required=True)
    parser.add_argument("--record", required=True)
    parser.add_argument("--port", type=int, default=0)
    options = parser.parse_args()
    certificate, key = make_certificates(options.dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), AppData)
    server.record = options.record
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(certificate, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(f"listening on 127.0.0.1:{server.server_address[1]}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
