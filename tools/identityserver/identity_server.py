#!/usr/bin/env python3
"""Identity endpoints for the headless sign-in clients of reelshell: Sign in with Apple, Google Sign-In,
Facebook Login and the Graph API, on loopback, for tests, the sample and people trying the sign-in flows.

    python3 tools/identityserver/identity_server.py [--port 0] [--apple OUTCOME] [--google OUTCOME]
        [--facebook OUTCOME] [--facebook-deferred-link URL]

It prints "listening on 127.0.0.1:PORT" once it accepts connections. An OUTCOME is what the (imaginary)
player and provider answer: "success" (the default), "cancel", "error" or "revoked" (the sign-in works, but
the provider then reports the credential revoked: Apple's credential state, Google's silent sign-in,
Facebook's Graph API). POST /_control/outcome {"provider": "apple", "outcome": "cancel"} changes one at run
time; GET /_control/state reports the outcomes and how many requests each path had.

Endpoints (JSON in, JSON out; see the clients in src/platform/sdk):
    POST /apple/authorize          {"client_id", "scopes": [...], "nonce"?, "state"?}
    POST /apple/credential_state   {"client_id", "user"}
    POST /google/signin            {"client_id", "silent", "request_id_token", "request_email", "games"}
    POST /google/signout, /google/disconnect
    POST /facebook/login           {"app_id", "permissions": [...]}
    GET  /graph/me, /graph/me/friends            (Authorization: Bearer <access token>)
    POST /graph/<app id>/activities {"event": "MOBILE_APP_INSTALL" | "DEFERRED_APP_LINK"}

Tokens are JSON web tokens signed with HMAC-SHA256 under a key made for this run; the server verifies the
ones it is given back (signature, expiry, revocation). Nothing secret is printed.
"""

import argparse
import base64
import hashlib
import hmac
import json
import secrets
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

OUTCOMES = ("success", "cancel", "error", "revoked")
PROVIDERS = ("apple", "google", "facebook")
MAX_BODY = 64 * 1024
TOKEN_SECONDS = 3600


def b64url(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


def b64url_decode(text):
    return base64.urlsafe_b64decode(text + "=" * (-len(text) % 4))


class Identities:
    """What the providers know: outcomes, issued users and tokens, sessions. Shared by the handler threads."""

    def __init__(self, outcomes, deferred_link):
        self.lock = threading.Lock()
        self.key = secrets.token_bytes(32)
        self.outcomes = dict(outcomes)
        self.deferred_link = deferred_link
        self.apple_users = {}
        self.google_signed_in = False
        self.revoked_tokens = set()
        self.counts = {}

    def outcome(self, provider):
        with self.lock:
            return self.outcomes[provider]

    def count(self, path):
        with self.lock:
            self.counts[path] = self.counts.get(path, 0) + 1

    def sign(self, claims):
        header = b64url(json.dumps({"alg": "HS256", "typ": "JWT"}).encode())
        payload = b64url(json.dumps(claims).encode())
        mac = hmac.new(self.key, f"{header}.{payload}".encode(), hashlib.sha256).digest()
        return f"{header}.{payload}.{b64url(mac)}"

    def verify(self, token):
        """The claims of a token this server issued and still honours, or None."""
        try:
            header, payload, mac = token.split(".")
            expected = hmac.new(self.key, f"{header}.{payload}".encode(), hashlib.sha256).digest()
            if not hmac.compare_digest(expected, b64url_decode(mac)):
                return None
            claims = json.loads(b64url_decode(payload))
        except (ValueError, UnicodeDecodeError):
            return None
        if not isinstance(claims, dict) or claims.get("exp", 0) < time.time():
            return None
        with self.lock:
            if claims.get("jti") in self.revoked_tokens:
                return None
        return claims

    def token(self, issuer, audience, subject, **extra):
        now = int(time.time())
        claims = {"iss": issuer, "aud": audience, "sub": subject, "iat": now, "exp": now + TOKEN_SECONDS,
                  "jti": secrets.token_hex(8)}
        claims.update({k: v for k, v in extra.items() if v is not None})
        return self.sign(claims)


class Handler(BaseHTTPRequestHandler):
    server_version = "identityserver/1"
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    @property
    def ids(self):
        return self.server.identities

    def answer(self, status, body):
        data = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(data)
        self.close_connection = True

    def body(self):
        length = int(self.headers.get("Content-Length") or 0)
        if length > MAX_BODY:
            raise ValueError("body too large")
        raw = self.rfile.read(length) if length > 0 else b""
        if not raw:
            return {}
        parsed = json.loads(raw)
        if not isinstance(parsed, dict):
            raise ValueError("body must be a JSON object")
        return parsed

    def bearer(self):
        value = self.headers.get("Authorization") or ""
        return value[7:] if value.startswith("Bearer ") else ""

    def route(self, method):
        path = self.path.split("?", 1)[0]
        self.ids.count(path)
        try:
            body = self.body() if method != "GET" else {}
        except (ValueError, UnicodeDecodeError) as error:
            self.answer(400, {"error": {"message": f"bad request: {error}", "code": 100}})
            return
        routes = {
            ("POST", "/apple/authorize"): self.apple_authorize,
            ("POST", "/apple/credential_state"): self.apple_state,
            ("POST", "/google/signin"): self.google_signin,
            ("POST", "/google/signout"): self.google_signout,
            ("POST", "/google/disconnect"): self.google_disconnect,
            ("POST", "/facebook/login"): self.facebook_login,
            ("POST", "/_control/outcome"): self.control_outcome,
            ("GET", "/_control/state"): self.control_state,
        }
        handler = routes.get((method, path))
        if handler is not None:
            handler(body)
        elif path.startswith("/graph/"):
            self.graph(method, path[len("/graph"):], body)
        else:
            self.answer(404, {"error": {"message": "not found"}})
        print(f"{method} {path}", flush=True)

    def do_GET(self):
        self.route("GET")

    def do_POST(self):
        self.route("POST")

    def do_DELETE(self):
        self.route("DELETE")

    # Sign in with Apple.
    def apple_authorize(self, body):
        outcome = self.ids.outcome("apple")
        if outcome == "cancel":
            return self.answer(200, {"outcome": "cancel"})
        if outcome == "error":
            return self.answer(200, {"outcome": "error", "code": 1004, "message": "The authorization failed."})
        client = str(body.get("client_id", ""))
        with self.ids.lock:
            user = self.ids.apple_users.setdefault(client, f"000{secrets.randbelow(900) + 100}."
                                                            f"{secrets.token_hex(16)}.{secrets.randbelow(9000) + 1000}")
        scopes = body.get("scopes") if isinstance(body.get("scopes"), list) else []
        email = "player@privaterelay.invalid" if "email" in scopes else None
        token = self.ids.token("https://appleid.identityserver.invalid", client, user, nonce=body.get("nonce"),
                               email=email)
        answer = {"outcome": "success", "user": user, "identity_token": token,
                  "authorization_code": secrets.token_urlsafe(24), "real_user_status": 2}
        if body.get("state") is not None:
            answer["state"] = body["state"]
        if email:
            answer["email"] = email
        if "fullName" in scopes:
            answer.update({"given_name": "Sam", "family_name": "Player"})
        self.answer(200, answer)

    def apple_state(self, body):
        client, user = str(body.get("client_id", "")), str(body.get("user", ""))
        with self.ids.lock:
            known = self.ids.apple_users.get(client) == user
        if self.ids.outcome("apple") == "revoked":
            state = "revoked"
        else:
            state = "authorized" if known else "not_found"
        self.answer(200, {"state": state})

    # Google Sign-In.
    def google_signin(self, body):
        outcome = self.ids.outcome("google")
        silent = bool(body.get("silent"))
        with self.ids.lock:
            signed_in = self.ids.google_signed_in
        if silent and (outcome == "revoked" or not signed_in):
            return self.answer(200, {"outcome": "error", "status": "InvalidAccount",
                                     "message": "The account must sign in again."})
        if outcome == "cancel" and not silent:
            return self.answer(200, {"outcome": "cancel"})
        if outcome == "error":
            return self.answer(200, {"outcome": "error", "status": "InternalError", "message": "Sign-in failed."})
        with self.ids.lock:
            self.ids.google_signed_in = True
        client = str(body.get("client_id", ""))
        user = {"id": "10" + "".join(str(secrets.randbelow(10)) for _ in range(19)), "display_name": "Sam Player",
                "image_url": ""}
        if body.get("request_email"):
            user["email"] = "sam.player@example.invalid"
        if body.get("request_id_token"):
            user["id_token"] = self.ids.token("https://accounts.identityserver.invalid", client, user["id"])
        self.answer(200, {"outcome": "success", "user": user})

    def google_signout(self, _body):
        with self.ids.lock:
            self.ids.google_signed_in = False
        self.answer(200, {})

    def google_disconnect(self, body):
        self.google_signout(body)

    # Facebook Login and the Graph API.
    def facebook_login(self, body):
        outcome = self.ids.outcome("facebook")
        if outcome == "cancel":
            return self.answer(200, {"outcome": "cancel"})
        if outcome == "error":
            return self.answer(200, {"outcome": "error", "message": "Login failed."})
        permissions = [p for p in body.get("permissions", []) if isinstance(p, str)]
        user = "10" + "".join(str(secrets.randbelow(10)) for _ in range(14))
        token = self.ids.token("https://facebook.identityserver.invalid", str(body.get("app_id", "")), user,
                               scope=permissions)
        if outcome == "revoked":
            claims = self.ids.verify(token)
            with self.ids.lock:
                self.ids.revoked_tokens.add(claims["jti"])
        self.answer(200, {"outcome": "success", "access_token": token, "user_id": user, "granted": permissions,
                          "expires_in": TOKEN_SECONDS})

    def graph(self, method, path, body):
        parts = [p for p in path.split("/") if p]
        if len(parts) == 2 and parts[1] == "activities" and method == "POST":
            if body.get("event") == "DEFERRED_APP_LINK":
                link = self.ids.deferred_link
                data = [{"applink_url": link, "target_url": link}] if link else []
                return self.answer(200, {"data": data})
            return self.answer(200, {"success": True})
        if parts[:1] != ["me"] or len(parts) > 2 or (len(parts) == 2 and parts[1] != "friends"):
            return self.answer(404, {"error": {"message": f"Unknown path components: {path}",
                                               "type": "OAuthException", "code": 2500}})
        claims = self.ids.verify(self.bearer())
        if claims is None:
            return self.answer(400, {"error": {"message": "Invalid OAuth access token.", "type": "OAuthException",
                                               "code": 190}})
        if len(parts) == 2:
            return self.answer(200, {"data": [], "summary": {"total_count": 0}})
        self.answer(200, {"id": claims["sub"], "name": "Sam Player"})

    # Control.
    def control_outcome(self, body):
        provider, outcome = body.get("provider"), body.get("outcome")
        if provider not in PROVIDERS or outcome not in OUTCOMES:
            return self.answer(400, {"error": {"message": "provider and outcome must be known names"}})
        with self.ids.lock:
            self.ids.outcomes[provider] = outcome
        self.answer(200, {"provider": provider, "outcome": outcome})

    def control_state(self, _body):
        with self.ids.lock:
            self.answer(200, {"outcomes": self.ids.outcomes, "counts": self.ids.counts,
                              "google_signed_in": self.ids.google_signed_in})


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    for provider in PROVIDERS:
        parser.add_argument(f"--{provider}", choices=OUTCOMES, default="success")
    parser.add_argument("--facebook-deferred-link", default="")
    args = parser.parse_args()
    outcomes = {provider: getattr(args, provider) for provider in PROVIDERS}
    server = ThreadingHTTPServer((args.host, args.port), Handler)
    server.daemon_threads = True
    server.identities = Identities(outcomes, args.facebook_deferred_link)
    print(f"listening on {args.host}:{server.server_address[1]}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
