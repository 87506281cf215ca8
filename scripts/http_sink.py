#!/usr/bin/env python3
"""A local HTTP endpoint for the sample run: answers every request with 200 and "{}" and appends it
(method, path without its query, headers without Authorization, body) as one JSON line to a file.

usage: http_sink.py PORT OUTPUT_FILE
"""
import http.server
import json
import sys
import urllib.parse


class Sink(http.server.BaseHTTPRequestHandler):
    def _record(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(min(length, 1 << 20)).decode("utf-8", "replace")
        headers = {k: v for k, v in self.headers.items() if k.lower() != "authorization"}
        entry = {"method": self.command, "path": urllib.parse.urlsplit(self.path).path, "headers": headers,
                 "body": body}
        with open(self.server.output, "a", encoding="utf-8") as out:
            out.write(json.dumps(entry, ensure_ascii=False) + "\n")
        payload = b"{}"
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)

    do_GET = _record
    do_POST = _record

    def log_message(self, *args):
        pass


def main():
    port, output = int(sys.argv[1]), sys.argv[2]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Sink)
    server.output = output
    server.serve_forever()


if __name__ == "__main__":
    main()
